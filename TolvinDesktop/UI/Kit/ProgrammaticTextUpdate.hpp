// Replacing a text view's whole text from code (the caller's value changed) without the
// change becoming an undo step: the text view's undo history is cleared with it, since
// GTK cannot keep earlier steps across a change it did not record.
#pragma once

#include "Model/Kit/TextRange.hpp"

#include <gtkmm.h>

#include <optional>
#include <string>

namespace tolvin::desktop {

// Puts `text` in the view, untagged. With a selection (in UTF-16 units, clamped to the
// new text, never trusted), selects it; without one, GTK puts the insertion point at
// the end.
void replaceTextForProgrammaticUpdate(Gtk::TextView& view, const std::string& text, std::optional<TextRange> selection);

// The view's selection (or insertion point) in UTF-16 units.
TextRange selectedUtf16Range(Gtk::TextView& view);
// Selects `range` (UTF-16 units), clamped to the view's text.
void selectUtf16Range(Gtk::TextView& view, TextRange range);

} // namespace tolvin::desktop
