// Work for the main loop's turn after a widget's next frame (the next turn, for a widget
// without a frame clock), dropped when this goes first. A popover that has closed leaves
// its parent through it: GTK lets go of a closed popover in the frame after, and keeps one
// unparented sooner for good.
#pragma once

#include <gtkmm.h>

#include <functional>

namespace tolvin::desktop {

class AfterNextFrame {
public:
    AfterNextFrame() = default;
    ~AfterNextFrame() { cancel(); }
    AfterNextFrame(const AfterNextFrame&) = delete;
    AfterNextFrame& operator=(const AfterNextFrame&) = delete;

    // Replaces the work scheduled before.
    void schedule(Gtk::Widget& widget, std::function<void()> work);
    void cancel();
    bool isScheduled() const { return m_frame.connected() || m_turn.connected(); }

private:
    void scheduleTurn(std::function<void()> work);

    sigc::connection m_frame;
    sigc::connection m_turn;
};

} // namespace tolvin::desktop
