// The interface's symbols in GTK: the theme icon for a symbol name, and our own icons
// made part of GTK's icon theme. Widgets that must look exactly like a card's picture
// draw through `SymbolImages` instead (see `SymbolView`).
#pragma once

#include <gtkmm.h>

#include <string_view>

namespace tolvin::desktop {

struct SymbolIcons {
    SymbolIcons() = delete;

    // Puts our own icons on the display's icon theme; once per display.
    static void install(const Glib::RefPtr<Gdk::Display>& display);
    // A symbolic image of `symbolName` at `pixelSize`, recoloured by the widget's CSS
    // colour like any symbolic icon.
    static void show(Gtk::Image& image, std::string_view symbolName, int pixelSize);
};

} // namespace tolvin::desktop
