// Offsets in text between the units the system stores (UTF-16 code units, as several
// saved selections and ranges count) and the units GTK text widgets use (characters,
// that is Unicode scalar values) or Pango uses (UTF-8 bytes).
#pragma once

#include "Model/Kit/TextRange.hpp"

#include <cstddef>
#include <string_view>

namespace tolvin::desktop {

// All functions take UTF-8 text; a byte that does not start a valid sequence counts as
// one character of one UTF-16 unit, as its replacement character would. Offsets past
// the end are clamped to the end, as GTK does.
struct TextOffsets {
    TextOffsets() = delete;

    using Range = TextRange;

    static size_t characterCount(std::string_view text);
    static size_t utf16Length(std::string_view text);

    // The character at a UTF-16 offset; an offset between the halves of a surrogate pair
    // falls back to the character's start.
    static size_t characterOffset(std::string_view text, size_t utf16Offset);
    static size_t utf16Offset(std::string_view text, size_t characterOffset);
    // The byte where character `characterOffset` starts.
    static size_t byteOffset(std::string_view text, size_t characterOffset);

    // Ranges that cover at least the units given: a start inside a surrogate pair moves
    // to the pair's start, an end inside one to its end.
    static Range characterRange(std::string_view text, Range utf16Range);
    static Range utf16Range(std::string_view text, Range characterRange);
};

} // namespace tolvin::desktop
