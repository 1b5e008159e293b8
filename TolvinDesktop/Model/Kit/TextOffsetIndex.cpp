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

    m_boundaries.assign(text.size() / 64 + 1, 0);
    size_t start = 0;
    for (const std::string_view character : unicode::graphemeClusters(text)) {
        m_boundaries[start / 64] |= uint64_t { 1 } << (start % 64);
        start += character.size();
    }
    m_boundaries[text.size() / 64] |= uint64_t { 1 } << (text.size() % 64);
}

size_t TextOffsetIndex::utf16Offset(size_t byteOffset) const
{
    if (byteOffset >= m_text.size())
        return m_utf16Length;
    if (m_isASCII)
        return byteOffset;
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
    const size_t block = static_cast<size_t>(after - m_blockStarts.begin()) - 1;
    size_t units = m_blockStarts[block];
    for (size_t byte = block * blockSize; byte < m_text.size(); ++byte) {
        const size_t width = utf16Units(static_cast<unsigned char>(m_text[byte]));
        if (width == 0)
            continue;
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
    if (m_isASCII)
        return byteOffset == 0 || m_text[byteOffset - 1] != '\r' || m_text[byteOffset] != '\n';
    return (m_boundaries[byteOffset / 64] >> (byteOffset % 64)) & 1;
}

} // namespace tolvin::desktop
