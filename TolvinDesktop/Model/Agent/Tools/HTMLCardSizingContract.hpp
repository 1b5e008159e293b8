// The size-lock block at the end of an HTML card's style sheet: the comment markers that
// enclose it and the width and height it pins the page's html and body to.
#pragma once

#include "Platform/Geometry.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace tolvin::desktop {

struct HTMLCardSizingContract {
    HTMLCardSizingContract() = delete;

    static constexpr std::string_view startMarker = "/* tolvin-html-size-lock:start */";
    static constexpr std::string_view endMarker = "/* tolvin-html-size-lock:end */";

    // Whether `css` holds a start marker with an end marker somewhere after it (found
    // without regard to ASCII letter case).
    static bool containsMarkedSizeLock(std::string_view css);
    // The style sheet without its marked size-lock blocks, trimmed, then a blank line and
    // a new block pinning html and body to `size` (the block alone when nothing is left).
    static std::string appendingSizeLock(std::string_view css, Size size);
    // The text from the first start marker through the first end marker; absent when
    // either is missing or the end marker comes first.
    static std::optional<std::string> markedSizeLockSection(std::string_view css);
    // The px numbers of the first "width: …px !important" and "height: …px !important" in
    // `text`; absent unless both are there, finite and above 0.
    static std::optional<Size> parseSizeLockDimensions(std::string_view text);
};

} // namespace tolvin::desktop
