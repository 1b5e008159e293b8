// Reading helpers shared by the card records: string enumerations read leniently, and
// fields that hold URL text.
#pragma once

#include "Platform/CodingError.hpp"
#include "Platform/Enum.hpp"
#include "Platform/JsonCoding.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin::desktop {

// A missing or null key, or a string that is none of the raw values, gives `fallback`;
// a value that is not a string fails the record.
template<RawEnum E>
E decodeLenient(const JsonKeyedReader& reader, std::string_view key, E fallback)
{
    const auto text = reader.decodeIfPresent<std::string>(key);
    if (!text)
        return fallback;
    return fromRawValue<E>(*text).value_or(fallback);
}

// Whether `text` is a URL the way the card files store them: a non-empty RFC 3986
// reference.
bool isURLText(std::string_view text);

// URL fields hold the URL's text. Text that is no URL fails with "Invalid URL string.".
std::string decodeURL(const JsonKeyedReader& reader, std::string_view key);
std::optional<std::string> decodeURLIfPresent(const JsonKeyedReader& reader, std::string_view key);
// Missing or null gives the empty list.
std::vector<std::string> decodeURLList(const JsonKeyedReader& reader, std::string_view key);

} // namespace tolvin::desktop
