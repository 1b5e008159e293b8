/*
 * Produces JSON fragments and random ids as text. compactObjectJSON() finds an object's source
 * text and passes it to compactJSON(), which strips the white space, so values are copied and not
 * rebuilt.
 */
#include "TolvinHosts/Common/JsonText.hpp"

#include "TolvinBridge/AppGroupBridge.hpp"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>

namespace tolvin::hosts {

std::string jsonString(std::string_view text)
{
    return tolvin::bridge::AppGroupBridge::quotedJSON(text);
}

std::string compactJSON(std::string_view text)
{
    // Removing white space cannot lengthen the text, so a buffer of the input's size is enough.
    std::string out(text.size(), '\0');
    size_t length = 0;
    // Text that cannot be minified comes back unchanged.
    if (simdjson::minify(text.data(), text.size(), out.data(), length) != simdjson::SUCCESS)
        return std::string(text);
    out.resize(length);
    return out;
}

std::string compactObjectJSON(std::string_view document, std::string_view pointer)
{
    // The parser may read beyond the end of its input, so it works on a padded copy.
    const simdjson::padded_string padded(document);
    simdjson::ondemand::parser parser;
    simdjson::ondemand::document parsed;
    simdjson::ondemand::object object;
    std::string_view raw;
    if (parser.iterate(padded).get(parsed) != simdjson::SUCCESS || parsed.at_pointer(pointer).get_object().get(object) != simdjson::SUCCESS
        || object.raw_json().get(raw) != simdjson::SUCCESS)
        return {};
    return compactJSON(raw);
}

std::string randomLowercaseUUID()
{
    // One generator per thread, seeded at its first use.
    static thread_local std::mt19937_64 generator { std::random_device {}() };
    unsigned char bytes[16];
    for (size_t index = 0; index < 16; index += 8) {
        const uint64_t word = generator();
        std::memcpy(bytes + index, &word, 8);
    }
    // Puts version 4 in the high half: 0xAB becomes 0x4B.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);
    // Sets the top two bits to 10, the standard variant: 0xFF becomes 0xBF.
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (size_t index = 0; index < 16; ++index) {
        // Hyphens before these bytes give groups of 8, 4, 4, 4 and 12 digits.
        if (index == 4 || index == 6 || index == 8 || index == 10)
            text += '-';
        text += digits[bytes[index] >> 4];
        text += digits[bytes[index] & 0x0f];
    }
    return text;
}

} // namespace tolvin::hosts
