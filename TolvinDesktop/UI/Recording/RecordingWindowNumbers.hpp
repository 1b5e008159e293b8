// The numbers the recording knows our windows by: given on first use, kept for the
// widget's life, never 0. The same on every backend (X11 ids are not needed to record
// our own windows).
#pragma once

#include <gtkmm.h>

#include <cstdint>

namespace tolvin::desktop {

std::uint32_t recordingWindowNumber(Gtk::Widget& window);

} // namespace tolvin::desktop
