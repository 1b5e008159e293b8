// The size-lock block at the end of an HTML card's style sheet: the comment markers that
// enclose it and the width and height it pins the page's html and body to, so that the
// card's size travels with its CSS and can be read back from it.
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

    // The style sheet without its marked blocks, trimmed, then a blank line and a new
    // block for `size` (the block alone when nothing is left). Again with another size it
    // replaces the block; with the same size it gives the same text.
    static std::string appendingSizeLock(std::string_view css, Size size);
    // The same as containsMarkedSizeLock.
    static bool containsSizeLock(std::string_view css) { return containsMarkedSizeLock(css); }
    // The size read from the marked section; absent without a section or a valid size.
    static std::optional<Size> lockedSize(std::string_view css);

    // The block: the start marker, the html and body rule with four-blank indentation,
    // the end marker (no line feed after it).
    static std::string sizeLockCSS(Size size);
    // A value within 0.001 of a whole number that fits a signed 64-bit integer as that
    // integer ("640", "0" for -0.0004), any other with two decimals as "%.2f" gives them
    // ("640.50", "400.00" for 400.002, "1e20" in full with ".00").
    static std::string cssPixel(double value);
    // Every well-formed block removed with the white space after it. A block runs from
    // the last start marker before an end marker to that end marker (markers in any
    // letter case, with any blanks inside the comment), so a stray start marker earlier
    // in the sheet never takes the user's CSS after it with the block. A sheet too large
    // to search comes back unchanged.
    static std::string removingMarkedSizeLocks(std::string_view css);
    // Whether the first start marker (exactly as written, letter case aside) begins
    // before the first end marker.
    static bool containsMarkedSizeLock(std::string_view css);
    // The text from the first start marker through the first end marker; absent when
    // either is missing or the end marker ends before the start marker begins.
    static std::optional<std::string> markedSizeLockSection(std::string_view css);
    // The px numbers of the first "width: …px !important" and "height: …px !important" in
    // `text`; absent unless both are there, finite and above 0.
    static std::optional<Size> parseSizeLockDimensions(std::string_view text);
};

} // namespace tolvin::desktop
