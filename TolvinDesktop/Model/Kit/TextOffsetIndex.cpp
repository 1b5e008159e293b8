/*
 * Maps between byte and UTF-16 offsets in one text and tells where characters start. The
 * constructor fills the tables that the queries only read. ASCII text needs none, since both kinds
 * of offset are equal there. For other text, a query jumps to the nearest stored block count and
 * walks on from there, or tests a single bit.
 */
#include "Model/Kit/TextOffsetIndex.hpp"

#include "Platform/UTF8.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>

namespace tolvin::desktop {

namespace {

// The UTF-16 units of the code point a byte starts: none for a continuation byte.
size_t utf16Units(unsigned char byte)
{
    if ((byte & 0xC0) == 0x80)
        return 0;
    // Lead bytes from 0xF0 start four-byte sequences, which lie above U+FFFF and take a surrogate
    // pair.
    return byte >= 0xF0 ? 2 : 1;
}

} // namespace

TextOffsetIndex::TextOffsetIndex(std::string_view text)
    : m_text(text)
    , m_isASCII(utf8::isASCII(text))
{
    if (m_isASCII) {
        m_utf16Length = text.size();
        return;
    }
    m_blockStarts.reserve(text.size() / blockSize + 1);
    size_t units = 0;
    for (size_t byte = 0; byte < text.size(); ++byte) {
        if (byte % blockSize == 0)
            m_blockStarts.push_back(units);
        units += utf16Units(static_cast<unsigned char>(text[byte]));
    }
    m_utf16Length = units;

    // Characters never span a line feed (nothing joins across one but a carriage return
    // before it), so each line is divided on its own, and only lines that are not ASCII
    // need the character rules.
    m_boundaries.assign(text.size() / 64 + 1, 0);
    // Offset 70 is bit 6 of word 1. The extra word in the table leaves room for the end of the
    // text.
    const auto mark = [&](size_t offset) { m_boundaries[offset / 64] |= uint64_t { 1 } << (offset % 64); };
    for (size_t lineStart = 0;;) {
        const size_t found = text.find('\n', lineStart);
        const size_t lineEnd = found == std::string_view::npos ? text.size() : found;
        const std::string_view line = text.substr(lineStart, lineEnd - lineStart);
        if (utf8::isASCII(line)) {
            for (size_t offset = lineStart; offset < lineEnd; ++offset)
                mark(offset);
        } else {
            size_t start = lineStart;
            for (const std::string_view character : unicode::graphemeClusters(line)) {
                mark(start);
                start += character.size();
            }
        }
        if (lineEnd == text.size()) {
            mark(text.size());
            break;
        }
        // In "a\r\n" offsets 0, 1 and 3 are marked but not 2. The empty-line test comes first so
        // that a leading line feed never reads before the text.
        if (lineEnd == lineStart || text[lineEnd - 1] != '\r')
            mark(lineEnd);
        lineStart = lineEnd + 1;
    }
}

size_t TextOffsetIndex::utf16Offset(size_t byteOffset) const
{
    if (byteOffset >= m_text.size())
        return m_utf16Length;
    if (m_isASCII)
        return byteOffset;
    // Byte 130 starts from the count of block 2 and walks only bytes 128 and 129.
    const size_t block = byteOffset / blockSize;
    size_t units = m_blockStarts[block];
    for (size_t byte = block * blockSize; byte < byteOffset; ++byte)
        units += utf16Units(static_cast<unsigned char>(m_text[byte]));
    return units;
}

size_t TextOffsetIndex::byteOffset(size_t utf16Offset) const
{
    if (utf16Offset >= m_utf16Length)
        return m_text.size();
    if (m_isASCII)
        return utf16Offset;
    // The last block that starts at or before the offset.
    const auto after = std::upper_bound(m_blockStarts.begin(), m_blockStarts.end(), utf16Offset);
    // The first entry is 0, so the search never returns the beginning and the subtraction cannot
    // wrap.
    const size_t block = static_cast<size_t>(after - m_blockStarts.begin()) - 1;
    size_t units = m_blockStarts[block];
    for (size_t byte = block * blockSize; byte < m_text.size(); ++byte) {
        const size_t width = utf16Units(static_cast<unsigned char>(m_text[byte]));
        if (width == 0)
            continue;
        // With a pair starting at unit 62, offset 63 gives 62 + 2 > 63, so the pair's first byte
        // is returned.
        if (units + width > utf16Offset)
            return byte;
        units += width;
    }
    return m_text.size();
}

bool TextOffsetIndex::isCharacterBoundary(size_t byteOffset) const
{
    if (byteOffset >= m_text.size())
        return byteOffset == m_text.size();
    // Offset 0 is accepted before the preceding byte is read.
    if (m_isASCII)
        return byteOffset == 0 || m_text[byteOffset - 1] != '\r' || m_text[byteOffset] != '\n';
    return (m_boundaries[byteOffset / 64] >> (byteOffset % 64)) & 1;
}

} // namespace tolvin::desktop
