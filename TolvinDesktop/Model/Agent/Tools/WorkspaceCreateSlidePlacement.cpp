// Where a slide group goes: its size (asked for, kept, or the template's), and its centre
// (asked-for coordinates, the existing group's place, or the automatic search that lays
// successive slides out as one stack or grid while they come within 20 seconds).
#include "Model/Agent/Tools/WorkspaceCreateSlideTool.hpp"

#include "Model/ViewModels/CanvasViewModel.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

namespace {

using createslide::AutoLayout;
using createslide::BuildError;
using createslide::PlacementMode;

// Limits the first pass, which walks the stack or grid onward from its starting index.
constexpr int candidateCount = 180;
// Rings 0 to 10 around the start cover a square of 21 x 21 places, 441 in all.
constexpr int ringCount = 10;
// Free space kept on all four sides of a new group when other groups are taken into account.
constexpr double gridClearance = 120;

const Rect& canvasBounds()
{
    // Worked out on first use and kept for the life of the process.
    static const Rect bounds = CanvasViewModel::canvasBounds();
    return bounds;
}

Rect groupRect(Point center, Size size)
{
    return { center.x - size.width / 2, center.y - size.height / 2, size.width, size.height };
}

// The whole rectangle has to lie inside; an edge exactly on the canvas border still counts.
bool liesOnCanvas(const Rect& rect)
{
    const Rect& canvas = canvasBounds();
    return rect.minX() >= canvas.minX() && rect.maxX() <= canvas.maxX() && rect.minY() >= canvas.minY() && rect.maxY() <= canvas.maxY();
}

// A whole number, halves away from zero; too large for an integer it is written out in
// full all the same.
std::string roundedText(double value)
{
    return WorkspaceCreateCardTool::wholeNumberText(value);
}

} // namespace

// The requested size wins, then the fallback, then the template's canvas. The check comes after
// the choice, so a fallback or template with a zero, negative or non-finite side throws just as a
// bad request does.
Size WorkspaceCreateSlideTool::resolveGroupSize(const std::optional<Request::RequestSize>& size, const SlideTemplateSpec& slideTemplate,
    std::optional<Size> fallback)
{
    Size chosen { slideTemplate.canvasSize.width, slideTemplate.canvasSize.height };
    if (size)
        chosen = { size->width, size->height };
    else if (fallback)
        chosen = *fallback;
    const auto usable = [](double value) { return std::isfinite(value) && value > 0; };
    if (!usable(chosen.width) || !usable(chosen.height))
        throw BuildError("SLIDE_INVALID_SIZE", "size.width and size.height must be finite numbers > 0.");
    return chosen;
}

// Coordinates in the request win over the fallback, and the fallback wins over the search, so
// automatic mode leaves a group with a known place where it is. For coordinates the centre alone
// is tested against the canvas, not the group's edges.
Point WorkspaceCreateSlideTool::resolveGroupCenter(const std::optional<Request::Placement>& placement, std::optional<Point> fallback,
    Size requestedSize, std::optional<Uuid> excludingGroupID, CanvasViewModel& viewModel)
{
    std::optional<Request::AutoOptions> options;
    if (placement && placement->mode == PlacementMode::automatic) {
        // Contradictory placements are refused before the fallback is looked at, so they fail for
        // existing groups as well.
        if (placement->coordinates)
            throw BuildError("SLIDE_INVALID_PLACEMENT", "placement.coordinates is only valid when placement.mode=coordinates.");
        options = placement->autoOptions;
    } else if (placement) {
        if (placement->autoOptions)
            throw BuildError("SLIDE_INVALID_PLACEMENT", "placement.auto is only valid when placement.mode=auto.");
        if (!placement->coordinates)
            throw BuildError("SLIDE_INVALID_PLACEMENT", "placement.mode=coordinates requires placement.coordinates {x,y}.");
        const Point point { placement->coordinates->x, placement->coordinates->y };
        if (!std::isfinite(point.x) || !std::isfinite(point.y))
            throw BuildError("SLIDE_INVALID_PLACEMENT", "placement.coordinates must be finite numbers.");
        const Rect& canvas = canvasBounds();
        if (canvas.contains(point))
            return point;
        throw BuildError("SLIDE_INVALID_PLACEMENT", "Requested center (" + roundedText(point.x) + ", " + roundedText(point.y)
                + ") is outside canvas bounds x:[" + roundedText(canvas.minX()) + "..." + roundedText(canvas.maxX()) + "], y:["
                + roundedText(canvas.minY()) + "..." + roundedText(canvas.maxY()) + "].");
    }
    if (fallback)
        return *fallback;
    return nextAutoPlacementCenter(viewModel.currentViewportCenter(), requestedSize, options, excludingGroupID, viewModel);
}

// Requests with equal keys continue one sequence. A grid of three with size 1280.4 x 720 gives
// "grid|3|1280x720"; another size, layout or row length starts its own sequence.
std::string WorkspaceCreateSlideTool::cursorKey(std::string_view layout, int64_t itemsPerRow, Size size)
{
    return std::string(layout) + "|" + std::to_string(itemsPerRow) + "|" + roundedText(size.width) + "x" + roundedText(size.height);
}

// Tries the running stack or grid first, then rings around the starting point, then a clamped
// position. With an excluded group the cursors are neither read nor written, so placing an
// existing group doesn't disturb the sequence of new ones.
Point WorkspaceCreateSlideTool::nextAutoPlacementCenter(Point near, Size size, const std::optional<Request::AutoOptions>& options,
    std::optional<Uuid> excludingGroupID, CanvasViewModel& viewModel)
{
    // The minimum steps keep small slides well apart: 800 x 600 steps by 1100 and 820, while 1280
    // x 720 steps by 1500 and 900.
    const double columnStep = std::max(size.width + 220, 1100.0);
    const double rowStep = std::max(size.height + 180, 820.0);
    const AutoLayout layout = options && options->layout ? *options->layout : AutoLayout::verticalStack;
    // The clamp also keeps the divisor below from being zero: 0 becomes 1 and 50 becomes 12.
    const int64_t perRow = options && options->itemsPerRow ? std::clamp<int64_t>(*options->itemsPerRow, 1, 12) : 3;
    const bool isGrid = layout == AutoLayout::grid;
    const std::string key = cursorKey(rawValue(layout), perRow, size);
    const Clock::TimePoint now = viewModel.clock().now();

    std::vector<Rect> obstacles;
    for (const auto& card : viewModel.cards()) {
        // Loose cards and other folders don't block a place. An empty excluded id equals no card
        // id, so then all groups count.
        if (card->card.kind != CardKind::folder || card->card.folderNodeRole() != FolderNodeRole::group || card->id == excludingGroupID)
            continue;
        // A group without a measured size still takes up one unit, enough to be seen as an
        // obstacle.
        obstacles.push_back({ card->position.x, card->position.y, std::max(card->actualWidth, 1.0), std::max(card->actualHeight, 1.0) });
    }
    const auto fits = [&](Point center, bool checkObstacles) {
        const Rect rect = groupRect(center, size);
        if (!liesOnCanvas(rect))
            return false;
        if (!checkObstacles)
            return true;
        // The negative inset widens the rectangle. A group ending at x 1000 lets the next one
        // start at 1120, because a shared edge has no width and isn't an overlap.
        const Rect cleared = rect.insetBy(-gridClearance, -gridClearance);
        return std::none_of(obstacles.begin(), obstacles.end(), [&](const Rect& obstacle) {
            const Rect common = cleared.intersection(obstacle);
            return !common.isNull() && common.size.width > 0 && common.size.height > 0;
        });
    };

    Point anchor = near;
    int64_t start = 0;
    const auto cursor = m_autoPlacementCursors.find(key);
    if (!excludingGroupID && cursor != m_autoPlacementCursors.end()
        && now - cursor->second.lastUsedAt <= std::chrono::duration_cast<Clock::Duration>(std::chrono::duration<double>(cursorLifetimeSeconds))) {
        // The sequence goes on from its first anchor even if the viewport has moved since, which
        // keeps its slides aligned.
        anchor = cursor->second.anchorCenter;
        start = cursor->second.nextIndex;
    }
    for (int index = 0; index < candidateCount; ++index) {
        const int64_t k = start + index;
        Point candidate { anchor.x, anchor.y + static_cast<double>(k) * rowStep };
        if (isGrid) {
            // Rows fill from the left and are centred on the anchor. With three per row, k = 4 is
            // column 1 of row 1: directly below the anchor by one row step. With two per row the
            // columns sit half a step to either side.
            const int64_t column = k % perRow;
            const int64_t row = k / perRow;
            candidate = { anchor.x + columnStep * (static_cast<double>(column) - static_cast<double>(perRow - 1) / 2),
                anchor.y + rowStep * static_cast<double>(row) };
        }
        // A stack is tested against the canvas alone, a grid against the other groups too.
        if (!fits(candidate, isGrid))
            continue;
        // Storing k + 1 skips this place and the rejected ones before it next time; the time is
        // renewed, so steady use keeps the sequence alive.
        if (!excludingGroupID)
            m_autoPlacementCursors.insert_or_assign(key, AutoPlacementCursor { anchor, k + 1, now });
        return candidate;
    }
    for (int ring = 0; ring <= ringCount; ++ring) {
        for (int dy = -ring; dy <= ring; ++dy) {
            for (int dx = -ring; dx <= ring; ++dx) {
                // Inner places were tried by earlier rings, so just the outline is visited: ring 2
                // tests 16 of its 25 places.
                if (ring > 0 && std::abs(dx) != ring && std::abs(dy) != ring)
                    continue;
                // Rings start from the given point, not from the cursor's anchor, and a place
                // found here leaves the cursor as it was.
                const Point candidate { near.x + columnStep * dx, near.y + rowStep * dy };
                if (fits(candidate, isGrid))
                    return candidate;
            }
        }
    }
    const Rect& canvas = canvasBounds();
    // Nothing fitted, so the given point is pulled inward without looking at other groups.
    return { std::min(std::max(near.x, size.width / 2), canvas.maxX() - size.width / 2),
        std::min(std::max(near.y, size.height / 2), canvas.maxY() - size.height / 2) };
}

} // namespace tolvin::desktop
