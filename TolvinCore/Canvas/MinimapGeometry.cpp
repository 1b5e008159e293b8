/*
 * Computes which part of a canvas a minimap covers and fits a viewport into given bounds. Both
 * functions first normalise their rectangles and replace a non-finite viewport by the null
 * rectangle, then work on plain edges and sizes. Nothing is stored between calls, so the results
 * depend on the arguments alone.
 */
#include "Canvas/MinimapGeometry.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin {

namespace {

Rect standardizedIfFinite(const Rect& rect)
{
    const bool isFinite = std::isfinite(rect.origin.x) && std::isfinite(rect.origin.y) && std::isfinite(rect.size.width)
        && std::isfinite(rect.size.height);
    return isFinite ? rect.standardized() : Rect::null();
}

// Where a span of `extent` starts so that it lies within [lower, upper]; a span that
// does not fit starts at `lower`.
double clampedOrigin(double value, double extent, double lower, double upper)
{
    if (!std::isfinite(extent) || extent <= 0)
        return lower;
    // The finiteness test comes first because std::max would pass a NaN in its first argument
    // straight through.
    const double start = std::isfinite(value) ? std::max(value, lower) : lower;
    // In [0, 1000], a span of 300 starting at 900 moves back to 700. A span of 1200 would start at
    // -200, so the outer max holds it at 0.
    if (start + extent > upper)
        return std::max(lower, upper - extent);
    return start;
}

} // namespace

Rect MinimapGeometry::contentRect(const Rect& forNodes, const Rect& viewportRect, const Size& canvasSize, double extraPadding)
{
    Rect content = forNodes.standardized();
    // A negative inset grows the rectangle: 100 wide with padding 20 becomes 140.
    if (!content.isNull() && extraPadding != 0)
        content = content.insetBy(-extraPadding, -extraPadding);

    const Rect viewport = standardizedIfFinite(viewportRect);
    if (content.isEmpty())
        content = viewport;
    else if (!viewport.isEmpty())
        content = content.unionWith(viewport);

    const Rect canvas = Rect({ 0, 0 }, canvasSize).standardized();
    if (canvas.isEmpty())
        return Rect::null();

    const double desiredWidth = std::max(content.width(), viewport.width());
    const double desiredHeight = std::max(content.height(), viewport.height());
    // Placed using the uncut size, then cut to the canvas below: a desired width of 1200 on a
    // canvas of 1000 gives x = 0 and width 1000.
    const double x = clampedOrigin(content.minX(), desiredWidth, canvas.minX(), canvas.maxX());
    const double y = clampedOrigin(content.minY(), desiredHeight, canvas.minY(), canvas.maxY());
    return Rect(x, y, std::min(desiredWidth, canvas.width()), std::min(desiredHeight, canvas.height())).standardized();
}

Rect MinimapGeometry::clampViewport(const Rect& viewport, const Rect& to)
{
    const Rect standardized = standardizedIfFinite(viewport);
    if (standardized.isEmpty())
        return Rect::null();
    const Rect overlap = standardized.intersection(to).standardized();
    if (!overlap.isEmpty())
        return overlap;
    // No overlap: a 50 by 50 viewport at (200, 200) with bounds (0, 0, 100, 100) becomes (0, 0,
    // 50, 50).
    return Rect(to.minX(), to.minY(), std::min(standardized.width(), to.width()), std::min(standardized.height(), to.height()));
}

} // namespace tolvin
