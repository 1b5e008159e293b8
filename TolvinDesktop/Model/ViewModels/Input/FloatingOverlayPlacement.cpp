/*
 * Computes overlay frames by plain arithmetic on the rectangles passed in, keeping nothing between
 * calls. One path places a view around a selection. The other starts in placement, which asks
 * displayMode, and through it compactEdge, whether a bubble docks at an edge. Both use clampInto
 * to respect the margins and settle for the left or top margin when room is short.
 */
#include "Model/ViewModels/Input/FloatingOverlayPlacement.hpp"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace tolvin::desktop::FloatingOverlayPlacement {

namespace {

// With an inverted range low wins, where std::clamp would be undefined: low 18 and high 10 turn a
// value of 50 into 18.
double clampInto(double value, double low, double high) { return std::min(std::max(value, low), std::max(low, high)); }

} // namespace

Rect selectionAnchoredFrame(Size size, double minimumWidth, double minimumHeight, const Rect& bounds, const std::optional<Rect>& selection)
{
    // The upper limit for the width is itself at least 280, so bounds 200 wide allow 280 and not
    // 164; the view may then run past the right side.
    const double widest = std::max(bounds.width() - 2 * margin, minimumWidestWidth);
    const double width = clampInto(size.width, std::min(widest, minimumWidth), widest);
    const double height = std::max(size.height, minimumHeight);
    // Centred without an anchor, at the exact middle (not rounded).
    if (!selection)
        return Rect(bounds.midX() - width / 2, bounds.midY() - height / 2, width, height);
    const double x = clampInto(selection->midX() - width / 2, bounds.minX() + margin, bounds.maxX() - margin - width);
    // With bounds from 0 to 600, a height of 100 and a selection from 400 to 500, below would be
    // 512, past the limit of 482, so the view goes above at 288. If above does not fit either, the
    // clamp pulls the lower position back to the limit, where it may cover the selection.
    double y = selection->maxY() + selectionGap;
    if (y > bounds.maxY() - margin - height) {
        const double above = selection->minY() - selectionGap - height;
        if (above >= bounds.minY() + margin)
            y = above;
    }
    y = clampInto(y, bounds.minY() + margin, bounds.maxY() - margin - height);
    return Rect(std::round(x), std::round(y), width, height);
}

std::optional<OverlayCompactEdge> compactEdge(const Rect& anchor, const Rect& visible)
{
    // In the alphabetical order of the edges' names, so that the first smallest gap wins.
    std::vector<std::pair<double, OverlayCompactEdge>> gaps;
    // The comparisons are strict, so an anchor that only touches the edge has no gap. One lying
    // off a corner adds two entries: 50 below and 30 to the right docks at trailing.
    if (anchor.minY() > visible.maxY())
        gaps.emplace_back(anchor.minY() - visible.maxY(), OverlayCompactEdge::bottom);
    if (anchor.maxX() < visible.minX())
        gaps.emplace_back(visible.minX() - anchor.maxX(), OverlayCompactEdge::leading);
    if (anchor.maxY() < visible.minY())
        gaps.emplace_back(visible.minY() - anchor.maxY(), OverlayCompactEdge::top);
    if (anchor.minX() > visible.maxX())
        gaps.emplace_back(anchor.minX() - visible.maxX(), OverlayCompactEdge::trailing);
    if (gaps.empty())
        return std::nullopt;
    const auto best = std::min_element(gaps.begin(), gaps.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return best->second;
}

Rect viewportRect(const Rect& visibleInOverlay, const Rect& bounds)
{
    const Rect shown = visibleInOverlay.intersection(bounds);
    const Rect base = shown.isNull() || shown.width() <= 0 || shown.height() <= 0 ? bounds : shown;
    // The inset can use up a small rect, such as one 30 wide; displayMode then answers with the
    // regular mode.
    return base.insetBy(margin, margin);
}

OverlayDisplayMode displayMode(const Rect& anchor, const Rect& viewport)
{
    if (viewport.isNull() || viewport.width() <= 0 || viewport.height() <= 0 || anchor.intersects(viewport))
        return {};
    return { compactEdge(anchor, viewport) };
}

OverlayPlacement placement(Size size, const Rect& anchor, Point preferredOrigin, const Rect& bounds, const Rect& viewport)
{
    const double minX = bounds.minX() + margin;
    // Floored at minX so that a bubble too wide for the bounds starts at the left margin; maxY
    // does the same at the top.
    const double maxX = std::max(minX, bounds.maxX() - margin - size.width);
    const double minY = bounds.minY() + margin;
    const double maxY = std::max(minY, bounds.maxY() - margin - size.height);
    const OverlayDisplayMode mode = displayMode(anchor, viewport);
    double x = clampInto(preferredOrigin.x, minX, maxX);
    double y = clampInto(preferredOrigin.y, minY, maxY);
    if (mode.compactEdge) {
        // Docking fixes one axis only, and the other keeps the clamped preferred position. In
        // bounds from 0 to 1000, a bubble 200 wide docked at trailing gets x 782.
        switch (*mode.compactEdge) {
        case OverlayCompactEdge::leading: x = minX; break;
        case OverlayCompactEdge::trailing: x = maxX; break;
        case OverlayCompactEdge::top: y = minY; break;
        case OverlayCompactEdge::bottom: y = maxY; break;
        }
    }
    return { Rect(std::round(x), std::round(y), size.width, size.height), mode };
}

} // namespace tolvin::desktop::FloatingOverlayPlacement
