// The colour-string grammar of the toolbar palette and the toolbar's computed colours.
#include "Model/Components/CardToolbarColorPalette.hpp"
#include "Model/Components/CardToolbarMetrics.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace tolvin::desktop {
namespace {

using Palette = CardToolbarColorPalette;

// Checks how the palette turns a colour string into channel values, into normalised hex text and
// into the set of cells it marks, then pins the palette's layout and the toolbar's toggle colours.
// The string tests are tables whose rows pass through expectColor or markedCells, with the input
// text streamed into each failure so that the failing row can be told from the others. Channels
// are compared within 1e-9 because most expected values are quotients such as 239 / 255.0.
void expectColor(const Rgba& actual, const Rgba& expected, const std::string& text)
{
    EXPECT_NEAR(actual.red, expected.red, 1e-9) << text;
    EXPECT_NEAR(actual.green, expected.green, 1e-9) << text;
    EXPECT_NEAR(actual.blue, expected.blue, 1e-9) << text;
    EXPECT_NEAR(actual.alpha, expected.alpha, 1e-9) << text;
}

// The names of the palette cells a colour string marks as current.
std::vector<std::string> markedCells(std::string_view colorString)
{
    std::vector<std::string> names;
    // Every entry is asked in palette order, so one string can mark no cell, one or several, and
    // an expected list must name its cells in that order: None comes before Black.
    for (const auto& entry : Palette::entries()) {
        if (Palette::isCurrentColor(entry.colorString, colorString))
            names.emplace_back(entry.name);
    }
    return names;
}

TEST(ToolbarKitColors, ParseColorReadsTheThreeFormsAndGivesGrayForAnythingElse)
{
    // Channels are fractions of 255. Hex ef is 239 and 44 is 68, so the hex rows and the rgb rows
    // can share this one value.
    const Rgba red { 239 / 255.0, 68 / 255.0, 68 / 255.0, 1 };
    // The row "#-12345" has the right length for a hex colour, so a length check alone would not
    // reject it: each of the six places must hold a hex digit.
    const struct {
        std::string text;
        Rgba expected;
    } cases[] = {
        { "rgb(239, 68, 68)", red },
        { "#ef4444", red },
        { "#EF4444", red },
        { "rgba(239, 68, 68, 0.5)", red.withAlpha(0.5) },
        { "rgba(239,68,68,0.5)", red.withAlpha(0.5) },
        { "transparent", { 0, 0, 0, 0 } },
        { "", { 0, 0, 0, 0 } },
        // Nothing is clamped; the fourth number is the opacity as it stands; a minus
        // sign only separates; later numbers are ignored.
        { "rgb(300, 12.7, 0)", { 300 / 255.0, 12.7 / 255.0, 0, 1 } },
        { "rgba(1, 2, 3, 4, 5)", { 1 / 255.0, 2 / 255.0, 3 / 255.0, 4 } },
        { "rgb(-5, 1, 2)", { 5 / 255.0, 1 / 255.0, 2 / 255.0, 1 } },
        // A piece with two points is dropped, so the next three numbers are read.
        { "rgb(1..2, 3, 4, 5)", { 3 / 255.0, 4 / 255.0, 5 / 255.0, 1 } },
        { "#FFF", Palette::standardGray },
        { "red", Palette::standardGray },
        { " #FFFFFF", Palette::standardGray },
        { "RGB(1, 2, 3)", Palette::standardGray },
        { "rgb(1, 2)", Palette::standardGray },
        { "#FFFFFFFF", Palette::standardGray },
        { "#GGGGGG", Palette::standardGray },
        { "#-12345", Palette::standardGray },
    };
    for (const auto& testCase : cases)
        expectColor(Palette::parseColor(testCase.text), testCase.expected, testCase.text);

    // Digits beyond a double's range read as infinity and never fail.
    EXPECT_TRUE(std::isinf(Palette::parseColor("rgb(" + std::string(400, '9') + ", 0, 0)").red));
}

TEST(ToolbarKitColors, NormalisedTextAndTheCellsAColourMarks)
{
    EXPECT_EQ(Palette::normalizeColorToHex("#ef4444"), "#EF4444");
    // Unlike parseColor, the hex form must fit two digits per channel: 300 is limited to 255 and
    // gives FF, and 12.7 is cut to 12 and gives 0C, where rounding would give 0D.
    EXPECT_EQ(Palette::normalizeColorToHex("rgb(300, 12.7, 0)"), "#FF0C00");
    EXPECT_EQ(Palette::normalizeColorToHex("rgba(1,2,3,0.5)"), "#010203");
    // Text that does not parse comes back in upper case and not as the hex of the fallback gray.
    EXPECT_EQ(Palette::normalizeColorToHex("rgb(1, 2)"), "RGB(1, 2)");
    EXPECT_EQ(Palette::normalizeColorToHex("red"), "RED");

    // Opacity does not stop a match: half-transparent red still marks Red. Spacing matters for
    // None but not for Black, as the two spellings of rgba with four zeros show. Strings that
    // parseColor turns into the fallback gray mark no cell.
    const struct {
        std::string colorString;
        std::vector<std::string> cells;
    } cases[] = {
        { "#ef4444", { "Red" } },
        { "rgb(239, 68, 68)", { "Red" } },
        { "rgba(239,68,68,0.5)", { "Red" } },
        { "rgb(300, 12.7, 0)", {} },
        { "", { "None" } },
        { "transparent", { "None" } },
        { "rgba(0, 0, 0, 0)", { "None", "Black" } },
        { "rgba(0,0,0,0)", { "Black" } },
        { "#FFF", {} },
        { "red", {} },
        { " #FFFFFF", {} },
        { "RGB(1, 2, 3)", {} },
        { "rgb(1, 2)", {} },
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(markedCells(testCase.colorString), testCase.cells) << testCase.colorString;
}

TEST(ToolbarKitColors, ThePaletteIsThirtySixCellsInTwelveColumns)
{
    const auto entries = Palette::entries();
    // An assertion that ends the test, because the checks below index up to entry 35 and would
    // read past the end of a shorter palette.
    ASSERT_EQ(entries.size(), 36u);
    EXPECT_EQ(entries[0].colorString, "transparent");
    EXPECT_EQ(entries[11].name, "Black");
    EXPECT_EQ(entries[12].name, "Red");
    // The third row holds the light variants of the second, in the same order.
    for (size_t column = 0; column < 12; ++column)
        EXPECT_EQ(std::string(entries[24 + column].name), std::string(entries[12 + column].name) + " Light");
    EXPECT_EQ(Palette::contentWidth, 313);
}

TEST(ToolbarKitColors, AnActiveToggleKeepsItsBackgroundWhenHovered)
{
    using Metrics = CardToolbarMetrics;
    // The active background is the ring colour at 12 % opacity. The first two expectations differ
    // only in the hover argument, so they show that the active state wins and that the hover fill
    // is left to inactive toggles.
    const Rgba activeBackground = Metrics::selectionRingColor.withAlpha(0.12);
    EXPECT_EQ(Metrics::toggleBackgroundColor(true, true), activeBackground);
    EXPECT_EQ(Metrics::toggleBackgroundColor(true, false), activeBackground);
    EXPECT_EQ(Metrics::toggleBackgroundColor(false, true), Metrics::hoverFill);
    EXPECT_EQ(Metrics::toggleBackgroundColor(false, false).alpha, 0);
    EXPECT_EQ(Metrics::toggleForegroundColor(true), Metrics::selectionRingColor);
    EXPECT_EQ(Metrics::toggleForegroundColor(false), Metrics::primaryForegroundColor);
}

} // namespace
} // namespace tolvin::desktop
