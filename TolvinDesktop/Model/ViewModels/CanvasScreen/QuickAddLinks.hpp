// How the quick-add "Link" entry finds a web address in what the user copied: the whole
// text when it is one address, else the first link our detector finds in it. Addresses
// come back absolute, with "https://" put in front of a bare host.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tolvin::desktop {

struct QuickAddLinks {
    QuickAddLinks() = delete;

    // The trimmed text when it parses as an http or https URL with a host (scheme in any
    // case, returned as written); else, when it holds no space, line feed or tab,
    // "https://" and the text when that has a host; else none.
    static std::optional<std::string> normalizeURLString(std::string_view text);
    // The whole text normalised, else the first detected link normalised.
    static std::optional<std::string> extractFirstURLString(std::string_view text);
    // The first piece of `text` that reads as a web link: an "http://" or "https://"
    // address, one starting "www.", or a host of dotted labels ending in a word of letters
    // ("example.com/path"); brackets, quotes and sentence punctuation around it are left
    // out.
    static std::optional<std::string> firstDetectedLink(std::string_view text);
};

} // namespace tolvin::desktop
