/*
 * Converts between canvas and screen by placing the camera's centre in the middle of the widget
 * and scaling distances by the zoom. The search for an empty point works in screen pixels and
 * brings card frames there with the same conversion.
 */
#include "journeys/support/CanvasView.hpp"

namespace tolvin::journeys {

// With a widget of 800x600 at (100, 50), centre (0, 0) and zoom 2, canvas point (10, 20) lands at
// x = 100 + 400 + 20 = 520 and y = 50 + 300 + 40 = 390.
Point CanvasView::toScreen(Point canvasPoint) const
{
    return { onScreen.origin.x + onScreen.size.width / 2 + (canvasPoint.x - camera.center.x) * camera.zoom,
        onScreen.origin.y + onScreen.size.height / 2 + (canvasPoint.y - camera.center.y) * camera.zoom };
}

Rect CanvasView::toScreen(Rect canvasRect) const
{
    return { toScreen(canvasRect.origin), { canvasRect.size.width * camera.zoom, canvasRect.size.height * camera.zoom } };
}

// Inverse of toScreen(): x = 520 in that example gives (520 - 100 - 400) / 2 = 10. The zoom must
// not be zero.
Point CanvasView::toCanvas(Point screenPoint) const
{
    return { camera.center.x + (screenPoint.x - onScreen.origin.x - onScreen.size.width / 2) / camera.zoom,
        camera.center.y + (screenPoint.y - onScreen.origin.y - onScreen.size.height / 2) / camera.zoom };
}

std::optional<Point> CanvasView::emptyScreenPoint(const std::vector<CardLayout>& cards, Rect within) const
{
    constexpr double step = 8;
    constexpr double margin = 12;
    // Starts and stops a margin inside the area, so one 24 pixels or less in either direction has
    // no candidates and gives an absent result.
    for (double y = within.origin.y + margin; y < within.origin.y + within.size.height - margin; y += step) {
        for (double x = within.origin.x + margin; x < within.origin.x + within.size.width - margin; x += step) {
            bool covered = false;
            for (const CardLayout& card : cards) {
                // Only cards without a parent count as covering a point.
                if (card.parentId)
                    continue;
                const Rect frame = toScreen(card.frame);
                // Each frame is widened by 12 screen pixels a side, whatever the zoom.
                covered = covered
                    || (x >= frame.origin.x - margin && x <= frame.origin.x + frame.size.width + margin && y >= frame.origin.y - margin
                        && y <= frame.origin.y + frame.size.height + margin);
            }
            if (!covered)
                return Point { x, y };
        }
    }
    return std::nullopt;
}

} // namespace tolvin::journeys
