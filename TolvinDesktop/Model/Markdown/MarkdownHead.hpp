// The head of a long markdown text: what a card can show of it, cut where parsing it
// alone gives the same blocks above the cut. Debian's cmark-gfm takes time that grows
// faster than the text on long runs of links and emphasis, so a text is never parsed
// whole only to draw or measure its first screenful.
#pragma once

#include "Platform/Geometry.hpp"

#include <cstddef>
#include <string>
#include <string_view>

namespace tolvin::desktop {

struct MarkdownHead {
    MarkdownHead() = delete;

    // The first `maxBytes` of `text`, cut after the last line end within them (at a
    // character's end when there is none); `text` itself when it is no longer.
    static std::string_view prefix(std::string_view text, size_t maxBytes);
    // prefix(), followed by the link reference definitions of the rest (lines that begin,
    // after at most three spaces, with "[label]:"), which the shown part may use and which
    // draw nothing themselves.
    static std::string drawnPart(std::string_view text, size_t maxBytes);
    // How much of a text is parsed to show it in a content area of `area` points (the
    // rest could not show there): twice what the area holds of the smallest type, and
    // never less than 16 KB.
    static size_t shownBytes(Size area);
};

} // namespace tolvin::desktop
