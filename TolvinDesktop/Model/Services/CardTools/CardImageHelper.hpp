// What the address text a card stores (an image source, a link) names: a file of the
// project, a local file or a web address.
#pragma once

#include "Platform/Url.hpp"

#include <filesystem>
#include <optional>
#include <string_view>

namespace tolvin::desktop {

struct CardImageHelper {
    CardImageHelper() = delete;

    // The trimmed text resolved, in this order: a project resource path ("resources/…",
    // with or without a leading "/") to its file in the project; a path beginning with
    // "~" (the home folder) or "/" to a standardised file URL; a path relative to the
    // project that names one of its files to that file; otherwise the text as a URL (a
    // resource URL of the project mapped to its file, "http" turned into "https", a file
    // URL standardised, any other kept). None for absent or blank text and for a text
    // that is no URL.
    static std::optional<Url> url(std::optional<std::string_view> text, const std::optional<std::filesystem::path>& projectURL);

    // "resources/" and the rest of a path, percent-decoded, without a leading "/"; none
    // unless every segment is non-empty, not "." or ".." and free of ":".
    static std::optional<std::string> normalizedRelativeResourcePath(std::string_view text);

    // The file URL with "." and ".." segments resolved; other URLs as they are.
    static Url standardized(const Url& url);
};

} // namespace tolvin::desktop
