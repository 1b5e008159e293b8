// The canvas's overlay scrollers without the toolkit: where each scroller stands (the
// visible rectangle within the document, in document points), when they show (after any
// viewport change or pointer movement, hidden again once idle, never while hovered or
// dragged), and a user's move of a scroller, which scrolls the scroll model as a live
// scroll from the press to the release.
#pragma once

#include "Model/ViewModels/Scrolling/CanvasScrollModel.hpp"

#include "Platform/Executor.hpp"
#include "Platform/Signal.hpp"
#include "Platform/TimerHandle.hpp"

#include <chrono>

namespace tolvin::desktop {

class CanvasScrollers {
public:
    enum class Axis { horizontal, vertical };

    // One scroller's range in document points: the document from `lower` to `upper`, the
    // visible part from `value` over `pageSize`. The range grows to hold a visible part
    // larger than the document (which the viewport centres).
    struct Range {
        double lower = 0;
        double upper = 0;
        double value = 0;
        double pageSize = 0;
    };

    static constexpr Executor::Duration idleHideDelay = std::chrono::seconds(1);

    CanvasScrollers(CanvasScrollModel& scroll, Executor& mainExecutor);
    CanvasScrollers(const CanvasScrollers&) = delete;
    CanvasScrollers& operator=(const CanvasScrollers&) = delete;

    Range range(Axis axis) const;
    bool isShown() const { return m_isShown; }
    bool isPressed() const { return m_isPressed; }

    // Shows the scrollers and restarts the idle delay.
    void reveal();
    // The pointer over a scroller keeps them shown.
    void setHovered(bool hovered);
    // A press on a scroller starts a live scroll that its release ends; moves between
    // them are steps of it. A move without a press (a click the toolkit handled alone)
    // is a live scroll of one step.
    void press();
    void moveTo(Axis axis, double value);
    void release();

    // The scrollers were shown or hidden.
    Signal<> visibilityDidChange;

private:
    void setShown(bool shown);
    void scheduleHide();

    CanvasScrollModel& m_scroll;
    Executor& m_executor;
    bool m_isShown = false;
    bool m_isHovered = false;
    bool m_isPressed = false;
    TimerHandle m_hideTimer;
    Connection m_viewportObserver;
};

} // namespace tolvin::desktop
