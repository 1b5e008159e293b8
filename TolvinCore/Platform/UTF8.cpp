/*
 * Decodes, encodes and scans UTF-8 with plain byte arithmetic, keeping no state between calls. A
 * caller walks text by passing the same offset to next again and again; each call moves it by at
 * least one byte, even on malformed input, so such a loop ends. What next accepts, append writes
 * back as the same bytes.
 */
#include "Platform/UTF8.hpp"

#include <cstring>

namespace tolvin::utf8 {

// Eight bytes at a time: every text of a board's search goes through here, often twice.
bool isASCII(std::string_view text)
{
    constexpr uint64_t highBits = 0x8080808080808080ULL;
    size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        uint64_t word;
        // memcpy because the text may start at an address not aligned for a uint64_t.
        std::memcpy(&word, text.data() + i, 8);
        if (word & highBits)
            return false;
    }
    for (; i < text.size(); ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x80)
            return false;
    }
    return true;
}

int32_t next(std::string_view text, size_t& offset)
{
    const auto byteAt = [&](size_t at) { return static_cast<uint8_t>(text[at]); };
    const auto isTrail = [](uint8_t byte) { return (byte & 0xC0) == 0x80; };
    const uint8_t lead = byteAt(offset++);
    if (lead < 0x80)
        return lead;
    const size_t size = text.size();
    // C0 and C1 are left out because they could only start overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        if (offset == size || !isTrail(byteAt(offset)))
            return -1;
        return int32_t((lead & 0x1F) << 6 | (byteAt(offset++) & 0x3F));
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        // The second byte also rules out overlong forms (after E0) and surrogates (after ED).
        if (offset == size)
            return -1;
        const uint8_t second = byteAt(offset);
        const bool valid = lead == 0xE0 ? second >= 0xA0 && second <= 0xBF : lead == 0xED ? second >= 0x80 && second <= 0x9F : isTrail(second);
        if (!valid)
            return -1;
        // On failure the offset stays at the byte that did not fit, which the next call reads
        // afresh: E2 82 41 gives -1 with two bytes consumed, then 'A'.
        if (++offset == size || !isTrail(byteAt(offset)))
            return -1;
        // E2 82 AC gives 0x2000 | 0x80 | 0x2C, which is U+20AC.
        return int32_t((lead & 0x0F) << 12 | (second & 0x3F) << 6 | (byteAt(offset++) & 0x3F));
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        // Overlong forms (after F0) and code points past U+10FFFF (after F4) are ruled out here.
        if (offset == size)
            return -1;
        const uint8_t second = byteAt(offset);
        const bool valid = lead == 0xF0 ? second >= 0x90 && second <= 0xBF : lead == 0xF4 ? second >= 0x80 && second <= 0x8F : isTrail(second);
        if (!valid)
            return -1;
        if (++offset == size || !isTrail(byteAt(offset)))
            return -1;
        const uint8_t third = byteAt(offset);
        if (++offset == size || !isTrail(byteAt(offset)))
            return -1;
        return int32_t((lead & 0x07) << 18 | (second & 0x3F) << 12 | (third & 0x3F) << 6 | (byteAt(offset++) & 0x3F));
    }
    // Reached by a stray trail byte or a lead that is never valid; just that one byte is consumed.
    return -1;
}

void append(std::string& out, char32_t codePoint)
{
    // Replaced before the length is chosen, so U+FFFD takes the three-byte branch below.
    if ((codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF)
        codePoint = 0xFFFD;
    if (codePoint < 0x80) {
        out += char(codePoint);
    } else if (codePoint < 0x800) {
        out += char(0xC0 | codePoint >> 6);
        out += char(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += char(0xE0 | codePoint >> 12);
        out += char(0x80 | (codePoint >> 6 & 0x3F));
        out += char(0x80 | (codePoint & 0x3F));
    } else {
        out += char(0xF0 | codePoint >> 18);
        out += char(0x80 | (codePoint >> 12 & 0x3F));
        out += char(0x80 | (codePoint >> 6 & 0x3F));
        out += char(0x80 | (codePoint & 0x3F));
    }
}

} // namespace tolvin::utf8
