// Table typography from a base font and the editor's scale, and the font service it
// measures with (on the project's Noto fonts: the tests hold the formulas, not the fonts'
// own numbers).
#include "MarkdownTestSupport.hpp"

#include "Model/Kit/FontService.hpp"
#include "Model/Markdown/MarkdownTableMetrics.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace tolvin::desktop {
namespace {

using MarkdownStylingFonts = testing::MarkdownStylingTest;
using MarkdownStylingMetrics = testing::MarkdownStylingTest;

TEST_F(MarkdownStylingFonts, ResolvesTheConfiguredNamesAndMeasures)
{
    const FontService& fonts = FontService::shared();
    for (const char* known : { "RobotoSerif-Regular", "Georgia", "Menlo", "Helvetica", "Noto Sans", "Noto Serif", "system-ui", "ui-monospace" })
        EXPECT_TRUE(fonts.hasFont(known)) << known;
    for (const char* unknown : { "No Such Font", "", "Noto Sans, Georgia" })
        EXPECT_FALSE(fonts.hasFont(unknown)) << unknown;

    EXPECT_EQ(fonts.resolvedFamily(TextFont::system(16)), "Noto Sans");
    EXPECT_EQ(fonts.resolvedFamily(TextFont::monospaced(13)), "Noto Sans Mono");
    EXPECT_EQ(fonts.resolvedFamily(TextFont::named("RobotoSerif-Regular", 28)), "Noto Serif");
    EXPECT_TRUE(fonts.hasItalicFace(TextFont::system(16)));
    EXPECT_FALSE(fonts.hasItalicFace(TextFont::monospaced(16))) << "Noto Sans Mono has no italic";

    // Absolute sizes: metrics and widths scale with the size, one point being one pixel.
    const FontMetrics small = fonts.metrics(TextFont::system(10));
    const FontMetrics large = fonts.metrics(TextFont::system(20));
    EXPECT_GT(small.ascent, 5);
    EXPECT_GT(small.descent, 1);
    EXPECT_NEAR(large.lineHeight(), 2 * small.lineHeight(), 0.05);
    const double width = fonts.textWidth("- ", TextFont::monospaced(16, TextFont::medium));
    EXPECT_NEAR(fonts.textWidth("xy", TextFont::monospaced(16, TextFont::medium)), width, 0.01) << "two cells of a monospaced face";
    EXPECT_GT(width, 8);
}

TEST_F(MarkdownStylingMetrics, FollowsTheFormulasOnTheBaseFont)
{
    const TextFont base = TextFont::system(13);
    const MarkdownTableTypography typography = MarkdownTableMetrics::typography(base, 1, false);
    EXPECT_EQ(typography.bodyFont, base);
    EXPECT_EQ(typography.headerFont.weight, TextFont::bold);
    EXPECT_EQ(typography.cellVerticalPadding, 4);
    EXPECT_EQ(typography.controlButtonHeight, 22);
    EXPECT_EQ(typography.cellHorizontalPadding, 8);
    EXPECT_EQ(typography.separatorRowHeight, 1);
    EXPECT_EQ(typography.controlsRowHeight, 0);
    const double lineHeight = FontService::shared().metrics(base).lineHeight();
    EXPECT_EQ(typography.bodyRowHeight, std::max(8 + std::ceil(lineHeight), 28.0));
    EXPECT_EQ(typography.headerRowHeight, std::max(8 + std::ceil(FontService::shared().metrics(typography.headerFont).lineHeight()), 28.0));
    // Row heights never fall below 28, whatever the font.
    EXPECT_EQ(MarkdownTableMetrics::typography(TextFont::system(6), 1, false).bodyRowHeight, 28);

    // Scales: 20 is lowered to 12 (156 points), 0.1 raised to 0.3 (3.9, raised to 6);
    // 300 points are lowered to 240.
    EXPECT_EQ(MarkdownTableMetrics::typography(base, 20, false).bodyFont.size, 156);
    EXPECT_EQ(MarkdownTableMetrics::typography(base, 0.1, false).bodyFont.size, 6);
    EXPECT_EQ(MarkdownTableMetrics::typography(TextFont::system(30), 10, false).bodyFont.size, 240);

    const MarkdownTableTypography editable = MarkdownTableMetrics::typography(base, 1, true);
    EXPECT_EQ(editable.controlsRowHeight, std::max(32.0, 0.9 * editable.headerRowHeight));
    // Header row, two body rows and their two rules; the editable block adds its controls
    // row and the rule under it. A table without body rows still has one rule.
    EXPECT_EQ(MarkdownTableMetrics::estimatedHeight(2, typography, false), typography.headerRowHeight + 2 * typography.bodyRowHeight + 2);
    EXPECT_EQ(MarkdownTableMetrics::estimatedHeight(0, editable, true), editable.controlsRowHeight + 1 + editable.headerRowHeight + 1);
}

TEST_F(MarkdownStylingMetrics, ComparesWithinTolerancesAndWidensColumns)
{
    const MarkdownTableTypography typography = MarkdownTableMetrics::typography(TextFont::system(13), 1, false);
    MarkdownTableTypography nearby = typography;
    nearby.bodyRowHeight += 0.0005;
    EXPECT_EQ(nearby, typography);
    nearby.bodyFont.size = 13.01;
    EXPECT_NE(nearby, typography);

    // 5 characters: 90 points of text width, plus 8 on each side.
    EXPECT_EQ(MarkdownTableMetrics::intrinsicColumnWidths({ "abcde" }, {}, typography), std::vector<double> { 106 });
    // A 6-point body font: the factor is 0.55, so max(ceil(16 + 49.5), 49.5).
    const MarkdownTableTypography tiny = MarkdownTableMetrics::typography(TextFont::system(6), 1, false);
    EXPECT_EQ(MarkdownTableMetrics::intrinsicColumnWidths({ "abcde" }, { { "x" } }, tiny), std::vector<double> { 66 });
}

} // namespace
} // namespace tolvin::desktop
