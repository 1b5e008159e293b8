// Pictures of the application's own windows for the control channel's "screenshot"
// command: the active window first, then every other window that is mapped, not
// minimised and not fully transparent, each drawn whole (title bar and side panels
// included) at its scale factor by its own renderer. Nothing else on the screen is ever
// read. Main thread only.
#pragma once

#include "Platform/ImageCodec.hpp"

#include <gtkmm.h>

#include <optional>
#include <vector>

namespace tolvin::desktop {

struct WindowCapture {
    WindowCapture() = delete;

    // The windows in the order they are tried, each once.
    static std::vector<Gtk::Window*> captureCandidateWindows(Gtk::Application& application);
    // The first candidate that draws, at its pixel size; none when none does.
    static std::optional<RasterImage> captureMainWindowImage(Gtk::Application& application);
    // Pixels per point of the first monitor; 2 without a display.
    static double mainScreenScale();
};

} // namespace tolvin::desktop
