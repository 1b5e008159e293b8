// The text scanning behind hidden markdown markers, over UTF-16 source: the parts of a
// node's range its children leave (the markers), the lines of a range, colour tokens, and
// the scanners that find link syntax and residual markers in text being edited. Pure
// functions of their arguments.
#pragma once

#include "Model/Kit/TextRange.hpp"
#include "Model/Models/Rgba.hpp"

#include <optional>
#include <string_view>
#include <vector>

namespace tolvin::desktop {

struct MarkdownMarkerScanning {
    MarkdownMarkerScanning() = delete;

    // The parts of `parent` no child range covers, in order; `parent` itself when no child
    // overlaps it, none for an empty parent.
    static std::vector<TextRange> markerRanges(TextRange parent, std::vector<TextRange> childRanges);
    // The longest runs of the range without "\n" or "\r".
    static std::vector<TextRange> trimNewlineRanges(TextRange range, std::u16string_view source);
    // The paragraph (line) around `location`, its terminator ("\n", "\r", "\r\n" or U+2029)
    // included.
    static TextRange paragraphRange(std::u16string_view source, size_t location);
    // The range's lines: each paragraph range it touches, cut to it.
    static std::vector<TextRange> tableLineRanges(TextRange range, std::u16string_view source);
    // The colour of a token of 6 (RRGGBB) or 8 (RRGGBBAA) hexadecimal digits.
    static std::optional<Rgba> color(std::string_view hexToken);

    // An odd number of backslashes right before `index`.
    static bool isEscapedCharacter(size_t index, std::u16string_view text);
    // The "]" that matches the "[" at `openBracket`, within its line.
    static std::optional<size_t> findClosingBracket(size_t openBracket, std::u16string_view text);
    // The ")" that closes the "(" at `openParen`, within its line.
    static std::optional<size_t> findClosingLinkDestinationParen(size_t openParen, std::u16string_view text);
    // Text that starts like a web address, or is made only of characters a URL may hold.
    static bool looksLikeInlineDestinationFragment(std::u16string_view text);
    // In "[text]url)", the ")" after the "]" at `closeBracket`.
    static std::optional<size_t> malformedInlineDestinationClose(size_t closeBracket, std::u16string_view text);
    // The destination being typed from `from` up to the first space, tab, "<", ">" or
    // line break.
    static std::optional<TextRange> partialInlineDestinationRange(size_t from, std::u16string_view text);
    // "](" with the destination after it (or as much of it as is typed) and its ")", where
    // the link's "[" part is missing.
    static std::vector<TextRange> orphanInlineDestinationMarkerRanges(std::u16string_view text);
    // The brackets, "](" and ")" of every link and image in the text, then the orphans.
    static std::vector<TextRange> markdownLinkMarkerRanges(std::u16string_view text);
    // Emphasis, strikethrough and code delimiters and underline and span tags anywhere in
    // the text, pattern by pattern, each in text order.
    static std::vector<TextRange> residualMarkerMatches(std::u16string_view text);
};

} // namespace tolvin::desktop
