// A key press as shortcuts read it: matched by the key, not by the character the keyboard
// layout puts on it (KeyTable::shortcutKeyval over the groups of the display's layout).
#pragma once

#include <gtkmm.h>

namespace tolvin::desktop {

struct ShortcutKey {
    ShortcutKey() = delete;

    // The key value the shortcuts of `widget`'s display match the press of `keyval` on the
    // key `keycode` with `state` by.
    static guint keyval(const Gtk::Widget& widget, guint keyval, guint keycode, Gdk::ModifierType state);
};

} // namespace tolvin::desktop
