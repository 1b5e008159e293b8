#include "UI/Kit/AfterNextFrame.hpp"

#include <utility>

namespace tolvin::desktop {

void AfterNextFrame::schedule(Gtk::Widget& widget, std::function<void()> work)
{
    cancel();
    const auto clock = widget.get_frame_clock();
    if (!clock)
        return scheduleTurn(std::move(work));
    m_frame = clock->signal_paint().connect([this, work = std::move(work)] {
        // Disconnecting drops this slot and what it holds: the work is taken out first.
        auto pending = work;
        m_frame.disconnect();
        scheduleTurn(std::move(pending));
    });
    clock->request_phase(Gdk::FrameClock::Phase::PAINT);
}

void AfterNextFrame::cancel()
{
    m_frame.disconnect();
    m_turn.disconnect();
}

void AfterNextFrame::scheduleTurn(std::function<void()> work)
{
    // The work may end this object: nothing here touches it afterwards.
    m_turn = Glib::signal_idle().connect([work = std::move(work)] {
        work();
        return false;
    });
}

} // namespace tolvin::desktop
