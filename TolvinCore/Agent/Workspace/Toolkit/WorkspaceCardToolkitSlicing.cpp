// Item ranges (positions from 1, both ends included) and source windows (UTF-16 offsets
// from 0, end excluded), and the slices of messages, lines and sources cut with them.
#include "Agent/Workspace/Toolkit/WorkspaceCardToolkit.hpp"

#include "Agent/Workspace/Toolkit/CardText.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>

namespace tolvin {

// Turns loosely written requests into exact positions and cuts messages, lines and HTML sources
// with them. For messages and lines, clampRange first makes a range valid for the total, indices
// then turns it into 0-based positions, and the slicer copies those items and reports the range
// used. HTML sources take a separate path with offsets from 0 and an excluded end, so ranges of
// the two sorts must not be mixed.
std::optional<WorkspaceCardRange> WorkspaceCardToolkit::clampRange(int64_t total, const std::optional<WorkspaceCardRange>& range,
    std::optional<int64_t> maxCount)
{
    if (total < 1)
        return std::nullopt;
    int64_t start = range && range->start ? *range->start : 1;
    int64_t end = range && range->end ? *range->end : total;
    start = std::max<int64_t>(start, 1);
    end = std::max<int64_t>(end, 1);
    if (end < start)
        std::swap(start, end);
    // Ends beyond the total move to the last position instead of giving an empty range: 15…20 of
    // 10 becomes 10…10.
    start = std::min(start, total);
    end = std::min(end, total);
    // Both ends now lie in 1…total, so neither difference nor sum below can overflow.
    if (maxCount && *maxCount >= 1 && end - start >= *maxCount)
        end = std::min(start + *maxCount - 1, total);
    return WorkspaceCardRange { start, end };
}

// Expands 3…5 to 2, 3, 4. A reversed range gives an empty list, while a missing end or one below 1
// gives no list, so callers can choose their own fallback.
std::optional<std::vector<int64_t>> WorkspaceCardToolkit::indices(const std::optional<WorkspaceCardRange>& range)
{
    if (!range || !range->start || !range->end || *range->start < 1 || *range->end < 1)
        return std::nullopt;
    std::vector<int64_t> result;
    if (*range->end < *range->start)
        return result;
    result.reserve(static_cast<size_t>(*range->end - *range->start + 1));
    for (int64_t position = *range->start; position <= *range->end; ++position)
        result.push_back(position - 1);
    return result;
}

WorkspaceCardToolkit::MessageSlice WorkspaceCardToolkit::sliceMessages(const std::vector<WorkspaceChatMessage>& messages,
    const std::optional<WorkspaceCardChatOptions>& options)
{
    const auto count = static_cast<int64_t>(messages.size());
    if (count == 0)
        return {};
    // A lastN of at least 1 takes precedence over messageRange; 0 or less is ignored. Of 10
    // messages, lastN 3 gives the range 8…10. Lowering it to the count keeps the start iterator
    // inside the vector.
    if (options && options->lastN && *options->lastN >= 1) {
        const int64_t shown = std::min(*options->lastN, count);
        return {
            { messages.end() - shown, messages.end() },
            WorkspaceCardRange { count - shown + 1, count },
        };
    }
    const auto range = clampRange(count, options ? options->messageRange : std::nullopt, std::nullopt);
    MessageSlice slice { {}, range };
    for (int64_t index : indices(range).value_or(std::vector<int64_t> {}))
        slice.messages.push_back(messages[static_cast<size_t>(index)]);
    return slice;
}

WorkspaceCardToolkit::LineSlice WorkspaceCardToolkit::sliceLines(std::string_view text, const std::optional<WorkspaceCardRichTextOptions>& options)
{
    const std::string normalized = cardtext::replacingAll(text, "\r\n", "\n");
    const auto lines = cardtext::split(normalized, "\n");
    const auto range = clampRange(static_cast<int64_t>(lines.size()), options ? options->lineRange : std::nullopt,
        options ? options->maxLines : std::nullopt);
    LineSlice slice { {}, range };
    // A flag is used because the text itself can't tell: after a blank first line it is still
    // empty, and the separator would be lost.
    bool first = true;
    for (int64_t index : indices(range).value_or(std::vector<int64_t> {})) {
        if (!first)
            slice.text += '\n';
        slice.text += lines[static_cast<size_t>(index)];
        first = false;
    }
    return slice;
}

WorkspaceCardToolkit::SourceSlice WorkspaceCardToolkit::sliceHTMLSource(std::string_view source, const std::optional<WorkspaceCardRange>& sourceRange,
    std::optional<int64_t> maxChars)
{
    const std::u16string units = unicode::toUTF16(source);
    const auto length = static_cast<int64_t>(units.size());
    const int64_t start = sourceRange && sourceRange->start ? std::clamp<int64_t>(*sourceRange->start, 0, length) : 0;
    const int64_t end = sourceRange && sourceRange->end ? *sourceRange->end : length;
    // The end is not swapped with the start as in clampRange: an end before the start gives an
    // empty window. For 100 units, a range of 40…1000 leaves 60, and a limit of 25 narrows the
    // window to 40…65.
    int64_t count = std::max(std::min(end, length), start) - start;
    if (maxChars && *maxChars >= 1)
        count = std::min(count, *maxChars);
    const int64_t windowEnd = start + count;
    // Measured against the whole source, not the requested range, so a window of 10…20 in 100
    // units counts as truncated and names 20 as the next start.
    const bool truncated = windowEnd < length;
    // A boundary inside a surrogate pair leaves a lone surrogate, which becomes U+FFFD.
    return {
        unicode::fromUTF16(std::u16string_view(units).substr(static_cast<size_t>(start), static_cast<size_t>(count))),
        WorkspaceHTMLSourceWindow {
            .start = start,
            .end = windowEnd,
            .totalLength = length,
            .truncated = truncated,
            .nextStart = truncated ? std::optional<int64_t>(windowEnd) : std::nullopt,
        },
    };
}

} // namespace tolvin
