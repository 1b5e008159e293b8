// Labels of the chat views: plain text (never Pango markup) in one font and colour,
// left-aligned, wrapping by word when asked, owned by the container they are added to.
#pragma once

#include "Model/Kit/TextFont.hpp"
#include "Model/Models/Rgba.hpp"

#include <gtkmm.h>

#include <string>

namespace tolvin::desktop {

Gtk::Label* makeChatLabel(const std::string& text, const TextFont& font, const Rgba& color, bool wraps = true, double kern = 0);
// Makes `label` selectable by the pointer only. The focus chain passes it by (the window's
// first focus and Tab would otherwise land on it, and a selectable label that takes focus
// without a click selects its whole text); a press makes it focusable, so that a click
// focuses it and keyboard copying works, until the focus leaves.
void makePointerSelectable(Gtk::Label& label);
// Black at an opacity.
constexpr Rgba blackAt(double opacity) { return { 0, 0, 0, opacity }; }
// `points` of extra space between the lines of a label in `font`.
void setLineSpacing(Gtk::Label& label, const TextFont& font, double points);

} // namespace tolvin::desktop
