// How many lines Pango's word-and-character wrapping breaks a paragraph of plain words
// into, counted from the widths of its words, each shaped once and kept. Most titles and
// notes are words of ASCII letters, digits and common punctuation between spaces, and
// shaping the whole text again for each new one (Pango shapes a wrapped paragraph about
// twice over) was nearly all a first measure cost.
//
// The count is the one a full layout gives, by Pango's own rules for such text: it breaks
// only after spaces (the tests hold Pango's break opportunities to that over generated
// texts); a line takes the words up to the last break whose width, less one trailing
// space, fits; a word is as wide in a line as shaped on its own, letter spacing included,
// and no glyph is kerned against a space (checked once per font). Any other paragraph (a
// character outside that set, no letter, a leading space, a word wider than a line, a line
// ending within a quarter pixel of the width) is answered with nothing, and the caller lays
// it out in full.
#pragma once

#include <pango/pango.h>

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tolvin::desktop {

class WrappedLineCounter {
public:
    // Text in `font` laid out on `context`, `letterSpacing` Pango units after every character.
    WrappedLineCounter(PangoContext* context, const PangoFontDescription* font, int letterSpacing);
    ~WrappedLineCounter();
    WrappedLineCounter(const WrappedLineCounter&) = delete;
    WrappedLineCounter& operator=(const WrappedLineCounter&) = delete;

    // The lines of `paragraph` (text without line breaks) at `width` Pango units, or
    // nothing when it is not plain words or a break is too close to call.
    std::optional<int> lineCount(std::string_view paragraph, int width);
    // The logical height of one line of the font, in Pango units.
    int lineHeight() const { return m_lineHeight; }
    // The logical height of an empty paragraph, in Pango units.
    int emptyLineHeight() const { return m_emptyLineHeight; }
    // False when the font's words cannot be counted this way: every count is then nothing.
    bool isUsable() const { return m_isUsable; }

private:
    struct Word {
        int width = 0;
        int spacesAfter = 0;
    };

    std::optional<int> wordWidth(std::string_view word);
    // The widths of the text's glyphs as a run of a line has them, or nothing when a glyph
    // is missing or (with letter spacing) a character is not a glyph of its own.
    bool shape(std::string_view text, std::vector<int>& widths);
    bool glyphsKernAgainstSpaces();

    PangoItem* m_item = nullptr;
    PangoGlyphString* m_glyphs = nullptr;
    int m_letterSpacing = 0;
    int m_lineHeight = 0;
    int m_emptyLineHeight = 0;
    int m_spaceWidth = 0;
    bool m_isUsable = false;
    std::unordered_map<std::string, int> m_wordWidths;
    std::vector<Word> m_words;
    std::vector<int> m_widths;
};

} // namespace tolvin::desktop
