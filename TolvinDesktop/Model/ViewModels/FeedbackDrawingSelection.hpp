// Feedback drawing on the canvas model: which cards hand-drawn strokes point at. A stroke
// reaches the cards its segments pass over (half the line width plus a padding of reach),
// and, when it closes a loop, every card meeting the loop's bounding rectangle; within one
// stroke, concrete cards win over the groups that hold them. Strokes are lists of points of
// the drawing surface (top left, y down); `viewportBounds`' origin is the canvas point
// under the surface's top-left corner.
#pragma once

#include "Model/ViewModels/CanvasViewModel.hpp"

#include "Platform/Geometry.hpp"

#include <set>
#include <vector>

namespace tolvin::desktop {

struct FeedbackDrawingSelection {
    FeedbackDrawingSelection() = delete;

    static constexpr double lineWidth = 4;
    static constexpr double selectionPadding = 24;

    // The cards the strokes point at become the selection; editing, the image tools and
    // the action composer end.
    static std::set<Uuid> applyFeedbackDrawingSelection(CanvasViewModel& canvas, const std::vector<std::vector<Point>>& strokes,
        const Rect& viewportBounds, double zoomScale);
    // Per stroke of two points or more, among the cards visible in the current folder.
    static std::set<Uuid> resolveCardsIntersectingFeedbackDrawing(const CanvasViewModel& canvas, const std::vector<std::vector<Point>>& strokes,
        const Rect& viewportBounds, double zoomScale, double lineWidthInViewPoints, double selectionPaddingInViewPoints);
    // Points in canvas coordinates whose ends lie within 18 % of the longer side of
    // `bounds` (at least `closureTolerance`).
    static bool feedbackStrokeFormsClosedLoop(const std::vector<Point>& points, const Rect& bounds, double closureTolerance);
};

} // namespace tolvin::desktop
