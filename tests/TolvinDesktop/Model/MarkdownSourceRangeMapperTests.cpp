// cmark's positions (line, UTF-8 column) as UTF-16 ranges: clamping, columns that run on
// past their line, rounding down to a character, and the nodes' own ranges.
#include "Model/Markdown/MarkdownDocument.hpp"
#include "Model/Utilities/MarkdownSourceRangeMapper.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace tolvin::desktop {
namespace {

using Mapper = MarkdownSourceRangeMapper;

// The UTF-16 offset a single location maps to (as an empty range), or -1.
int64_t offsetOf(const Mapper& mapper, int64_t line, int64_t column)
{
    const auto range = mapper.nsRange(Mapper::SourceRange { { line, column }, { line, column } });
    return range ? static_cast<int64_t>(range->location) : -1;
}

TEST(MarkdownStylingRangeMapper, MapsLocationsOfTwoLinesOfTwoLetters)
{
    const Mapper mapper("ab\ncd");
    EXPECT_EQ(mapper.lineStartUTF8Indices(), (std::vector<size_t> { 0, 3 }));
    struct Case {
        int64_t line;
        int64_t column;
        int64_t offset;
    };
    const Case cases[] = {
        { 1, 1, 0 }, { 2, 1, 3 }, { 2, 3, 5 }, // the end of the text
        { 3, 1, 3 }, // a line past the end is the last line
        { 1, 0, 0 }, { 0, 0, 0 }, //
        { 1, 5, 4 }, // a column runs on into the next line
        { 2, 40, 5 }, // and stops at the end of the text
    };
    for (const Case& c : cases)
        EXPECT_EQ(offsetOf(mapper, c.line, c.column), c.offset) << c.line << ":" << c.column;
}

TEST(MarkdownStylingRangeMapper, RoundsDownToCharactersAndCountsUTF16)
{
    // An accented first letter (two bytes): its second byte rounds down to its start.
    EXPECT_EQ(offsetOf(Mapper("\u00E9b"), 1, 2), 0);
    // So does a letter with a combining mark, one character of two code points.
    EXPECT_EQ(offsetOf(Mapper("e\u0301x"), 1, 2), 0);
    EXPECT_EQ(offsetOf(Mapper("e\u0301x"), 1, 4), 2);

    EXPECT_EQ(Mapper("abc").nsRange(Mapper::SourceRange { { 1, 1 }, { 1, 3 } }), (TextRange { 0, 2 }));
    EXPECT_EQ(Mapper("abc").nsRange(Mapper::SourceRange { { 1, 3 }, { 1, 1 } }), std::nullopt);
    EXPECT_EQ(Mapper("abc").nsRange(std::nullopt), std::nullopt);
    // A letter, an emoji outside the basic plane (four bytes, two UTF-16 units), a letter.
    EXPECT_EQ(Mapper("a\U0001F600b").nsRange(Mapper::SourceRange { { 1, 2 }, { 1, 6 } }), (TextRange { 1, 2 }));
    // A column inside the emoji rounds down to its first unit, never between its halves.
    EXPECT_EQ(offsetOf(Mapper("a\U0001F600b"), 1, 4), 1);

    // A text ending in a line feed: its last line starts (and ends) at the end.
    const Mapper trailing("ab\n");
    EXPECT_EQ(trailing.lineStartUTF8Indices().back(), 3u);
    EXPECT_EQ(offsetOf(trailing, 2, 1), 3);
    EXPECT_EQ(offsetOf(trailing, 2, 7), 3);
}

// The range of the first node of a kind, in document order.
std::optional<TextRange> rangeOfFirst(const std::string& text, MarkdownNodeKind kind)
{
    const Mapper mapper(text);
    const MarkdownDocument document = MarkdownDocument::parse(text);
    std::optional<TextRange> found;
    std::function<bool(MarkdownNode)> visit = [&](MarkdownNode node) {
        if (node.kind() == kind) {
            found = mapper.nsRange(node);
            return true;
        }
        for (const MarkdownNode child : node.children()) {
            if (visit(child))
                return true;
        }
        return false;
    };
    visit(document.root());
    return found;
}

TEST(MarkdownStylingRangeMapper, GivesNodesTheirSourceWithCodeSpanBackticks)
{
    EXPECT_EQ(rangeOfFirst("Some **bold** text", MarkdownNodeKind::strong), (TextRange { 5, 8 }));
    // cmark gives a code span's content only: the backtick runs are read back from the text.
    EXPECT_EQ(rangeOfFirst("x `code` y", MarkdownNodeKind::code), (TextRange { 2, 6 }));
    EXPECT_EQ(rangeOfFirst("x `` a ` b `` y", MarkdownNodeKind::code), (TextRange { 2, 11 }));
    // An escaped backtick before the span is no part of it.
    EXPECT_EQ(rangeOfFirst("\\``c` z", MarkdownNodeKind::code), (TextRange { 2, 3 }));
    // Across two lines the end is cmark's own column, counted on the last line.
    EXPECT_EQ(rangeOfFirst("ab `long\nover` end", MarkdownNodeKind::code), (TextRange { 3, 11 }));
    // A task item is a list item like any other.
    EXPECT_EQ(rangeOfFirst("- [x] done", MarkdownNodeKind::item), (TextRange { 0, 10 }));
}

} // namespace
} // namespace tolvin::desktop
