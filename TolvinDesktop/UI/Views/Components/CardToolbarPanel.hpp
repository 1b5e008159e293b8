// The card toolbars' panel: near-white, with continuous 3-point corners over a
// soft shadow 3 points down. The table, image and HTML card toolbars draw it behind their
// controls.
#pragma once

#include <gtkmm.h>

namespace tolvin::desktop {

struct CardToolbarPanel {
    CardToolbarPanel() = delete;

    static constexpr double cornerRadius = 3;
    static constexpr double shadowRadius = 8;
    static constexpr double shadowOffsetY = 3;

    // Appends the shadow and the panel filling `width` × `height`.
    static void append(const Glib::RefPtr<Gtk::Snapshot>& snapshot, double width, double height);
};

} // namespace tolvin::desktop
