/*
 * Computes the zoom and scroll origin for one moment of a zoom animation, keeping no running
 * state. The focus point moves in a straight line between two view positions while the zoom
 * changes, and the origin is derived from both. Both zooms are raised to a minimum, so the
 * divisions by zoom stay valid.
 */
#include "Model/ViewModels/Scrolling/CanvasZoomAnimation.hpp"

#include <algorithm>

namespace tolvin::desktop {

CanvasZoomAnimation::CanvasZoomAnimation(Point focusPoint, double startZoom, double endZoom, Point startViewPoint,
    Point endViewPoint, Size viewSize, Size documentSize)
    : m_focusPoint(focusPoint)
    , m_startZoom(std::max(startZoom, minimumZoom))
    , m_endZoom(std::max(endZoom, minimumZoom))
    , m_startViewPoint(startViewPoint)
    , m_endViewPoint(endViewPoint)
    , m_viewSize(viewSize)
    , m_documentSize(documentSize)
{
}

CanvasZoomAnimation::Frame CanvasZoomAnimation::frame(double progress) const
{
    // The last frame lands on the end zoom exactly, not on a rounding of it.
    const double zoom = progress >= 1 ? m_endZoom : std::max(m_startZoom + (m_endZoom - m_startZoom) * progress, minimumZoom);
    const Point viewPoint { m_startViewPoint.x + (m_endViewPoint.x - m_startViewPoint.x) * progress,
        m_startViewPoint.y + (m_endViewPoint.y - m_startViewPoint.y) * progress };
    // The largest origin that keeps the view inside the document; if the view shows more than the
    // document, it is 0.
    const double maxX = std::max(m_documentSize.width - m_viewSize.width / zoom, 0.0);
    const double maxY = std::max(m_documentSize.height - m_viewSize.height / zoom, 0.0);
    const Point origin { std::min(std::max(m_focusPoint.x - viewPoint.x / zoom, 0.0), maxX),
        std::min(std::max(m_focusPoint.y - viewPoint.y / zoom, 0.0), maxY) };
    return { zoom, origin };
}

double CanvasZoomAnimation::easeInOut(double linearProgress)
{
    const double t = std::clamp(linearProgress, 0.0, 1.0);
    // Slow at both ends: 0.25 gives 0.15625, 0.5 gives 0.5 and 0.75 gives 0.84375.
    return t * t * (3 - 2 * t);
}

} // namespace tolvin::desktop
