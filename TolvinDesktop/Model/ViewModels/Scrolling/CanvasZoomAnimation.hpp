// One animated zoom of the canvas scroll view: from a start magnification to an end one
// while a focus point (document points) travels on screen from where it was to the middle
// of the view. Pure geometry: the scroll view asks for the frame at each step.
#pragma once

#include "Platform/Geometry.hpp"

#include <chrono>

namespace tolvin::desktop {

class CanvasZoomAnimation {
public:
    static constexpr std::chrono::milliseconds duration { 100 };
    // The smallest magnification a frame uses.
    static constexpr double minimumZoom = 0.001;

    struct Frame {
        double zoom = 1;
        // The document point at the top-left corner of the view.
        Point origin {};
    };

    // `startViewPoint` and `endViewPoint` are where the focus point is drawn (view points)
    // at the start and the end; `documentSize` bounds the origin.
    CanvasZoomAnimation(Point focusPoint, double startZoom, double endZoom, Point startViewPoint, Point endViewPoint,
        Size viewSize, Size documentSize);

    double endZoom() const { return m_endZoom; }

    // The frame at `progress` (0 to 1, already eased): the focus point is drawn exactly at
    // the interpolated view point, unless that would show space beyond the document.
    Frame frame(double progress) const;

    // Ease-in-out timing of a linear progress from 0 to 1.
    static double easeInOut(double linearProgress);

private:
    Point m_focusPoint;
    double m_startZoom;
    double m_endZoom;
    Point m_startViewPoint;
    Point m_endViewPoint;
    Size m_viewSize;
    Size m_documentSize;
};

} // namespace tolvin::desktop
