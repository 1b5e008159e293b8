// Base64 (RFC 4648, standard alphabet, padded), the text form binary data takes in JSON.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin {

struct Base64 {
    Base64() = delete;

    static std::string encode(const std::vector<uint8_t>& bytes);
    // Absent unless the text is whole groups of four alphabet characters, with "="
    // padding only at the end; white space and line breaks are refused.
    static std::optional<std::vector<uint8_t>> decode(std::string_view text);
};

} // namespace tolvin
