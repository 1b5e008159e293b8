// List markers: which units are the marker, which are hidden, and the content indent.
#include "MarkdownTestSupport.hpp"

#include "Model/Kit/FontService.hpp"
#include "Model/Markdown/MarkdownStylerAppearance.hpp"
#include "Model/Utilities/MarkdownListLayout.hpp"
#include "Platform/Unicode.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace tolvin::desktop {
namespace {

using MarkdownStylingListLayout = testing::MarkdownStylingTest;
using Layout = MarkdownListLayout::MarkerLayout;

// The text is converted to UTF-16 and passed as one whole line, so the ranges in these tests count
// UTF-16 units, not bytes. An empty result means the text has no list marker.
std::optional<Layout> layoutOf(std::string_view text)
{
    const std::u16string source = unicode::toUTF16(text);
    return MarkdownListLayout::markerLayout(source, { 0, source.size() }, MarkdownStylerAppearance::listMarkerFont(), { 18 });
}

TEST_F(MarkdownStylingListLayout, SplitsMarkersFromTheirWhiteSpace)
{
    struct Case {
        const char* text;
        TextRange marker;
        TextRange styled;
        std::optional<TextRange> leading;
        std::optional<TextRange> trailing;
    };
    // The styled range is the marker plus the one space shown after it, and white space beyond
    // that goes to the trailing range. In "-   " the marker is unit 0, the styled range covers
    // units 0 and 1, and units 2 and 3 trail.
    const Case cases[] = {
        { "- ", { 0, 1 }, { 0, 2 }, {}, {} },
        { "   * ", { 3, 1 }, { 3, 2 }, TextRange { 0, 3 }, {} },
        { "-   ", { 0, 1 }, { 0, 2 }, {}, TextRange { 2, 2 } },
        { "-\t", { 0, 1 }, { 0, 1 }, {}, TextRange { 1, 1 } }, // a tab is hidden, not shown
        { "12. ", { 0, 3 }, { 0, 4 }, {}, {} },
        { "3) ", { 0, 2 }, { 0, 3 }, {}, {} },
        { "+", { 0, 1 }, { 0, 1 }, {}, {} },
        { "-\u00A0x", { 0, 1 }, { 0, 2 }, {}, {} }, // a no-break space is the shown space
        { "- [ ] ", { 0, 1 }, { 0, 2 }, {}, {} }, // the task box is left alone
    };
    for (const Case& c : cases) {
        const auto layout = layoutOf(c.text);
        // Stops the test here, because the checks below dereference the optional.
        ASSERT_TRUE(layout) << c.text;
        EXPECT_EQ(layout->markerRange, c.marker) << c.text;
        EXPECT_EQ(layout->styledMarkerRange, c.styled) << c.text;
        EXPECT_EQ(layout->leadingWhitespaceRange, c.leading) << c.text;
        EXPECT_EQ(layout->trailingWhitespaceRange, c.trailing) << c.text;
        EXPECT_GE(layout->contentIndent, 18) << c.text;
    }
    // Digits need a delimiter straight after them, and letters do not number an item. The emoji is
    // a surrogate pair, so it takes two UTF-16 units.
    for (const char* text : { "12", "1a.", "a.", "   ", "", "\U0001F600 x" })
        EXPECT_FALSE(layoutOf(text)) << text;
}

TEST_F(MarkdownStylingListLayout, IndentsByTheMeasuredMarker)
{
    const TextFont font = MarkdownStylerAppearance::listMarkerFont();
    const double wide = std::ceil(FontService::shared().textWidth("1000. ", font));
    // If the marker were not wider than 18, the minimum indent would decide the result and the
    // next check would say nothing about measuring.
    ASSERT_GT(wide, 18);
    EXPECT_EQ(layoutOf("1000. ")->contentIndent, wide);
    // A short marker falls back to the minimum of 18; taking the larger value keeps the check
    // valid for any font width.
    EXPECT_EQ(layoutOf("- ")->contentIndent, std::max(std::ceil(FontService::shared().textWidth("- ", font)), 18.0));
}

} // namespace
} // namespace tolvin::desktop
