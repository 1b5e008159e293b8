/*
 * Reads the scroll model's viewport to place the scrollers, and turns a scroller's new value into
 * a scroll step for the same model. A viewport change comes back through the constructor's signal
 * connection to reveal(), which restarts the idle timer. The pressed flag decides whether moveTo()
 * is one step of a longer live scroll or opens and closes its own.
 */
#include "Model/ViewModels/Scrolling/CanvasScrollers.hpp"

#include <algorithm>

namespace tolvin::desktop {

CanvasScrollers::CanvasScrollers(CanvasScrollModel& scroll, Executor& mainExecutor)
    : m_scroll(scroll)
    , m_executor(mainExecutor)
    , m_viewportObserver(scroll.viewportDidChange.connect([this] { reveal(); }))
{
}

CanvasScrollers::Range CanvasScrollers::range(Axis axis) const
{
    const Rect visible = m_scroll.documentVisibleRect();
    const Size document = m_scroll.viewport().documentSize();
    const bool horizontal = axis == Axis::horizontal;
    const double start = horizontal ? visible.minX() : visible.minY();
    const double length = horizontal ? visible.width() : visible.height();
    const double documentLength = horizontal ? document.width : document.height;
    // With a 90,000-point document and 95,000 points visible, start is -2,500, so the range runs
    // from -2,500 to 92,500.
    return { std::min(0.0, start), std::max(documentLength, start + length), start, length };
}

void CanvasScrollers::reveal()
{
    setShown(true);
    scheduleHide();
}

void CanvasScrollers::setHovered(bool hovered)
{
    m_isHovered = hovered;
    if (hovered)
        reveal();
    else
        scheduleHide();
}

void CanvasScrollers::press()
{
    if (m_isPressed)
        return;
    m_isPressed = true;
    reveal();
    m_scroll.willStartLiveScroll();
}

void CanvasScrollers::moveTo(Axis axis, double value)
{
    const Point origin = m_scroll.viewport().origin();
    const double magnification = m_scroll.magnification();
    // The value is in document points but didLiveScroll() takes view points: going from 100 to 300
    // at magnification 0.5 is a delta of 100.
    const double viewDelta = (value - (axis == Axis::horizontal ? origin.x : origin.y)) * magnification;
    if (viewDelta == 0)
        return;
    const bool oneStep = !m_isPressed;
    if (oneStep)
        m_scroll.willStartLiveScroll();
    if (axis == Axis::horizontal)
        m_scroll.didLiveScroll(viewDelta, 0);
    else
        m_scroll.didLiveScroll(0, viewDelta);
    if (oneStep)
        m_scroll.didEndLiveScroll();
}

void CanvasScrollers::release()
{
    if (!m_isPressed)
        return;
    m_isPressed = false;
    m_scroll.didEndLiveScroll();
    scheduleHide();
}

void CanvasScrollers::setShown(bool shown)
{
    if (m_isShown == shown)
        return;
    m_isShown = shown;
    visibilityDidChange.emit();
}

void CanvasScrollers::scheduleHide()
{
    // The timer goes with this object, so the callback never outlives it.
    m_hideTimer = m_executor.postDelayed(idleHideDelay, [this] {
        // Tested when the delay ends, not when it starts. A timer that fires during a hover or
        // press hides nothing, which is why setHovered(false) and release() schedule another.
        if (!m_isHovered && !m_isPressed)
            setShown(false);
    });
}

} // namespace tolvin::desktop
