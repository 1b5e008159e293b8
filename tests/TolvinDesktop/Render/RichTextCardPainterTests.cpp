// Text cards drawn off screen: goldens, the cut and expanded heights, the background, bad
// sizes, and the painted, measured and laid-out heights agreeing.
#include "Model/Markdown/MarkdownHead.hpp"
#include "Model/Markdown/MarkdownRenderedText.hpp"
#include "Model/Markdown/RichTextCardLayoutMeasurer.hpp"
#include "Render/Painters/CardPainter.hpp"
#include "Render/Painters/RichTextCardSnapshotRenderer.hpp"

#include "BitmapComparison.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace tolvin::desktop {
namespace {

using Renderer = RichTextCardSnapshotRenderer;

// The fixture keeps no state between tests: its helpers are static, and each test builds its own
// cards and reads back the bitmaps it renders.
class MarkdownRenderPainter : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite, because fontconfig reads this variable when
    // it loads its configuration. The final 1 replaces a value already in the environment, so the
    // goldens don't depend on the fonts of the machine.
    static void SetUpTestSuite() { setenv("FONTCONFIG_FILE", TOLVIN_DESKTOP_FONTS_CONF, 1); }

    static CardData card(const std::string& markdown)
    {
        CardCreationParameters parameters;
        parameters.richText = markdown;
        return CardData::create(CardKind::richText, "", parameters);
    }

    // The alpha of the pixel at a point.
    static int alphaAt(const SnapshotBitmap& bitmap, double scale, Point point)
    {
        // The scaled point is truncated to a pixel: at scale 2, y = 12.4 gives row 24. Nothing is
        // clamped here, so the caller must pass a point inside the bitmap.
        const int x = int(point.x * scale), y = int(point.y * scale);
        uint32_t pixel = 0;
        // Rows are found by stride rather than by width times 4, since a row may end in padding.
        // The copy reads the four bytes as one native 32-bit word, whose top byte is the alpha.
        std::memcpy(&pixel, bitmap.pixels() + size_t(y) * bitmap.stride() + size_t(x) * 4, 4);
        return int(pixel >> 24);
    }

    // Whether any pixel of the rows from `top` to `bottom` (points) is drawn.
    static bool rowsDrawn(const SnapshotBitmap& bitmap, double scale, double top, double bottom)
    {
        // The bottom row is excluded: 188 to 200 at scale 2 checks rows 376 to 399. The second
        // condition ends the scan at the last row of a shorter bitmap.
        for (int y = int(top * scale); y < int(bottom * scale) && y < bitmap.pixelHeight(); ++y) {
            for (int x = 0; x < bitmap.pixelWidth(); ++x) {
                // x and y are already pixels here, hence the scale of 1.
                if (alphaAt(bitmap, 1, { double(x), double(y) }) != 0)
                    return true;
            }
        }
        return false;
    }
};

TEST_F(MarkdownRenderPainter, CardsMatchTheirGoldens)
{
    const struct {
        const char* golden;
        std::string markdown;
    } cases[] = {
        { "text-card-headings.png", "# Title\n\nA paragraph with **bold**, *italic* and `code`.\n\n## Section\n\n### Smaller" },
        { "text-card-lists.png", "- first\n- second\n  - nested\n\n1. one\n2. two\n\n- [x] done\n- [ ] open" },
        { "text-card-table.png", "Before\n\n| Name | Value |\n|---|---:|\n| alpha | 1 |\n| beta | 22 |\n\nAfter" },
        { "text-card-empty.png", "\n<!--tolvin:blank-line:v1-->\n  \n" },
    };
    for (const auto& test : cases) {
        const auto snapshot = Renderer::renderSnapshotImage(card(test.markdown), { 300, 200 }, 2, false);
        // Must be an ASSERT, as the next lines dereference the snapshot; a failure ends the test
        // and skips the remaining cases.
        ASSERT_TRUE(snapshot) << test.golden;
        EXPECT_EQ(snapshot->image->pixelWidth(), 600);
        EXPECT_EQ(snapshot->image->pixelHeight(), 400);
        // The size stays in points while the bitmap is in pixels, twice as large at scale 2.
        EXPECT_EQ(snapshot->size, (Size { 300, 200 }));
        testing::expectMatchesGolden(*snapshot->image, test.golden);
    }
}

TEST_F(MarkdownRenderPainter, LongTextIsCutAtTheBottomPaddingOrExpandsTheImage)
{
    std::string markdown;
    // The blank line after each entry makes it a paragraph of its own; single line breaks would
    // let the lines flow together and shorten the text.
    for (int line = 0; line < 30; ++line)
        markdown += "Line " + std::to_string(line) + "\n\n";
    CardData longCard = card(markdown);
    // Without a background, a nonzero alpha can only come from the text, which is what rowsDrawn
    // relies on below.
    longCard.setRichTextBackgroundColor(std::nullopt);
    // 276 is the card's width of 300 less a padding of 12 on each side.
    const double needed = Renderer::measuredContentHeight(longCard, 276);
    ASSERT_GT(needed, 400);

    const auto cut = Renderer::renderSnapshotImage(longCard, { 300, 200 }, 2, false);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->size, (Size { 300, 200 }));
    EXPECT_TRUE(rowsDrawn(*cut->image, 2, 12, 188));
    EXPECT_FALSE(rowsDrawn(*cut->image, 2, 188, 200));
    EXPECT_FALSE(rowsDrawn(*cut->image, 2, 0, 12));

    const auto expanded = Renderer::renderSnapshotImage(longCard, { 300, 200 }, 2, true);
    ASSERT_TRUE(expanded);
    // The 24 is the top and bottom padding, added before rounding up to whole points.
    EXPECT_EQ(expanded->size, (Size { 300, std::ceil(needed + 24) }));
    EXPECT_EQ(expanded->image->pixelHeight(), int(std::ceil(std::ceil(needed + 24) * 2)));
}

// A note of megabytes is drawn from its head: what the card shows is what the whole text
// gives there, a reference link whose definition stands at the very end included; the head
// is cut at a line end, or at a whole character without one.
TEST_F(MarkdownRenderPainter, ALongNoteIsDrawnFromItsHeadWithTheReferencesOfTheRest)
{
    const std::string opening = "[Tolvin][site] begins the note.\n\n";
    std::string filler;
    // Each line carries the length so far, 0, then 15, then 31, so no two lines are alike.
    while (filler.size() < 3'000'000)
        filler += "Filler line " + std::to_string(filler.size()) + "\n\n";
    const std::string definition = "[site]: https://example.com\n";
    const auto drawn = [&](const std::string& markdown) {
        CardData note = card(markdown);
        auto image = Renderer::renderSnapshotImage(note, { 300, 200 }, 1, false);
        EXPECT_TRUE(image);
        return image ? image->image : nullptr;
    };
    const auto whole = drawn(opening + filler + definition);
    // The cut at 2000 may fall inside a line, so the blank line is needed: a link definition can't
    // interrupt a paragraph.
    const auto visible = drawn(opening + filler.substr(0, 2000) + "\n\n" + definition);
    const auto unresolved = drawn(opening + filler.substr(0, 2000));
    ASSERT_TRUE(whole && visible && unresolved);
    double mean = 0;
    EXPECT_EQ(testing::maximumChannelDifference(*whole, *visible, &mean), 0);
    // Guards the check above, which would also pass if the link were left unresolved in both
    // images.
    EXPECT_GT(testing::maximumChannelDifference(*whole, *unresolved, &mean), 0) << "the link is drawn as a link";

    const size_t bytes = Renderer::drawnTextBytes({ 276, 176 });
    EXPECT_LT(bytes, 64u * 1024) << "a card of 300 x 200 parses a few pages, not the note";
    const std::string head = MarkdownHead::drawnPart(opening + filler + definition, bytes);
    // The 2 counts the newlines that join the definition to the head.
    EXPECT_LE(head.size(), bytes + definition.size() + 2);
    EXPECT_TRUE(head.ends_with("\n\n" + definition));
    // The first 9 bytes end inside "three", so the cut goes back to just after the newline, at
    // byte 4.
    EXPECT_EQ(MarkdownHead::prefix("one\ntwo three", 9), "one\n");
    // Each é takes two bytes in UTF-8, so a limit of 3 would split the first one.
    EXPECT_EQ(MarkdownHead::prefix("ab\u00e9\u00e9", 3), "ab") << "never half a character";
    EXPECT_EQ(MarkdownHead::prefix("short", 9), "short");
}

TEST_F(MarkdownRenderPainter, BackgroundFillsARoundedCardAtItsOpacity)
{
    CardData tinted = card("x");
    tinted.setRichTextBackgroundColor(CodableColor { 0, 0, 1, 0.5 });
    const auto snapshot = Renderer::renderSnapshotImage(tinted, { 100, 100 }, 1, false);
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(alphaAt(*snapshot->image, 1, { 0, 0 }), 0);
    // Half of 255 is 127.5, hence 128 give or take 1. Both points lie in the padding, where the
    // letter can't affect the alpha, while the corner above falls outside the rounded shape.
    EXPECT_NEAR(alphaAt(*snapshot->image, 1, { 50, 95 }), 128, 1);
    EXPECT_NEAR(alphaAt(*snapshot->image, 1, { 2, 50 }), 128, 1);

    // New text cards are white; a card without a stored background is transparent.
    EXPECT_EQ(card("x").richTextBackgroundColor(), (CodableColor { 1, 1, 1, 1 }));
    tinted.setRichTextBackgroundColor(std::nullopt);
    const auto clear = Renderer::renderSnapshotImage(tinted, { 100, 100 }, 1, false);
    EXPECT_EQ(alphaAt(*clear->image, 1, { 50, 95 }), 0);
}

TEST_F(MarkdownRenderPainter, SizesAndScalesBelowTheirFloorsAreRaised)
{
    // NaN is a case of its own because it compares false with every number, and 1e-9 is positive
    // yet still below the floor.
    for (const double bad : { std::nan(""), -1.0, 0.0, 1e-9 }) {
        const auto snapshot = Renderer::renderSnapshotImage(card("Hello"), { bad, bad }, bad, false);
        ASSERT_TRUE(snapshot);
        EXPECT_EQ(snapshot->size, (Size { 1, 1 }));
        EXPECT_EQ(snapshot->image->pixelWidth(), 1);
    }
    // A huge size isn't lowered to fit: no image is returned.
    EXPECT_FALSE(Renderer::renderSnapshotImage(card("Hello"), { 1e9, 100 }, 1, false));
    EXPECT_GE(Renderer::measuredContentHeight(card("Hello"), std::nan("")), 1);
}

TEST_F(MarkdownRenderPainter, PainterMeasurerAndLayoutAgree)
{
    const std::string markdown = "# Notes\n\nSome text that wraps across a few lines at this width.\n\n| a | b |\n|---|---|\n| 1 | 2 |";
    const CardData text = card(markdown);
    const double content = Renderer::measuredContentHeight(text, 276);
    EXPECT_EQ(content, std::ceil(MarkdownRenderedText(MarkdownRenderState::forMarkdown(markdown, 1, std::nullopt, Renderer::defaultTextColor,
                                                        Renderer::defaultBackgroundColor, true, MarkdownRenderContext::snapshot),
                                     276)
                                     .measuredHeight()));
    // The minimum of 30 is below the content, so the content decides; in the next check 5000 is
    // above it and is returned unchanged.
    EXPECT_EQ(Renderer::measuredExpandedHeight(text, 300, 30), std::ceil(content + 24));
    EXPECT_EQ(Renderer::measuredExpandedHeight(text, 300, 5000), 5000);
    EXPECT_EQ(RichTextCardLayoutMeasurer::measuredCardHeight(text, 300, MarkdownRenderContext::snapshot, 30), std::ceil(content + 24));

    // An empty card is as tall as its placeholder line.
    const double empty = Renderer::measuredExpandedHeight(card(" "), 520, 30);
    EXPECT_GE(empty, 30);
    // Less the padding of 24, this leaves under 36 points for the placeholder.
    EXPECT_LT(empty, 60);

    // The registry draws text cards with this painter.
    const auto painted = CardPainterRegistry().render(CanvasCard(text, { 0, 0 }), { 300, 200 }, 1);
    // Same size and scale as the registry's render, so the two bitmaps can be compared pixel by
    // pixel.
    const auto rendered = Renderer::renderSnapshotImage(text, { 300, 200 }, 1, false);
    ASSERT_TRUE(painted && rendered);
    double mean = 0;
    EXPECT_EQ(testing::maximumChannelDifference(*painted, *rendered->image, &mean), 0);
}

} // namespace
} // namespace tolvin::desktop
