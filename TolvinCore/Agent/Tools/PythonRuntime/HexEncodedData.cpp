/*
 * Reads hexadecimal digits in pairs and builds one byte from each, so "4a 6F" becomes the bytes
 * 0x4a and 0x6f.
 */
#include "Agent/Tools/PythonRuntime/HexEncodedData.hpp"

#include "Platform/Unicode.hpp"

#include <algorithm>
#include <charconv>

namespace tolvin {

std::optional<std::string> dataFromHex(std::string_view text)
{
    auto digits = unicode::trimmingWhitespace(text);
    std::erase(digits, ' ');
    if (digits.size() % 2 != 0)
        return std::nullopt;
    std::string bytes;
    bytes.reserve(digits.size() / 2);
    for (size_t index = 0; index < digits.size(); index += 2) {
        const auto isHexDigit = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); };
        // Both digits are tested first because the result of from_chars is not examined: for "4g"
        // it would stop after the 4 and yield that value.
        if (!isHexDigit(digits[index]) || !isHexDigit(digits[index + 1]))
            return std::nullopt;
        unsigned value = 0;
        std::from_chars(digits.data() + index, digits.data() + index + 2, value, 16);
        bytes += static_cast<char>(value);
    }
    return bytes;
}

} // namespace tolvin
