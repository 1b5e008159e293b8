// Pictures of widgets as they are drawn on screen, for review images and pixel checks.
#pragma once

#include <gtkmm.h>

#include <filesystem>

namespace tolvin::desktop {

struct WidgetCapture {
    WidgetCapture() = delete;

    // The widget's current rendering at its allocated size times `scale` pixels, drawn
    // by its window's renderer. Throws tolvin::Error when the widget is not on screen or
    // has no size.
    static Glib::RefPtr<Gdk::Texture> texture(Gtk::Widget& widget, int scale = 1);
    // The same, written as a PNG file. Throws tolvin::Error when it cannot be written.
    static void writePNG(Gtk::Widget& widget, const std::filesystem::path& file);
};

} // namespace tolvin::desktop
