// The application always looks light, whatever the desktop prefers: GTK's light variant is
// forced on a display's settings and kept there.
#pragma once

#include <gtkmm.h>

namespace tolvin::desktop {

struct LightAppearance {
    LightAppearance() = delete;

    // Writes "gtk-application-prefer-dark-theme" false, the light colour scheme where this
    // GTK has the setting, and the theme's name without a "-dark" ending; each only when it
    // differs. The first call for a settings object also watches those settings, so a
    // later switch to dark (from the desktop or from code) is undone at once.
    static void force(const Glib::RefPtr<Gtk::Settings>& settings);

    // Whether the settings ask for the light variant now.
    static bool isForced(const Glib::RefPtr<Gtk::Settings>& settings);
};

} // namespace tolvin::desktop
