/*
 * Splits the text before a list item's content into indentation, marker and spacing in one pass
 * from left to right, then measures the marker. Offsets are counted within the marker range while
 * scanning and shifted by its start when stored, so the results refer to the whole source.
 */
#include "Model/Utilities/MarkdownListLayout.hpp"

#include "Model/Kit/FontService.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

bool MarkdownListLayout::isHorizontalWhitespace(char16_t unit)
{
    // Half of a surrogate pair is no character by itself and never counts as white space.
    if (unit >= 0xD800 && unit <= 0xDFFF)
        return false;
    return unicode::isHorizontalWhitespace(unit);
}

std::optional<MarkdownListLayout::MarkerLayout> MarkdownListLayout::markerLayout(
    std::u16string_view source, TextRange markerRange, const TextFont& markerFont, Metrics metrics)
{
    // substr throws for a start beyond the end, but merely shortens a length that reaches past it.
    if (markerRange.location > source.size())
        return std::nullopt;
    const std::u16string_view text = source.substr(markerRange.location, markerRange.length);
    if (text.empty())
        return std::nullopt;
    const size_t base = markerRange.location;

    size_t indent = 0;
    while (indent < text.size() && isHorizontalWhitespace(text[indent]))
        ++indent;
    if (indent == text.size())
        return std::nullopt;

    size_t markerEnd = 0;
    if (isListBullet(text[indent])) {
        markerEnd = indent + 1;
    } else if (isASCIIDigit(text[indent])) {
        size_t digitsEnd = indent;
        while (digitsEnd < text.size() && isASCIIDigit(text[digitsEnd]))
            ++digitsEnd;
        if (digitsEnd >= text.size() || (text[digitsEnd] != u'.' && text[digitsEnd] != u')'))
            return std::nullopt;
        markerEnd = digitsEnd + 1;
    } else {
        return std::nullopt;
    }

    size_t contentStart = markerEnd;
    while (contentStart < text.size() && isHorizontalWhitespace(text[contentStart]))
        ++contentStart;
    // For "  1.  " at location 10 the marker is {12, 2}, the styled marker {12, 3}, the leading
    // space {10, 2} and the trailing space {15, 1}. After a tab nothing is added, and the tab
    // falls into the trailing range.
    const size_t extra = markerEnd < contentStart && text[markerEnd] != u'\t' ? 1 : 0;

    MarkerLayout layout;
    layout.markerRange = { base + indent, markerEnd - indent };
    layout.styledMarkerRange = { base + indent, markerEnd - indent + extra };
    if (indent > 0)
        layout.leadingWhitespaceRange = TextRange { base, indent };
    const size_t hiddenStart = markerEnd + extra;
    if (hiddenStart < contentStart)
        layout.trailingWhitespaceRange = TextRange { base + hiddenStart, contentStart - hiddenStart };

    // Measures the marker with its styled space, without the indentation or the hidden spacing. A
    // width of 13.2 becomes 14, or 20 if that is the minimum.
    const std::string styledMarker = unicode::fromUTF16(text.substr(indent, markerEnd - indent + extra));
    const double width = std::ceil(FontService::shared().textWidth(styledMarker, markerFont));
    layout.contentIndent = std::max(width, metrics.minimumContentIndent);
    return layout;
}

} // namespace tolvin::desktop
