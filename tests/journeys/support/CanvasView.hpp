// What the canvas shows, as the running application reports it: the canvas widget's place
// on the screen (from the accessibility tree) and the user's camera (from the control
// channel), so that a card's frame in the board file becomes a point to press.
#pragma once

#include "journeys/support/CommandLineTool.hpp"

namespace tolvin::journeys {

struct CanvasView {
    // The canvas widget in screen pixels.
    Rect onScreen;
    Viewport camera;

    Point toScreen(Point canvasPoint) const;
    Rect toScreen(Rect canvasRect) const;
    Point toCanvas(Point screenPoint) const;
    // A point of the canvas widget that shows no card of `cards` (searched from the
    // top-left inward), for presses on empty canvas; absent when every point shows one.
    std::optional<Point> emptyScreenPoint(const std::vector<CardLayout>& cards, Rect within) const;
};

} // namespace tolvin::journeys
