/*
 * Cuts a long markdown text down to the part worth parsing: shownBytes() turns an area into a byte
 * budget, prefix() cuts within such a budget, and drawnPart() adds the later link definitions so
 * that references above the cut still resolve.
 */
#include "Model/Markdown/MarkdownHead.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace tolvin::desktop {

namespace {

bool isReferenceDefinition(std::string_view line)
{
    size_t at = 0;
    while (at < line.size() && at < 3 && line[at] == ' ')
        ++at;
    if (at >= line.size() || line[at] != '[')
        return false;
    const size_t close = line.find(']', at + 1);
    return close != std::string_view::npos && close > at + 1 && close + 1 < line.size() && line[close + 1] == ':';
}

} // namespace

std::string_view MarkdownHead::prefix(std::string_view text, size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text;
    const std::string_view head = text.substr(0, maxBytes);
    if (const size_t lineEnd = head.rfind('\n'); lineEnd != std::string_view::npos && lineEnd > 0)
        return head.substr(0, lineEnd + 1);
    // No line end: the last whole UTF-8 character.
    size_t end = head.size();
    // The byte at the cut exists because the text is longer than the head. Cutting "aé" (3 bytes)
    // at 2 would split the "é", so the cut moves back to 1.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return head.substr(0, end);
}

std::string MarkdownHead::drawnPart(std::string_view text, size_t maxBytes)
{
    const std::string_view head = prefix(text, maxBytes);
    std::string drawn(head);
    if (head.size() == text.size())
        return drawn;
    bool first = true;
    for (size_t start = head.size(); start < text.size();) {
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, end - start);
        if (isReferenceDefinition(line)) {
            // A link definition cannot interrupt a paragraph, so a blank line must come before the
            // first one: a head ending in a line end gets one more, any other non-empty head gets
            // two.
            if (std::exchange(first, false))
                drawn += drawn.empty() || drawn.back() == '\n' ? "\n" : "\n\n";
            drawn += line;
            drawn += '\n';
        }
        start = end + 1;
    }
    return drawn;
}

size_t MarkdownHead::shownBytes(Size area)
{
    // A character takes at least 16 square points (small type, tight lines).
    constexpr double pointsPerByte = 8;
    constexpr size_t least = 16 * 1024;
    const double bytes = std::max(area.width, 1.0) * std::max(area.height, 1.0) / pointsPerByte;
    // 800 by 600 points give 60000 bytes; 400 by 300 give 15000, raised to 16384. An area that is
    // not finite or is too large means no limit, since converting such a double to size_t would be
    // undefined.
    return std::isfinite(bytes) && bytes < double(std::numeric_limits<size_t>::max() / 2) ? std::max(size_t(bytes), least)
                                                                                       : std::numeric_limits<size_t>::max();
}

} // namespace tolvin::desktop
