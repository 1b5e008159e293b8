/*
 * Converts bytes to padded Base64 text and back, three bytes to four characters at a time, through
 * a 24-bit group whose highest byte comes first. Both directions use one alphabet string: encoding
 * indexes it and decoding searches it.
 */
#include "Platform/Base64.hpp"

#include <algorithm>

namespace tolvin {

namespace {

constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int sextet(char c)
{
    const size_t index = alphabet.find(c);
    return index == std::string_view::npos ? -1 : static_cast<int>(index);
}

} // namespace

std::string Base64::encode(const std::vector<uint8_t>& bytes)
{
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t count = std::min<size_t>(3, bytes.size() - i);
        uint32_t group = uint32_t(bytes[i]) << 16;
        if (count > 1)
            group |= uint32_t(bytes[i + 1]) << 8;
        if (count > 2)
            group |= bytes[i + 2];
        // One byte left gives count 1, so places 0 and 1 hold characters and the rest "=": the
        // byte 0x4D becomes "TQ==".
        for (size_t j = 0; j < 4; ++j)
            text += j <= count ? alphabet[(group >> (18 - 6 * j)) & 0x3f] : '=';
    }
    return text;
}

std::optional<std::vector<uint8_t>> Base64::decode(std::string_view text)
{
    if (text.size() % 4 != 0)
        return std::nullopt;
    std::vector<uint8_t> bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool isLast = i + 4 == text.size();
        // Only the last two places of the last group may be padding. Any other "=" reaches sextet,
        // which doesn't find it: "TQ=A" counts one padding character and is refused at j = 2.
        const size_t padding = isLast ? (text[i + 3] == '=') + (text[i + 2] == '=') : 0;
        uint32_t group = 0;
        for (size_t j = 0; j < 4; ++j) {
            const int value = j < 4 - padding ? sextet(text[i + j]) : 0;
            if (value < 0)
                return std::nullopt;
            group = (group << 6) | uint32_t(value);
        }
        bytes.push_back(uint8_t(group >> 16));
        if (padding < 2)
            bytes.push_back(uint8_t(group >> 8));
        if (padding < 1)
            bytes.push_back(uint8_t(group));
    }
    return bytes;
}

} // namespace tolvin
