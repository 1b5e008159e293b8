// Cairo drawing inside a GTK snapshot, for widgets that draw through the render layer's
// Cairo functions (the same ones the card painters use).
#pragma once

#include "Platform/Geometry.hpp"

#include <cairo.h>
#include <gtkmm.h>

#include <functional>

namespace tolvin::desktop {

// Runs `draw` on a Cairo context whose drawing lands in `bounds` (widget coordinates;
// it may reach outside the widget's allocation) and is clipped to them.
void drawWithCairo(const Glib::RefPtr<Gtk::Snapshot>& snapshot, const Rect& bounds, const std::function<void(cairo_t*)>& draw);

} // namespace tolvin::desktop
