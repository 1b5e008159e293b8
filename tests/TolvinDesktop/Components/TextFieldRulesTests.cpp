// Title and note heights and the clamping of text ranges.
#include "ComponentsTestSupport.hpp"

#include "Model/Components/RichTextStyle.hpp"
#include "Model/Kit/TextRange.hpp"

#include <cmath>
#include <limits>
#include <string>

namespace tolvin::desktop {
namespace {

using testing::ProjectFontsTest;

// Checks how text ranges are forced into a text's bounds and how tall titles and notes measure for
// a given width. The range test is a plain table. The height tests use a fixture that points
// fontconfig at the project's fonts, and they mostly compare multiples of one measured line, so
// they state how lines add up without fixing the font's own height.
TEST(ToolbarKitTextRange, RangesAreClampedIntoTheText)
{
    // The location is limited first, then the length to what remains: { 3, 10 } in 5 becomes { 3,
    // 2 }. notFound turns into an empty range at the end whatever its length. With the largest
    // length, location + length would wrap round to 0, so the limit has to come from 5 - 1 = 4.
    const struct {
        TextRange range;
        size_t bound;
        TextRange expected;
    } cases[] = {
        { { TextRange::notFound, 0 }, 5, { 5, 0 } },
        { { TextRange::notFound, 7 }, 5, { 5, 0 } },
        { { 0, 2 }, 5, { 0, 2 } },
        { { 3, 10 }, 5, { 3, 2 } },
        { { 9, 1 }, 5, { 5, 0 } },
        { { 1, std::numeric_limits<size_t>::max() }, 5, { 1, 4 } },
        { { 5, 0 }, 5, { 5, 0 } },
        { { 2, 2 }, 0, { 0, 0 } },
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(clampedTextRange(testCase.range, testCase.bound), testCase.expected)
            << testCase.range.location << ", " << testCase.range.length << " in " << testCase.bound;
    }
}

class ToolbarKitTextHeight : public ProjectFontsTest { };

TEST_F(ToolbarKitTextHeight, NoWidthNoTextOrNaNMeasureTheEmptyHeight)
{
    const RichTextStyle& note = RichTextStyle::note();
    const RichTextStyle& title = RichTextStyle::title();
    // NaN is listed because every ordering comparison with it is false, so a plain test for width
    // <= 0 would let it through to the layout.
    for (const double width : { 0.0, -10.0, std::nan("") }) {
        EXPECT_EQ(note.measuredHeight("A note\nwith lines", width), 20) << width;
        EXPECT_EQ(title.measuredHeight("A title", width), 29) << width;
    }
    EXPECT_EQ(note.measuredHeight("", 300), 20);
    EXPECT_EQ(title.measuredHeight("", 300), 29);
    // Without a usable width the first height is the minimum even though there is text; with one
    // it equals the measured height.
    EXPECT_EQ(note.initialHeight("Some text", std::nullopt), 20);
    EXPECT_EQ(title.initialHeight("Some text", 0.0), 29);
    EXPECT_EQ(note.initialHeight("Some text", 300.0), note.measuredHeight("Some text", 300));
}

TEST_F(ToolbarKitTextHeight, LinesAddUpInWholePixelsAndWrapAtTheWidth)
{
    const RichTextStyle& note = RichTextStyle::note();
    EXPECT_EQ(note.lineSpacingPixels(), 4) << "GTK spaces lines in whole pixels";
    EXPECT_EQ(note.kernPangoUnits(), -430);

    // One measured line serves as the unit below. Heights are whole pixels, so the multiples can
    // be compared exactly.
    const double oneLine = note.measuredHeight("One", 300);
    EXPECT_GE(oneLine, 20);
    EXPECT_EQ(oneLine, std::floor(oneLine));
    // Every line break starts a line, an empty last one included.
    EXPECT_EQ(note.measuredHeight("One\nTwo\nThree", 300), 3 * oneLine);
    // "\r\n" counts as one break, and a lone "\r" and the paragraph separator as one each: three
    // breaks, four lines.
    EXPECT_EQ(note.measuredHeight("One\r\nTwo\rThree\u2029Four", 300), 4 * oneLine);
    EXPECT_EQ(note.measuredHeight("One\n", 300), 2 * oneLine);
    EXPECT_EQ(note.measuredHeight("\n\n", 300), 3 * oneLine);

    // A long text wraps at narrower widths, and a word too long for a line breaks.
    const std::string sentence = "The quick brown fox jumps over the lazy dog and keeps on running through the field";
    EXPECT_EQ(note.measuredHeight(sentence, 5000), oneLine);
    EXPECT_GT(note.measuredHeight(sentence, 200), 2 * oneLine);
    EXPECT_GT(note.measuredHeight(sentence, 100), note.measuredHeight(sentence, 200));
    EXPECT_GT(note.measuredHeight(std::string(80, 'W'), 100), 2 * oneLine);
    // A width between 0 and 1 is raised to 1 and the text still wraps, unlike width 0, which gives
    // the empty height.
    EXPECT_EQ(note.measuredHeight(sentence, 0.5), note.measuredHeight(sentence, 1)) << "at least one pixel wide";
    EXPECT_EQ(note.measuredHeight(sentence, std::numeric_limits<double>::infinity()), oneLine);

    // Invalid UTF-8 measures as replacement characters.
    EXPECT_EQ(note.measuredHeight("a\xff\xfe" "b", 300), oneLine);
}

TEST_F(ToolbarKitTextHeight, TheTitleLineTakesTheFontsLineHeightWhenItPassesTwentyNine)
{
    const RichTextStyle& title = RichTextStyle::title();
    const double lineHeight = RichTextStyle::lineHeight(title.font);
    // Spacing only tops the line up to 29: a font line of 25 would get 4, and one of 31 would get
    // 0 and stay 31. That is why one line is checked as at least 29, while the minimum height
    // stays 29.
    EXPECT_EQ(title.lineSpacing, std::max(0.0, 29 - lineHeight));
    EXPECT_EQ(title.font.weight, 600);
    const double oneLine = title.measuredHeight("Title", 400);
    EXPECT_GE(oneLine, 29);
    EXPECT_EQ(title.measuredHeight("Title\nSecond", 400), 2 * oneLine);
    EXPECT_EQ(title.minHeight("anything"), 29);
}

} // namespace
} // namespace tolvin::desktop
