// The style sheets of the application's own widgets, each added to a display once.
#pragma once

#include <gtkmm.h>

#include <string_view>

namespace tolvin::desktop {

struct DisplayStyle {
    DisplayStyle() = delete;

    // Adds `css` to `display` at the application's priority, unless that display already
    // has this very text; without a display it does nothing (a later call with one adds it).
    static void install(std::string_view css, const Glib::RefPtr<Gdk::Display>& display = Gdk::Display::get_default());
};

} // namespace tolvin::desktop
