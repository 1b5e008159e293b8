// The paragraph stack that draws and measures styled text, and card heights measured
// with it.
#include "Model/Kit/GObjectPtr.hpp"
#include "Model/Kit/PangoFonts.hpp"
#include "Model/Kit/StyledTextLayout.hpp"
#include "Model/Markdown/MarkdownRenderedText.hpp"
#include "Model/Markdown/MarkdownTableMetrics.hpp"
#include "Model/Markdown/RichTextCardLayoutMeasurer.hpp"

#include "MarkdownTestSupport.hpp"

#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tolvin::desktop {
namespace {

// Fixture for paragraph tests that vary the style and keep one font and one run over the whole
// text, so differences in height come from the style, the text or the width.
class MarkdownRenderLayout : public testing::MarkdownStylingTest {
protected:
    // `text` in one 20-point font with `style` as its paragraph style.
    static StyledTextLayout layout(const std::string& text, TextParagraphStyle style, double width = 400)
    {
        const std::vector<TextAttributes> sets { { .font = TextFont::system(20), .paragraphStyle = style } };
        // The run's range counts the bytes of the UTF-8 text, and its second value is an index
        // into the attribute sets.
        const std::vector<TextRun> runs { { { 0, text.size() }, 0 } };
        return StyledTextLayout(text, runs, sets, width);
    }
};

TEST_F(MarkdownRenderLayout, LinesTakeTheirBoundedHeightsAndSpacing)
{
    // The natural line height depends on the installed font, so it is measured once and the later
    // checks build on it instead of on a fixed number.
    const double natural = layout("a", {}).height();
    EXPECT_GT(natural, 20);
    EXPECT_LT(natural, 40);

    EXPECT_DOUBLE_EQ(layout("a", { .minimumLineHeight = 50 }).height(), 50);
    // The maximum wins even over the glyphs' own height, so a 20-point letter gets a line of 5
    // points.
    EXPECT_DOUBLE_EQ(layout("a", { .maximumLineHeight = 5 }).height(), 5);
    // Both spacings are added even after the last line of the last paragraph: 4 + 10 = 14.
    EXPECT_DOUBLE_EQ(layout("a", { .lineSpacing = 4, .paragraphSpacing = 10 }).height(), natural + 14);
    // Two paragraphs, and a text ending with a line break has an empty last line.
    EXPECT_DOUBLE_EQ(layout("a\nb", { .paragraphSpacing = 10 }).height(), 2 * (natural + 10));
    EXPECT_DOUBLE_EQ(layout("a\n", {}).height(), 2 * natural);
    // Empty text has no line at all, whereas the lone line break above makes two.
    EXPECT_EQ(layout("", {}).height(), 0);

    // Wrapping at a narrow width, and widths that are no width.
    const std::string words = "several words that wrap";
    EXPECT_GT(layout(words, {}, 40).height(), 2 * natural);
    // NaN has to wrap at least as tightly as a width of 40, so it must not be taken as unlimited
    // width. A negative width becomes 1.
    EXPECT_GE(layout(words, {}, std::nan("")).height(), layout(words, {}, 40).height());
    EXPECT_EQ(layout(words, {}, -5).width(), 1);
}

TEST_F(MarkdownRenderLayout, LineRectanglesFollowTheParagraphs)
{
    const StyledTextLayout text = layout("first\nsecond\nthird", { .lineSpacing = 2, .minimumLineHeight = 30 });
    // Each paragraph is one line of 30 plus 2 of spacing, so they start at 0, 32 and 64. The
    // rectangle spans the layout's full width, not just the glyphs.
    EXPECT_EQ(text.lineRectangle({ 0, 5 }), (Rect { 0, 0, 400, 32 }));
    EXPECT_EQ(text.lineRectangle({ 6, 6 }), (Rect { 0, 32, 400, 32 }));
    // Bytes 6 to 18 touch the second and third paragraphs, and the result is the union of both
    // lines, 2 × 32 = 64 high.
    EXPECT_EQ(text.lineRectangle({ 6, 12 }), (Rect { 0, 32, 400, 64 }));
    EXPECT_TRUE(text.lineRectangle({ 100, 1 }).isNull());

    // A layout limit keeps the paragraphs up to the first that reaches it.
    const std::vector<TextAttributes> sets { { .font = TextFont::system(20), .paragraphStyle = TextParagraphStyle { .minimumLineHeight = 30 } } };
    const std::vector<TextRun> runs { { { 0, 17 }, 0 } };
    // The last argument is the height limit. The first paragraph ends at 30, below 45; the second
    // ends at 60 and reaches it, so it is kept whole and the third is dropped.
    const StyledTextLayout cut("first\nsecond\nthird", runs, sets, 400, 45);
    EXPECT_EQ(cut.height(), 60);
    EXPECT_EQ(cut.lineRectangle({ 6, 6 }), (Rect { 0, 30, 400, 30 }));
    EXPECT_TRUE(cut.lineRectangle({ 13, 5 }).isNull());
}

// Pixels of a 60 × 40 picture darker than mid-grey, after `draw` on white.
int darkPixels(const std::function<void(cairo_t*)>& draw)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 60, 40);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    draw(cr);
    // The surface holds its own reference and outlives the context; it is released only after its
    // pixels are counted.
    cairo_destroy(cr);
    // Cairo requires a flush before the pixel memory is read directly.
    cairo_surface_flush(surface);
    int count = 0;
    // A pixel takes four bytes and byte 1 is a colour channel, which is enough for black on white.
    // Rows are found by the stride, since cairo may pad them.
    const unsigned char* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 60; ++x)
            count += data[y * cairo_image_surface_get_stride(surface) + x * 4 + 1] < 128;
    }
    cairo_surface_destroy(surface);
    return count;
}

TEST_F(MarkdownRenderLayout, GlyphsDrawnAfterTextEndingInHiddenMarkupKeepTheirColour)
{
    // GTK draws its labels' glyphs as bare glyph strings, through the renderer pango_cairo
    // shares with every layout drawn before.
    const GObjectPtr<PangoContext> context(pango_font_map_create_context(pango_cairo_font_map_get_default()));
    const GObjectPtr<PangoLayout> word(pango_layout_new(context.get()));
    pango_layout_set_font_description(word.get(), makePangoFontDescription(TextFont::system(20)).get());
    pango_layout_set_text(word.get(), "WW", 2);
    // The run belongs to `word`, so that layout must stay alive and unchanged for as long as the
    // glyphs are drawn.
    const auto* run = static_cast<const PangoGlyphItem*>(pango_layout_get_line_readonly(word.get(), 0)->runs->data);
    const auto showGlyphs = [&](cairo_t* cr) {
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_move_to(cr, 2, 30);
        pango_cairo_show_glyph_string(cr, run->item->analysis.font, run->glyphs);
    };
    // Must be counted before the hidden text is drawn, as the reference for the same glyphs drawn
    // afterwards.
    const int alone = darkPixels(showGlyphs);
    // Guards against a blank picture, where two equal counts of 0 would pass.
    ASSERT_GT(alone, 40);

    const std::vector<TextAttributes> sets { { .font = TextFont::system(20), .foregroundColor = Rgba { 0, 0, 0, 1 } },
        { .font = TextFont::system(1), .foregroundColor = Rgba { 0, 0, 0, 0 }, .markdownHiddenSource = true } };
    // "a" uses the opaque set and "**" the transparent one, so the last colour drawn has an alpha
    // of 0.
    const StyledTextLayout endsHidden("a**", std::vector<TextRun> { { { 0, 1 }, 0 }, { { 1, 2 }, 1 } }, sets, 400);
    // The count is ignored; the drawing matters for the state it may leave in the shared renderer.
    // If the transparent colour stayed there, the glyphs below would lose their dark pixels.
    darkPixels([&](cairo_t* cr) { endsHidden.draw(cr, { 0, 0 }); });
    EXPECT_EQ(darkPixels(showGlyphs), alone);
}

TEST_F(MarkdownRenderLayout, RenderedMarkdownCoversItsTables)
{
    const MarkdownRenderState table { "| a | b |\n|---|---|\n| 1 | 2 |\n| 3 | 4 |" };
    const MarkdownRenderedText rendered(table, 300);
    // The frame is read by index below, so the test has to stop if there is none.
    ASSERT_EQ(rendered.tableFrames().size(), 1u);
    const auto& frame = rendered.tableFrames()[0];
    const double expected = MarkdownTableMetrics::estimatedHeight(2, frame.table->typography, false);
    EXPECT_EQ(frame.frame.minY(), 0);
    // The estimate is a lower bound for the table's real frame, and the text's measured height
    // must in turn reach the frame's bottom.
    EXPECT_GE(frame.frame.height(), expected);
    EXPECT_GE(rendered.measuredHeight(), frame.frame.maxY());

    // An empty document still measures 1, unlike the bare layout, which gives 0 for empty text.
    EXPECT_EQ(MarkdownRenderedText(MarkdownRenderState { "" }, 300).measuredHeight(), 1);
}

TEST_F(MarkdownRenderLayout, APointFindsTheCharacterDrawnThereAndNothingBesideTheText)
{
    const StyledTextLayout text = layout("ab\ncd", { .lineSpacing = 10, .minimumLineHeight = 30 });
    // The result is an offset into the text that counts the line break, so "c" on the second line
    // is 3.
    EXPECT_EQ(text.characterIndex({ 1, 15 }), 0u);
    // The second line starts 40 points down, after the line and its spacing.
    EXPECT_EQ(text.characterIndex({ 1, 55 }), 3u);
    // Far right of a line's last character, in the spacing between lines, past the text.
    EXPECT_EQ(text.characterIndex({ 300, 15 }), std::nullopt);
    // The first line fills 0 to 30 and its spacing 30 to 40, so 36 hits no character.
    EXPECT_EQ(text.characterIndex({ 1, 36 }), std::nullopt);
    EXPECT_EQ(text.characterIndex({ 1, 200 }), std::nullopt);
    EXPECT_EQ(text.characterIndex({ std::nan(""), 15 }), std::nullopt);
}

TEST_F(MarkdownRenderLayout, LinksAreFoundUnderAPointAndReadAsAddresses)
{
    const MarkdownRenderedText rendered(MarkdownRenderState { "See [docs](example.com/a) or [mail](mailto:a@b.example) now" }, 600);
    const Rect line = rendered.layout().lineRectangle({ 0, 1 });
    // The middle of the line keeps the scan on the glyphs rather than on the line's edge.
    const double middle = line.minY() + line.height() / 2;
    std::vector<std::string> found;
    std::optional<double> lastLinkX;
    for (double x = 0; x < 600; x += 1) {
        if (const std::optional<Url> url = rendered.linkAt({ x, middle })) {
            // Neighbouring points hit the same link, so an address is recorded only when it
            // differs from the last one. The list then holds the links from left to right.
            if (found.empty() || found.back() != url->string())
                found.push_back(url->string());
            lastLinkX = x;
        }
    }
    EXPECT_EQ(found, (std::vector<std::string> { "https://example.com/a", "mailto:a@b.example" }));
    EXPECT_FALSE(rendered.linkAt({ 1, middle }));
    ASSERT_TRUE(lastLinkX);
    // The x position lies over a link, so only the distance below the line can make this miss.
    EXPECT_FALSE(rendered.linkAt({ *lastLinkX, line.maxY() + 40 }));
}

TEST_F(MarkdownRenderLayout, CardHeightsAreTheTextPlusPaddingWithinTheirBounds)
{
    const auto measure = [](std::string_view markdown, double width, double minimum) {
        return RichTextCardLayoutMeasurer::measuredCardHeight(markdown, width, 1, std::nullopt,
            RichTextCardLayoutMeasurer::defaultTextColor, RichTextCardLayoutMeasurer::defaultBackgroundColor,
            MarkdownRenderContext::card, minimum);
    };
    // With no visible text the height is the padding of 24 or the minimum, whichever is larger: 30
    // here, 24 below.
    EXPECT_EQ(measure(" \n\t", 520, 30), 30);
    EXPECT_EQ(measure("", 520, 0), 24);
    const double oneLine = measure("Hello", 520, 0);
    // The padding takes 24 from the width, 520 - 24 = 496, and adds 24 to the height after the
    // text height is rounded up.
    EXPECT_EQ(oneLine, std::ceil(MarkdownRenderedText(MarkdownRenderState { "Hello" }, 496).measuredHeight()) + 24);
    EXPECT_EQ(measure("Hello", 520, 500), 500);
    // A width below a text card's least width measures at that width.
    EXPECT_EQ(measure("Hello there", 10, 0), measure("Hello there", 30, 0));
    EXPECT_GT(measure("Hello there", 30, 0), oneLine);
    // NaN falls back to the least width of 30 too.
    EXPECT_EQ(measure("Hello", std::nan(""), 0), measure("Hello", 30, 0));
}

} // namespace
} // namespace tolvin::desktop
