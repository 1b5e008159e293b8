// Shows and hides one of the chrome's panels with an ease-in-out fade (0.15 s for the
// menus and pickers, 0.12 s for the quick-add menu's second panel), or at once while the
// toolkit's animations are off. A panel fading out stays laid out but takes no clicks; a
// change of mind midway turns the fade round from where it is.
#pragma once

#include <gtkmm.h>

#include <chrono>
#include <cstdint>

namespace tolvin::desktop {

class ChromeFade {
public:
    ChromeFade(Gtk::Widget& widget, std::chrono::milliseconds duration);
    ~ChromeFade();

    ChromeFade(const ChromeFade&) = delete;
    ChromeFade& operator=(const ChromeFade&) = delete;

    // The state asked for last (the fade towards it may still run).
    bool isShown() const { return m_isShown; }
    void setShown(bool shown);

private:
    bool step(int64_t frameTime);
    void finish();

    Gtk::Widget& m_widget;
    std::chrono::microseconds m_duration;
    bool m_isShown = false;
    double m_from = 0;
    int64_t m_start = -1;
    guint m_tick = 0;
};

} // namespace tolvin::desktop
