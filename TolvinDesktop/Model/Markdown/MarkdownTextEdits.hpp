// Formatting commands carried out on markdown source and its selection, for an editor that
// holds the source as plain text: markers put around or taken from the selection or the
// word at the caret, lines prefixed or unprefixed, a table template inserted. Each is a
// pure function of the text and selection; all positions count UTF-16 code units.
#pragma once

#include "Model/Kit/TextRange.hpp"
#include "Model/Markdown/RichTextHeadingOption.hpp"

#include <string>
#include <string_view>

namespace tolvin::desktop {

struct MarkdownTextState {
    std::u16string text;
    TextRange selection;

    bool operator==(const MarkdownTextState&) const = default;
};

struct MarkdownTextEdits {
    MarkdownTextEdits() = delete;

    static constexpr std::u16string_view tableTemplate = u"| Column A | Column B |\n| --- | --- |\n| Value 1 | Value 2 |\n";

    // With a selection: unwraps markers inside it, else markers just outside it, else wraps
    // it. With a caret: inserts an empty pair, or unwraps the markers around the word at
    // the caret, or those inside it, or wraps the word.
    static MarkdownTextState toggleInline(const MarkdownTextState& state, std::u16string_view prefix, std::u16string_view suffix);
    static MarkdownTextState toggleInline(const MarkdownTextState& state, std::u16string_view marker)
    {
        return toggleInline(state, marker, marker);
    }
    // "- " added to or taken from every selected line.
    static MarkdownTextState toggleBulletedList(const MarkdownTextState& state);
    // Numbers taken from a numbered block, else each non-empty line numbered from 1.
    static MarkdownTextState toggleNumberedList(const MarkdownTextState& state);
    // Every non-empty selected line made a heading of `level` (clamped to 1...6).
    static MarkdownTextState applyHeading(const MarkdownTextState& state, int level);
    static MarkdownTextState clearHeading(const MarkdownTextState& state);
    // The template in place of the selection, the caret at its first character.
    static MarkdownTextState insertTable(const MarkdownTextState& state);
    // The heading style of the line holding the caret.
    static RichTextHeadingOption headingOption(const MarkdownTextState& state);

    // The word around the caret: code units that are letters, marks, numbers, "_" or "-",
    // never a surrogate.
    static TextRange currentWordRange(std::u16string_view text, size_t caret);
    // Whole lines the selection touches, with the final line break.
    static TextRange paragraphRange(std::u16string_view text, TextRange selection);
};

} // namespace tolvin::desktop
