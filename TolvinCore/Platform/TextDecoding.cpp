/*
 * Decodes by way of UTF-16: the Unicode module turns the bytes into UTF-16 under a trimmed,
 * lower-cased label, and fromUTF16 makes that UTF-8. Latin-1 needs no module.
 */
#include "Platform/TextDecoding.hpp"

#include "Platform/Unicode.hpp"
#include "Platform/UnicodeModule.hpp"

namespace tolvin {

std::optional<std::string> TextDecoding::decode(std::string_view bytes, std::string_view encoding, bool isComplete)
{
    const std::string label = unicode::lowercased(unicode::trimmingWhitespace(encoding));
    if (label.empty())
        return std::nullopt;
    auto text = unicodeModule().decode(bytes, label, isComplete);
    if (!text)
        return std::nullopt;
    return unicode::fromUTF16(*text);
}

std::string TextDecoding::decodeLatin1(std::string_view bytes)
{
    std::string text;
    text.reserve(bytes.size());
    for (const unsigned char byte : bytes) {
        if (byte < 0x80) {
            text += static_cast<char>(byte);
            continue;
        }
        // Two bytes hold every value from 0x80 to 0xFF: 0xE9 becomes C3 A9.
        text += static_cast<char>(0xC0 | (byte >> 6));
        text += static_cast<char>(0x80 | (byte & 0x3F));
    }
    return text;
}

} // namespace tolvin
