// Within the text before a list item's first child, which UTF-16 units are the list
// marker ("*", "-", "+", or digits and "." or ")"), which are indentation or spacing to
// hide, and how far the item's text is indented so that its wrapped lines align with it.
#pragma once

#include "Model/Kit/TextFont.hpp"
#include "Model/Kit/TextRange.hpp"

#include <optional>
#include <string_view>

namespace tolvin::desktop {

struct MarkdownListLayout {
    MarkdownListLayout() = delete;

    struct Metrics {
        // The smallest content indent reported, in points.
        double minimumContentIndent = 0;
    };

    // Ranges in UTF-16 units of the whole source.
    struct MarkerLayout {
        // The bullet, or the digits with their "." or ")".
        TextRange markerRange;
        // The marker and the one white-space character after it unless that is a tab: the
        // part shown in the marker style.
        TextRange styledMarkerRange;
        // The indentation before the marker.
        std::optional<TextRange> leadingWhitespaceRange;
        // The white space after the styled marker.
        std::optional<TextRange> trailingWhitespaceRange;
        // The styled marker's width in `markerFont`, rounded up, at least the minimum.
        double contentIndent = 0;

        bool operator==(const MarkerLayout&) const = default;
    };

    // Absent when `markerRange` of `source` holds no recognised marker after its
    // indentation.
    static std::optional<MarkerLayout> markerLayout(std::u16string_view source, TextRange markerRange, const TextFont& markerFont, Metrics metrics);

    static bool isHorizontalWhitespace(char16_t unit);
    static bool isListBullet(char16_t unit) { return unit == u'*' || unit == u'-' || unit == u'+'; }
    static bool isASCIIDigit(char16_t unit) { return unit >= u'0' && unit <= u'9'; }
};

} // namespace tolvin::desktop
