// The parts of a node its children leave, and the link scanners behind hidden markers in
// text being edited.
#include "Model/Markdown/MarkdownMarkerScanning.hpp"
#include "Platform/Unicode.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tolvin::desktop {
namespace {

using Scanning = MarkdownMarkerScanning;
using ::testing::ElementsAre;

// The text with every unit a range covers replaced by "_".
std::string masked(std::string_view text, const std::vector<TextRange>& ranges)
{
    // Ranges count UTF-16 units, so masking happens in UTF-16. One "_" replaces one unit, which
    // keeps later offsets valid while several ranges are applied.
    std::u16string units = unicode::toUTF16(text);
    for (const TextRange& range : ranges) {
        for (size_t index = range.location; index < range.end() && index < units.size(); ++index)
            units[index] = u'_';
    }
    return unicode::fromUTF16(units);
}

TEST(MarkdownStylingMarkers, LeavesTheGapsBetweenChildren)
{
    // A range is a location and a length: the child covers 2 to 6 of the parent's 0 to 8, which
    // leaves 0 to 2 and 6 to 8.
    EXPECT_THAT(Scanning::markerRanges({ 0, 8 }, { { 2, 4 } }), ElementsAre(TextRange { 0, 2 }, TextRange { 6, 2 }));
    // Overlapping and touching children merge; children outside the parent are ignored.
    EXPECT_THAT(Scanning::markerRanges({ 0, 10 }, { { 5, 2 }, { 1, 2 }, { 3, 3 }, { 20, 4 } }), ElementsAre(TextRange { 0, 1 }, TextRange { 7, 3 }));
    EXPECT_THAT(Scanning::markerRanges({ 4, 3 }, {}), ElementsAre(TextRange { 4, 3 }));
    // An empty parent leaves nothing, even with a child at the same location.
    EXPECT_TRUE(Scanning::markerRanges({ 4, 0 }, { { 4, 1 } }).empty());

    const std::u16string source = u"ab\r\ncd\ne";
    // The CR LF takes units 2 and 3 and the second line feed is unit 6. Trimming drops them, while
    // the table lines below keep their line ends: 1 to 4 is "b" with its CR LF.
    EXPECT_THAT(Scanning::trimNewlineRanges({ 0, 8 }, source), ElementsAre(TextRange { 0, 2 }, TextRange { 4, 2 }, TextRange { 7, 1 }));
    EXPECT_THAT(Scanning::tableLineRanges({ 1, 6 }, source), ElementsAre(TextRange { 1, 3 }, TextRange { 4, 3 }));
    EXPECT_EQ(Scanning::paragraphRange(source, 3), (TextRange { 0, 4 })) << "the line feed of a CR LF";
}

TEST(MarkdownStylingMarkers, FindsLinkSyntaxWhileItIsTyped)
{
    // The same conversion feeds the scanner and the mask, so the offsets agree.
    const auto hidden = [](std::string_view text) { return masked(text, Scanning::markdownLinkMarkerRanges(unicode::toUTF16(text))); };
    EXPECT_EQ(hidden("\\[not a link]"), "\\[not a link]");
    EXPECT_EQ(hidden("![alt](pic.png)"), "__alt__________");
    EXPECT_EQ(hidden("see [a] now"), "see [a] now");
    EXPECT_EQ(hidden("[a]b"), "[a]b");
    EXPECT_EQ(hidden("open [ here"), "open _ here");
    // A destination that is still open is hidden up to the end of the text.
    EXPECT_EQ(hidden("[a](docs/intro"), "_a____________");
    EXPECT_EQ(hidden("text](docs/intro) more"), "text_____________ more");
    // The space means "two words" does not look like a destination, so just the brackets are
    // hidden. In the case above, "docs/intro" does look like one and is hidden too.
    EXPECT_EQ(hidden("text](two words) more"), "text__two words_ more");
    EXPECT_EQ(hidden("[label]docs/intro)"), "_label_docs/intro_");
    EXPECT_EQ(hidden("[ref][id] x"), "_ref__id_ x");
    EXPECT_EQ(hidden("[a]\n(b)"), "[a]\n(b)");

    // A scheme in any case is enough, even with a space later on; without one, the space rules the
    // text out.
    EXPECT_TRUE(Scanning::looksLikeInlineDestinationFragment(u"HTTPS://x y"));
    EXPECT_FALSE(Scanning::looksLikeInlineDestinationFragment(u"a b"));
    // An odd number of backslashes before a character escapes it. Three stand before this "*", but
    // two before the one below, where they pair up and leave it unescaped.
    EXPECT_TRUE(Scanning::isEscapedCharacter(4, u"a\\\\\\*"));
    EXPECT_FALSE(Scanning::isEscapedCharacter(2, u"\\\\*"));
}

TEST(MarkdownStylingMarkers, MatchesResidualDelimitersAndTags)
{
    const auto hidden = [](std::string_view text) { return masked(text, Scanning::residualMarkerMatches(unicode::toUTF16(text))); };
    EXPECT_EQ(hidden("**a** \\** __b__ ~~c~~ ``d``"), "__a__ \\** __b__ __c__ __d__");
    // Tag names match in either case, and a tag is hidden together with its attributes.
    EXPECT_EQ(hidden("<u>word</U> <span data-x=\"1\">s</span>"), "___word____ _________________s_______");
}

} // namespace
} // namespace tolvin::desktop
