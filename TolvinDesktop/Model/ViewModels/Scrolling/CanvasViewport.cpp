/*
 * Converts between view and document points from three values: origin, view size and
 * magnification. Resizing, zooming and scrolling all pass their new origin through clamped(),
 * which needs the current view size and magnification, so those are stored first.
 */
#include "Model/ViewModels/Scrolling/CanvasViewport.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

Rect CanvasViewport::documentVisibleRect() const
{
    return { m_origin, Size { m_viewSize.width / m_magnification, m_viewSize.height / m_magnification } };
}

bool CanvasViewport::hasVisibleArea() const
{
    const Rect visible = documentVisibleRect();
    return visible.size.width >= 1 && visible.size.height >= 1;
}

Point CanvasViewport::clamped(Point origin) const
{
    const Rect visible = documentVisibleRect();
    const auto axis = [](double value, double visibleLength, double documentLength) {
        // std::clamp would let NaN through, and the origin would then stay NaN in every later
        // conversion.
        if (!std::isfinite(value))
            return 0.0;
        // The origin goes negative here: 95,000 visible points over 90,000 give -2,500, an equal
        // margin on both sides.
        if (visibleLength >= documentLength)
            return (documentLength - visibleLength) / 2;
        return std::clamp(value, 0.0, documentLength - visibleLength);
    };
    return { axis(origin.x, visible.size.width, m_documentSize.width), axis(origin.y, visible.size.height, m_documentSize.height) };
}

void CanvasViewport::setViewSize(Size size)
{
    m_viewSize = { std::max(size.width, 0.0), std::max(size.height, 0.0) };
    m_origin = clamped(m_origin);
}

void CanvasViewport::setMagnification(double magnification, Point anchor)
{
    if (!std::isfinite(magnification) || !std::isfinite(anchor.x) || !std::isfinite(anchor.y))
        return;
    const double target = std::clamp(magnification, minMagnification, maxMagnification);
    // Must be taken before the magnification changes, since viewPoint() uses it. With origin 100,
    // magnification 1 and anchor 300 this is 200; at magnification 2 the origin becomes 300 - 200
    // / 2 = 200. Near an edge, clamping can still shift the anchor.
    const Point anchorInView = viewPoint(anchor);
    m_magnification = target;
    m_origin = clamped({ anchor.x - anchorInView.x / target, anchor.y - anchorInView.y / target });
}

void CanvasViewport::scrollTo(Point origin)
{
    m_origin = clamped(origin);
}

void CanvasViewport::scrollBy(double viewDeltaX, double viewDeltaY)
{
    scrollTo({ m_origin.x + viewDeltaX / m_magnification, m_origin.y + viewDeltaY / m_magnification });
}

Point CanvasViewport::documentPoint(Point viewPoint) const
{
    return { m_origin.x + viewPoint.x / m_magnification, m_origin.y + viewPoint.y / m_magnification };
}

Point CanvasViewport::viewPoint(Point documentPoint) const
{
    return { (documentPoint.x - m_origin.x) * m_magnification, (documentPoint.y - m_origin.y) * m_magnification };
}

} // namespace tolvin::desktop
