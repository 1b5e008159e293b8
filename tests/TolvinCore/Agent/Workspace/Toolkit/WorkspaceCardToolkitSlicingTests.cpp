// Item ranges, source windows and the message, line and source slices cut with them.
#include "Agent/Workspace/Toolkit/WorkspaceCardToolkit.hpp"

#include <gtest/gtest.h>

using namespace tolvin;
using Toolkit = WorkspaceCardToolkit;
using Range = WorkspaceCardRange;

namespace {

// Pins how ranges given by a caller are repaired and turned into slices. Item ranges for messages
// and lines count from 1 and include their end, and a reversed pair is swapped. Source windows
// count UTF-16 units from 0 and exclude their end, and a reversed pair gives an empty window. Each
// slice reports the range it really covers, so a caller can see what was clamped and where to go
// on.
constexpr auto none = std::nullopt;

TEST(WorkspaceCardToolkitSlicing, ClampRangeRepairsAndBounds)
{
    struct Case {
        int64_t total;
        std::optional<Range> range;
        std::optional<int64_t> maxCount;
        std::optional<Range> expected;
    };
    // The pair is put in order, clamped to 1 to total, and then shortened from the end by a
    // positive maxCount: 2 to 9 with a count of 5 becomes 2 to 6. A count of 0 or less is ignored,
    // and a total of 0 or less gives no range at all. In the rows at the integer limits, a plain
    // start + count - 1 would overflow, as with INT64_MAX - 1 and a count of 3.
    const Case cases[] = {
        { 10, none, none, Range { 1, 10 } },
        { 10, Range { 8, 3 }, none, Range { 3, 8 } },
        { 10, Range { 5, 2 }, none, Range { 2, 5 } },
        { 10, Range { 0, 0 }, none, Range { 1, 1 } },
        { 10, Range { 4, 0 }, none, Range { 1, 4 } },
        { 10, Range { 15, none }, none, Range { 10, 10 } },
        { 10, Range { 20, none }, none, Range { 10, 10 } },
        { 10, Range { -5, 20 }, none, Range { 1, 10 } },
        { 10, Range { none, 5 }, none, Range { 1, 5 } },
        { 10, Range { 2, 9 }, 5, Range { 2, 6 } },
        { 10, Range { 2, 9 }, 8, Range { 2, 9 } },
        { 10, Range { 2, 9 }, 0, Range { 2, 9 } },
        { 10, Range { 3, none }, 4, Range { 3, 6 } },
        { 10, Range { 9, none }, 4, Range { 9, 10 } },
        { 0, none, none, none },
        { -3, Range { 1, 2 }, none, none },
        // Numbers at the integer limits are clamped like any other.
        { 10, Range { INT64_MIN, INT64_MAX }, INT64_MAX, Range { 1, 10 } },
        { 10, Range { INT64_MAX, INT64_MIN }, INT64_MIN, Range { 1, 10 } },
        { INT64_MAX, Range { INT64_MAX - 1, none }, 3, Range { INT64_MAX - 1, INT64_MAX } },
        { INT64_MAX, Range { 1, none }, INT64_MAX, Range { 1, INT64_MAX } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "total " << c.total << " range " << (c.range ? c.range->toJSON().serialized() : "none"));
        EXPECT_EQ(Toolkit::clampRange(c.total, c.range, c.maxCount), c.expected);
    }
}

TEST(WorkspaceCardToolkitSlicing, IndicesOfARange)
{
    // One-based inclusive positions become zero-based indices, so 3 to 5 gives 2, 3 and 4.
    EXPECT_EQ(Toolkit::indices(Range { 3, 5 }), (std::vector<int64_t> { 2, 3, 4 }));
    EXPECT_EQ(Toolkit::indices(none), none);
    // An open end or a start below 1 is refused, not repaired; the range has to be clamped first.
    EXPECT_EQ(Toolkit::indices(Range { 1, none }), none);
    EXPECT_EQ(Toolkit::indices(Range { 0, 3 }), none);
}

TEST(WorkspaceCardToolkitSlicing, MessagesByRangeOrLastN)
{
    std::vector<WorkspaceChatMessage> messages;
    for (int i = 1; i <= 5; ++i)
        messages.push_back({ "user", std::to_string(i) });
    // Each message's text is its own number, so the joined string shows which messages were kept
    // and in what order.
    auto texts = [](const Toolkit::MessageSlice& slice) {
        std::string joined;
        for (const auto& message : slice.messages)
            joined += message.text;
        return joined;
    };
    struct Case {
        std::optional<WorkspaceCardChatOptions> options;
        const char* texts;
        Range range;
    };
    // A lastN larger than the list returns the whole list. A lastN of 0 leaves the message range
    // in force, while a positive one next to the range 4 to 99 narrows the result to message 5.
    const Case cases[] = {
        { none, "12345", { 1, 5 } },
        { WorkspaceCardChatOptions { .lastN = 2 }, "45", { 4, 5 } },
        { WorkspaceCardChatOptions { .lastN = 9 }, "12345", { 1, 5 } },
        { WorkspaceCardChatOptions { .lastN = INT64_MAX }, "12345", { 1, 5 } },
        { WorkspaceCardChatOptions { .messageRange = Range { 2, 3 }, .lastN = 0 }, "23", { 2, 3 } },
        { WorkspaceCardChatOptions { .messageRange = Range { 4, 99 } }, "45", { 4, 5 } },
        { WorkspaceCardChatOptions { .messageRange = Range { 4, 99 }, .lastN = 1 }, "5", { 5, 5 } },
    };
    for (const auto& c : cases) {
        const auto slice = Toolkit::sliceMessages(messages, c.options);
        EXPECT_EQ(texts(slice), c.texts);
        EXPECT_EQ(slice.range, c.range);
    }
    const auto empty = Toolkit::sliceMessages({}, WorkspaceCardChatOptions { .lastN = 3 });
    EXPECT_TRUE(empty.messages.empty());
    // No message means no range, since one-based inclusive numbers cannot express an empty one.
    EXPECT_EQ(empty.range, none);
}

TEST(WorkspaceCardToolkitSlicing, LinesCountEmptyOnes)
{
    const std::string text = "a\r\nb\n\nc";
    // Windows line breaks come out as plain "\n", even when no line is cut away.
    EXPECT_EQ(Toolkit::sliceLines(text, none).text, "a\nb\n\nc");
    EXPECT_EQ(Toolkit::sliceLines(text, none).range, (Range { 1, 4 }));
    const auto middle = Toolkit::sliceLines(text, WorkspaceCardRichTextOptions { .lineRange = Range { 2, 3 } });
    EXPECT_EQ(middle.text, "b\n");
    EXPECT_EQ(middle.range, (Range { 2, 3 }));
    const auto first = Toolkit::sliceLines(text, WorkspaceCardRichTextOptions { .maxLines = 1 });
    EXPECT_EQ(first.text, "a");
    EXPECT_EQ(first.range, (Range { 1, 1 }));
    // An empty text counts as one empty line, and a trailing break opens another, so "x" plus a
    // break has two lines.
    EXPECT_EQ(Toolkit::sliceLines("", none).range, (Range { 1, 1 }));
    EXPECT_EQ(Toolkit::sliceLines("x\n", none).range, (Range { 1, 2 }));
}

TEST(WorkspaceCardToolkitSlicing, SourceWindowsCountUTF16Units)
{
    const std::string source(100, 'x');
    struct Case {
        std::optional<Range> range;
        std::optional<int64_t> maxChars;
        WorkspaceHTMLSourceWindow window;
    };
    // A limit of 0 or less means no limit. The reversed pair 50 to 20 is not swapped as item
    // ranges are: it gives an empty window at 50, with the rest of the source still to come.
    const Case cases[] = {
        { none, 40, { 0, 40, 100, true, 40 } },
        { Range { 90, none }, 50, { 90, 100, 100, false, none } },
        { Range { 120, none }, none, { 100, 100, 100, false, none } },
        { Range { 50, 20 }, none, { 50, 50, 100, true, 50 } },
        { none, 0, { 0, 100, 100, false, none } },
        { none, -4, { 0, 100, 100, false, none } },
        { Range { -7, 10 }, none, { 0, 10, 100, true, 10 } },
        { Range { INT64_MIN, INT64_MAX }, INT64_MAX, { 0, 100, 100, false, none } },
        { Range { INT64_MAX, INT64_MIN }, none, { 100, 100, 100, false, none } },
    };
    for (const auto& c : cases) {
        const auto slice = Toolkit::sliceHTMLSource(source, c.range, c.maxChars);
        EXPECT_EQ(slice.window, c.window);
        // Bytes and UTF-16 units agree here only because the source is plain ASCII.
        EXPECT_EQ(static_cast<int64_t>(slice.text.size()), c.window.end - c.window.start);
    }

    const std::string emoji = "\U0001F600";
    // This character takes four bytes in UTF-8 but two UTF-16 units, and the total counts the
    // units.
    EXPECT_EQ(Toolkit::sliceHTMLSource(emoji, none, none).window.totalLength, 2);
    // The accented letter is unit 0, the emoji units 1 and 2, and "z" unit 3, so the window 1 to 3
    // holds exactly the emoji.
    EXPECT_EQ(Toolkit::sliceHTMLSource("é" + emoji + "z", Range { 1, 3 }, none).text, emoji);
    // A window through the middle of a surrogate pair keeps its numbers.
    const auto split = Toolkit::sliceHTMLSource(emoji + "z", none, 1);
    // The total of 3 is two units for the emoji and one for "z". The next window starts at 1,
    // inside the pair, so windows stay contiguous in number.
    EXPECT_EQ(split.window, (WorkspaceHTMLSourceWindow { 0, 1, 3, true, 1 }));

    const std::string html120(120, 'h');
    // The window would reach 150 but ends at the length of 120, so nothing remains. With a limit
    // of 10 it stops at 110 and says where to continue.
    EXPECT_EQ(Toolkit::sliceHTMLSource(html120, Range { 100, none }, 50).window, (WorkspaceHTMLSourceWindow { 100, 120, 120, false, none }));
    EXPECT_EQ(Toolkit::sliceHTMLSource(html120, Range { 100, none }, 10).window, (WorkspaceHTMLSourceWindow { 100, 110, 120, true, 110 }));
}

} // namespace
