/*
 * Turns freehand strokes into a card selection on the canvas. Stroke points are converted from the
 * drawing surface to canvas coordinates, tested segment by segment against card frames, then
 * tested once more as an area if the stroke closes. Each stroke settles cards against groups by
 * itself before its hits join the result. Applying the selection also ends the editing modes on
 * the model.
 */
#include "Model/ViewModels/FeedbackDrawingSelection.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

namespace {

Rect frameForCard(const CanvasCard& card)
{
    // A side of 1 or less counts as not yet measured, and each side falls back separately, so a
    // card without a layout can still be hit.
    const double width = card.actualWidth > 1 ? card.actualWidth : CanvasCard::unmeasuredWidth;
    const double height = card.actualHeight > 1 ? card.actualHeight : CanvasCard::unmeasuredHeight;
    return Rect(card.position, Size { width, height });
}

Rect feedbackStrokeBounds(const std::vector<Point>& points)
{
    // Needs at least one point; the resolver passes only strokes of two or more.
    double minX = points.front().x, maxX = minX, minY = points.front().y, maxY = minY;
    for (const Point& point : points) {
        minX = std::min(minX, point.x);
        maxX = std::max(maxX, point.x);
        minY = std::min(minY, point.y);
        maxY = std::max(maxY, point.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

Rect feedbackStrokeRegion(Point from, Point to, double padding)
{
    const Rect segment(std::min(from.x, to.x), std::min(from.y, to.y), std::abs(to.x - from.x), std::abs(to.y - from.y));
    // A negative inset grows the box. From (10, 20) to (40, 20) with padding 26 gives x -16 to 66
    // and y -6 to 46, so even a flat segment has an area.
    return segment.insetBy(-padding, -padding);
}

bool isGroup(const CanvasCard& card)
{
    return card.card.kind == CardKind::folder && card.card.folderNodeRole() == FolderNodeRole::group;
}

} // namespace

bool FeedbackDrawingSelection::feedbackStrokeFormsClosedLoop(const std::vector<Point>& points, const Rect& bounds, double closureTolerance)
{
    if (points.size() < 3)
        return false;
    const double gap = std::hypot(points.back().x - points.front().x, points.back().y - points.front().y);
    // For bounds of 200 by 100 and a tolerance of 32, the threshold is max(36, 32) = 36.
    const double threshold = std::max(0.18 * std::max(bounds.width(), bounds.height()), closureTolerance);
    return gap <= threshold;
}

std::set<Uuid> FeedbackDrawingSelection::resolveCardsIntersectingFeedbackDrawing(const CanvasViewModel& canvas,
    const std::vector<std::vector<Point>>& strokes, const Rect& viewportBounds, double zoomScale, double lineWidthInViewPoints,
    double selectionPaddingInViewPoints)
{
    std::vector<const std::vector<Point>*> kept;
    for (const auto& stroke : strokes)
        if (stroke.size() >= 2)
            kept.push_back(&stroke);
    if (kept.empty() || !(viewportBounds.size.width > 0) || !(viewportBounds.size.height > 0))
        return {};
    // The floor keeps the divisions below away from zero.
    const double zoom = zoomScale > 0.001 ? zoomScale : 0.001;
    // Widths and padding are in view points, so dividing by zoom keeps the reach constant on
    // screen. With width 4 and padding 24, the tolerance is 32 at zoom 1 and 16 at zoom 2.
    const double closureTolerance = std::max((2 * lineWidthInViewPoints + selectionPaddingInViewPoints) / zoom, 1.0);
    const double segmentReach = (0.5 * lineWidthInViewPoints + selectionPaddingInViewPoints) / zoom;
    const double loopReach = selectionPaddingInViewPoints / zoom;
    const CanvasCardList& candidates = canvas.visibleCards();

    std::set<Uuid> result;
    for (const auto* stroke : kept) {
        std::vector<Point> points;
        points.reserve(stroke->size());
        for (const Point& point : *stroke)
            points.push_back(Point { viewportBounds.minX() + point.x / zoom, viewportBounds.minY() + point.y / zoom });
        const Rect bounds = feedbackStrokeBounds(points);
        std::set<Uuid> groupHits;
        std::set<Uuid> cardHits;
        const auto collectMatches = [&](const Rect& region) {
            for (const auto& candidate : candidates) {
                if (!frameForCard(*candidate).intersects(region))
                    continue;
                (isGroup(*candidate) ? groupHits : cardHits).insert(candidate->id);
            }
        };
        for (size_t index = 1; index < points.size(); ++index)
            collectMatches(feedbackStrokeRegion(points[index - 1], points[index], segmentReach));
        if (feedbackStrokeFormsClosedLoop(points, bounds, closureTolerance))
            collectMatches(bounds.insetBy(-loopReach, -loopReach));
        // Groups count only when this stroke met no other card; a group hit by another stroke
        // stays in the result.
        result.merge(cardHits.empty() ? groupHits : cardHits);
    }
    return result;
}

std::set<Uuid> FeedbackDrawingSelection::applyFeedbackDrawingSelection(CanvasViewModel& canvas, const std::vector<std::vector<Point>>& strokes,
    const Rect& viewportBounds, double zoomScale)
{
    auto ids = resolveCardsIntersectingFeedbackDrawing(canvas, strokes, viewportBounds, zoomScale, lineWidth, selectionPadding);
    canvas.editableCardId = std::nullopt;
    canvas.selectedImageCardId = std::nullopt;
    canvas.imagePencilModeActive = false;
    canvas.imageCropModeActive = false;
    if (canvas.isActionInputVisible.get())
        canvas.hideActionInput();
    canvas.setSelectedCardIds(ids);
    return ids;
}

} // namespace tolvin::desktop
