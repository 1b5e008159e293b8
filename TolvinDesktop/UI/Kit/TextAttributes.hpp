// Pango attributes for text the interface draws in one font and colour: labels of the
// toolbar controls, placeholders and the in-place title field. Absolute sizes, so text
// keeps its size whatever the display's resolution setting.
#pragma once

#include "Model/Kit/TextFont.hpp"
#include "Model/Models/Rgba.hpp"

#include <gtkmm.h>

namespace tolvin::desktop {

Pango::FontDescription fontDescription(const TextFont& font);
// Font, colour (with its opacity) and letter spacing (`kern` points).
Pango::AttrList textAttributes(const TextFont& font, const Rgba& color, double kern = 0);
// A label that shows its text in `font` and `color`, left-aligned, never truncated.
void styleLabel(Gtk::Label& label, const TextFont& font, const Rgba& color, double kern = 0);

} // namespace tolvin::desktop
