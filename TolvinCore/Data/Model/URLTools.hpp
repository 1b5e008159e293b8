// Canonical page URLs for cache and de-duplication keys, and resolution of the
// relative URLs found in page HTML.
#pragma once

#include "Platform/Url.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace tolvin {

struct URLTools {
    URLTools() = delete;

    // The URL without its fragment and without tracking query items ("utm_*",
    // "fbclid", "gclid", "yclid", "igshid"); the query goes when nothing is left.
    // Everything else stays as written; text that does not parse comes back unchanged.
    static std::string normalize(std::string_view urlString);

    // An absolute URL comes back as written; anything else is resolved against `base`.
    // Absent when the text is empty or is no URL reference.
    static std::optional<std::string> resolve(std::string_view urlString, const Url& against);

    // The URL's host as written; absent when it has none or an empty one ("file:///a").
    static std::optional<std::string> host(const Url& url);
};

} // namespace tolvin
