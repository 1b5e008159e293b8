/*
 * Places a line and column in the text in three steps: to a byte index through the table of line
 * starts, down to a character boundary, then to a UTF-16 offset through the offset index. The
 * constructor builds these tables and the const lookups only read them. A node's position is first
 * made half-open, and widened for a code span, before it goes the same way.
 */
#include "Model/Utilities/MarkdownSourceRangeMapper.hpp"

#include "Model/Markdown/MarkdownDocument.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <cstring>

namespace tolvin::desktop {

namespace {

// The list holds 0 even for an empty text, so the lookups can take its size minus one as the last
// line. "a\nb\n" gives 0, 2 and 4: a final line feed opens an empty last line.
std::vector<size_t> lineStarts(std::string_view text)
{
    std::vector<size_t> starts { 0 };
    for (const char* found = static_cast<const char*>(std::memchr(text.data(), '\n', text.size())); found;) {
        const size_t next = static_cast<size_t>(found - text.data()) + 1;
        starts.push_back(next);
        found = static_cast<const char*>(std::memchr(text.data() + next, '\n', text.size() - next));
    }
    return starts;
}

} // namespace

// Members are initialised in the order of their declaration, so m_text must stay declared before
// the other three, which are built from it.
MarkdownSourceRangeMapper::MarkdownSourceRangeMapper(std::string text)
    : m_text(std::make_unique<const std::string>(std::move(text)))
    , m_nsText(unicode::toUTF16(*m_text))
    , m_lineStarts(lineStarts(*m_text))
    , m_offsets(*m_text)
{
}

size_t MarkdownSourceRangeMapper::rawByteIndex(SourceLocation location) const
{
    const auto lastLine = static_cast<int64_t>(m_lineStarts.size()) - 1;
    const int64_t line = std::clamp<int64_t>(location.line - 1, 0, lastLine);
    const size_t lineStart = m_lineStarts[static_cast<size_t>(line)];
    const auto offset = static_cast<uint64_t>(std::max<int64_t>(location.column - 1, 0));
    return static_cast<size_t>(std::min<uint64_t>(lineStart + offset, m_text->size()));
}

std::optional<size_t> MarkdownSourceRangeMapper::stringIndex(SourceLocation location) const
{
    const auto lastLine = static_cast<int64_t>(m_lineStarts.size()) - 1;
    const size_t lineStart = m_lineStarts[static_cast<size_t>(std::clamp<int64_t>(location.line - 1, 0, lastLine))];
    // In "é", column 2 is byte 1, inside the character, and is rounded to byte 0. The walk ends at
    // the line's start, so rounding never lands on an earlier line.
    for (size_t index = rawByteIndex(location); index > lineStart; --index) {
        if (m_offsets.isCharacterBoundary(index))
            return index;
    }
    if (m_offsets.isCharacterBoundary(lineStart))
        return lineStart;
    return std::nullopt;
}

std::optional<TextRange> MarkdownSourceRangeMapper::nsRange(const std::optional<SourceRange>& range) const
{
    if (!range)
        return std::nullopt;
    const auto start = stringIndex(range->start);
    const auto end = stringIndex(range->end);
    if (!start || !end || *end < *start)
        return std::nullopt;
    const size_t location = m_offsets.utf16Offset(*start);
    return TextRange { location, m_offsets.utf16Offset(*end) - location };
}

int64_t MarkdownSourceRangeMapper::backtickRunLength(const SourceRange& content) const
{
    const std::string& text = *m_text;
    int64_t before = 0;
    for (size_t index = rawByteIndex(content.start); index > 0 && text[index - 1] == '`'; --index)
        ++before;
    // The closing run is as long as the opening one, so a shorter run right after the
    // content means the run before it began with an escaped backtick. Where the end lies
    // elsewhere (cmark's end column of a span over several lines), only the opening run
    // tells.
    int64_t after = 0;
    for (size_t index = rawByteIndex(content.end); index < text.size() && text[index] == '`'; ++index)
        ++after;
    // In \``a` two backticks stand before the content and one after it, so the run is 1. With none
    // after it, the count before it stands.
    return after > 0 && after < before ? after : before;
}

std::optional<MarkdownSourceRangeMapper::SourceRange> MarkdownSourceRangeMapper::sourceRange(const MarkdownNode& node) const
{
    SourceRange range { { node.startLine(), node.startColumn() }, { node.endLine(), node.endColumn() + 1 } };
    if (range.start.line < 1 || range.start.column < 1 || range.end.line < 1 || range.end.column < 1)
        return std::nullopt;
    if (std::make_pair(range.end.line, range.end.column) < std::make_pair(range.start.line, range.start.column))
        return std::nullopt;
    if (node.kind() == MarkdownNodeKind::code) {
        const int64_t backticks = backtickRunLength(range);
        // For ``x`` the content is columns 3 to 4 (half-open) and the run 2, which gives 1 to 6.
        // The start is held at column 1 or above.
        range.start.column -= std::min(backticks, range.start.column - 1);
        range.end.column += backticks;
    }
    return range;
}

} // namespace tolvin::desktop
