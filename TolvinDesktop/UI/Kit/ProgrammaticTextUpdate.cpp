/*
 * Converts between GTK's character offsets and UTF-16 units, and replaces a view's text outside
 * its undo history.
 */
#include "UI/Kit/ProgrammaticTextUpdate.hpp"

#include "Model/Kit/TextOffsets.hpp"

namespace tolvin::desktop {

TextRange selectedUtf16Range(Gtk::TextView& view)
{
    const auto buffer = view.get_buffer();
    Gtk::TextIter start;
    Gtk::TextIter end;
    buffer->get_selection_bounds(start, end);
    // Includes hidden characters, which the iterators' offsets count too.
    const std::string text = buffer->get_text(true);
    // An emoji outside the basic plane is one character to GTK but two UTF-16 units.
    return TextOffsets::utf16Range(text, { size_t(start.get_offset()), size_t(end.get_offset() - start.get_offset()) });
}

void selectUtf16Range(Gtk::TextView& view, TextRange range)
{
    const auto buffer = view.get_buffer();
    const std::string text = buffer->get_text(true);
    // Clamped in UTF-16 units first, then converted to characters.
    const TextRange characters = TextOffsets::characterRange(text, clampedTextRange(range, TextOffsets::utf16Length(text)));
    buffer->select_range(buffer->get_iter_at_offset(int(characters.location)),
        buffer->get_iter_at_offset(int(characters.location + characters.length)));
}

void replaceTextForProgrammaticUpdate(Gtk::TextView& view, const std::string& text, std::optional<TextRange> selection)
{
    const auto buffer = view.get_buffer();
    buffer->begin_irreversible_action();
    buffer->set_text(text);
    buffer->end_irreversible_action();
    // Selected after the text is set, so the range is measured against the new text.
    if (selection)
        selectUtf16Range(view, *selection);
}

} // namespace tolvin::desktop
