// Turns cmark-gfm's source positions in one text (lines and columns from 1, columns
// counting UTF-8 bytes) into text ranges in UTF-16 code units. Indexes where each line
// starts once; each lookup is then a list access and a walk over the column.
#pragma once

#include "Model/Kit/TextOffsetIndex.hpp"
#include "Model/Kit/TextRange.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin::desktop {

class MarkdownNode;

class MarkdownSourceRangeMapper {
public:
    struct SourceLocation {
        int64_t line = 0;
        int64_t column = 0;

        bool operator==(const SourceLocation&) const = default;
    };

    // Half-open: `end` is the position after the node's last byte.
    struct SourceRange {
        SourceLocation start;
        SourceLocation end;

        bool operator==(const SourceRange&) const = default;
    };

    // `text` must be well-formed UTF-8. Only the line feed ends a line here: texts with
    // Windows line ends should have them turned into line feeds first.
    explicit MarkdownSourceRangeMapper(std::string text);

    const std::string& text() const { return *m_text; }
    // The same text in UTF-16, for callers that slice it with the ranges given here.
    const std::u16string& nsText() const { return m_nsText; }
    // Where each line starts, in bytes: the text's start, then the byte after each line feed.
    const std::vector<size_t>& lineStartUTF8Indices() const { return m_lineStarts; }
    const TextOffsetIndex& offsets() const { return m_offsets; }

    // The UTF-16 range between two locations, each rounded down to the start of the
    // character it points into. Absent for no range, a location that cannot be placed or
    // an end before the start. Line numbers past the end mean the last line; a column
    // runs on past its line's end into the lines that follow, up to the end of the text.
    std::optional<TextRange> nsRange(const std::optional<SourceRange>& range) const;

    // A node's range: its start, and the position after its end column. A code span's
    // range is widened by its backtick run on both sides, so that it covers the backticks
    // (cmark gives the span's content only, and no count: it is read back from the text
    // before the content, and after it where that run is shorter).
    // Absent when the node has no usable position.
    std::optional<SourceRange> sourceRange(const MarkdownNode& node) const;
    std::optional<TextRange> nsRange(const MarkdownNode& node) const { return nsRange(sourceRange(node)); }

private:
    // The byte a location points at, clamped to its line (a line past the end is the last)
    // and to the end of the text, before rounding to a character.
    size_t rawByteIndex(SourceLocation location) const;
    std::optional<size_t> stringIndex(SourceLocation location) const;
    // The length of a code span's backtick runs, around its content's range.
    int64_t backtickRunLength(const SourceRange& content) const;

    // Held apart so that the index's view of it survives moves.
    std::unique_ptr<const std::string> m_text;
    std::u16string m_nsText;
    std::vector<size_t> m_lineStarts;
    TextOffsetIndex m_offsets;
};

} // namespace tolvin::desktop
