// Positions in one UTF-8 text answered without walking it again: the UTF-16 offset of a
// byte offset and back, and whether a byte offset lies between two user-perceived
// characters (grapheme clusters). Built once in one pass; for text that is not ASCII it
// keeps the UTF-16 count every 64 bytes and one bit per byte for the character boundaries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tolvin::desktop {

class TextOffsetIndex {
public:
    // `text` must be well-formed UTF-8 and outlive the index.
    explicit TextOffsetIndex(std::string_view text);

    std::string_view text() const { return m_text; }
    size_t utf16Length() const { return m_utf16Length; }

    // The UTF-16 offset where the code point at `byteOffset` starts; offsets past the end
    // give the length.
    size_t utf16Offset(size_t byteOffset) const;
    // The byte where the code point at UTF-16 offset `utf16Offset` starts; an offset between
    // the halves of a surrogate pair gives the pair's start, one past the end the text's size.
    size_t byteOffset(size_t utf16Offset) const;
    // Whether a character starts at `byteOffset` (the start and the end of the text
    // included); a carriage return and the line feed after it are one character.
    bool isCharacterBoundary(size_t byteOffset) const;

private:
    static constexpr size_t blockSize = 64;

    std::string_view m_text;
    bool m_isASCII = true;
    size_t m_utf16Length = 0;
    // The UTF-16 length of the text before byte k × blockSize.
    std::vector<size_t> m_blockStarts;
    // Bit k: a character starts at byte k (only for text that is not ASCII).
    std::vector<uint64_t> m_boundaries;
};

} // namespace tolvin::desktop
