// Work for the main loop's turn after a widget's next frame (the next turn, for a widget
// without a frame clock), dropped when this goes first. A popover that has closed leaves
// its parent through it: GTK lets go of a closed popover in the frame after, and keeps one
// unparented sooner for good.
#pragma once

#include <gtkmm.h>

#include <functional>
#include <utility>

namespace tolvin::desktop {

class AfterNextFrame {
public:
    AfterNextFrame() = default;
    ~AfterNextFrame() { cancel(); }
    AfterNextFrame(const AfterNextFrame&) = delete;
    AfterNextFrame& operator=(const AfterNextFrame&) = delete;

    // Replaces the work scheduled before.
    void schedule(Gtk::Widget& widget, std::function<void()> work)
    {
        cancel();
        const auto clock = widget.get_frame_clock();
        if (!clock)
            return scheduleTurn(std::move(work));
        m_frame = clock->signal_paint().connect([this, work = std::move(work)] {
            auto pending = work;
            m_frame.disconnect();
            scheduleTurn(std::move(pending));
        });
        clock->request_phase(Gdk::FrameClock::Phase::PAINT);
    }

    void cancel()
    {
        m_frame.disconnect();
        m_turn.disconnect();
    }

    bool isScheduled() const { return m_frame.connected() || m_turn.connected(); }

private:
    void scheduleTurn(std::function<void()> work)
    {
        // The work may end this object: nothing here touches it afterwards.
        m_turn = Glib::signal_idle().connect([work = std::move(work)] {
            work();
            return false;
        });
    }

    sigc::connection m_frame;
    sigc::connection m_turn;
};

} // namespace tolvin::desktop
