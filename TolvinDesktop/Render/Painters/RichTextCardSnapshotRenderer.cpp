/*
 * Paints a text card, or measures the height it needs, from one prepared layout. PreparedLayout
 * turns the card's markdown into laid-out text, or notes that the placeholder is due, and
 * paintPrepared() draws the background and then that content inside the padding. Measuring lays
 * out the whole text, while painting at a fixed size passes a height limit so that a long note is
 * parsed just as far as it can show. Width and limit go into the constructor, so drawing has to
 * use the same card width the layout was made for.
 */
#include "Render/Painters/RichTextCardSnapshotRenderer.hpp"

#include "Model/Kit/GObjectPtr.hpp"
#include "Model/Kit/PangoFonts.hpp"
#include "Model/Markdown/BackgroundMarkdownStyler.hpp"
#include "Model/Markdown/MarkdownBlankLineContract.hpp"
#include "Model/Markdown/MarkdownHead.hpp"
#include "Model/Markdown/MarkdownRenderedText.hpp"
#include "Model/Models/RichTextCardContent.hpp"
#include "Platform/Unicode.hpp"
#include "Render/Controls/ContinuousCorners.hpp"
#include "Render/Painters/MarkdownTableGridPainter.hpp"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tolvin::desktop {

namespace {

using PangoLayoutPtr = GObjectPtr<PangoLayout>;

// Infinity and NaN both give the floor, not just values that are too small. Widths, heights and
// scales pass through here before they reach layout or bitmap sizes.
double finiteAtLeast(double value, double floor)
{
    return std::isfinite(value) ? std::max(value, floor) : floor;
}

Rgba color(const std::optional<CodableColor>& stored, Rgba fallback)
{
    // A stored colour wins even when it is fully transparent; the fallback is used just when none
    // is stored.
    return stored ? Rgba { stored->red, stored->green, stored->blue, stored->opacity } : fallback;
}

// The placeholder of an empty card: one line, cut at its tail to `width` (none: its
// natural width).
PangoLayoutPtr placeholderLayout(PangoContext* context, std::optional<double> width)
{
    PangoLayoutPtr layout(pango_layout_new(context));
    const PangoFontDescriptionPtr font = makePangoFontDescription(TextFont::system(RichTextCardSnapshotRenderer::emptyPlaceholderFontSize));
    pango_layout_set_font_description(layout.get(), font.get());
    pango_layout_set_single_paragraph_mode(layout.get(), true);
    if (width) {
        // The cap keeps the conversion to int in range: 1e6 points are 1.024e9 Pango units, below
        // the int limit of about 2.147e9.
        pango_layout_set_width(layout.get(), int(std::min(*width, 1e6) * PANGO_SCALE));
        pango_layout_set_ellipsize(layout.get(), PANGO_ELLIPSIZE_END);
    }
    const std::string_view text = RichTextCardSnapshotRenderer::emptyPlaceholder;
    pango_layout_set_text(layout.get(), text.data(), int(text.size()));
    return layout;
}

// The card's content laid out at one width: its rendered markdown, or the placeholder.
struct PreparedLayout {
    Rgba backgroundColor;
    // Null when the card has no visible text. draw() takes that as the sign to paint the
    // placeholder.
    std::unique_ptr<MarkdownRenderedText> text;
    // Whole points, rounded up and at least 1, without the card's padding.
    double contentHeight = 1;

    // Content below `layoutLimit` is left out: it would be cut off. With a limit, only
    // the head of the text that the area could hold is parsed (drawnTextBytes).
    PreparedLayout(const CardData& card, double contentWidth, double layoutLimit = std::numeric_limits<double>::infinity())
        : backgroundColor(color(card.richTextBackgroundColor(), RichTextCardSnapshotRenderer::defaultBackgroundColor))
    {
        // An infinite limit means the full height is wanted, so the whole text is taken. A finite
        // one keeps just the part that an area of this width and height could hold.
        const std::string markdown = std::isfinite(layoutLimit)
            ? MarkdownHead::drawnPart(card.richText(), RichTextCardSnapshotRenderer::drawnTextBytes(Size { contentWidth, layoutLimit }))
            : card.richText();
        // Whitespace alone counts as empty, so such a card gets the placeholder and not a blank
        // area.
        if (unicode::trimmingWhitespace(MarkdownBlankLineContract::visibleContent(markdown)).empty()) {
            // Measuring has no cairo context at hand, so a Pango context is made from the default
            // font map. It gets the same configuration as the one used in draw(), which keeps the
            // two in step.
            const GObjectPtr<PangoContext> context(pango_font_map_create_context(pango_cairo_font_map_get_default()));
            configurePangoContext(context.get());
            PangoRectangle logical;
            // No width is needed here: the placeholder is a single line, so cutting it at its tail
            // does not change how the height is found.
            pango_layout_get_extents(placeholderLayout(context.get(), std::nullopt).get(), nullptr, &logical);
            contentHeight = std::max(std::ceil(double(logical.height) / PANGO_SCALE), 1.0);
            return;
        }
        const MarkdownRenderState state = MarkdownRenderState::forMarkdown(markdown, card.richTextFontScale(), card.richTextFontName(),
            color(card.richTextTextColor(), RichTextCardSnapshotRenderer::defaultTextColor), backgroundColor, true,
            MarkdownRenderContext::snapshot);
        // The limit is passed on to the layout as well, so paragraphs below the visible area cost
        // no layout work.
        text = std::make_unique<MarkdownRenderedText>(state, contentWidth, layoutLimit);
        contentHeight = std::max(std::ceil(text->measuredHeight()), 1.0);
    }

    // The content at `origin`, `size` large, cut to it.
    void draw(cairo_t* cr, Point origin, Size size) const
    {
        cairo_save(cr);
        cairo_rectangle(cr, origin.x, origin.y, size.width, size.height);
        cairo_clip(cr);
        if (text) {
            text->layout().draw(cr, origin);
            // The tables' source lines are hidden in the text layout, so their grids are painted
            // over the places kept for them. Table frames are relative to the text's top-left
            // corner and are moved by the origin: a frame at y 40 with the origin at 12 is painted
            // at y 52.
            for (const MarkdownRenderedText::TableFrame& table : text->tableFrames())
                MarkdownTableGridPainter::paint(cr, *table.table,
                    Rect { origin.x + table.frame.minX(), origin.y + table.frame.minY(), table.frame.width(), table.frame.height() });
        } else {
            // This layout is never drawn. It supplies a Pango context that matches the cairo
            // target, and the placeholder is then built from that context.
            const PangoLayoutPtr layout(pango_cairo_create_layout(cr));
            configurePangoContext(pango_layout_get_context(layout.get()));
            pango_layout_context_changed(layout.get());
            const PangoLayoutPtr placeholder = placeholderLayout(pango_layout_get_context(layout.get()), size.width);
            setSourceColor(cr, RichTextCardSnapshotRenderer::emptyPlaceholderColor);
            cairo_move_to(cr, origin.x, origin.y);
            pango_cairo_show_layout(cr, placeholder.get());
        }
        cairo_restore(cr);
    }
};

double contentWidthOf(double cardWidth)
{
    // Padding comes off both sides: a 300-point card leaves 276 points for text. A card narrower
    // than the padding, say 20 points, still gets 1.
    return std::max(finiteAtLeast(cardWidth, 1) - 2 * RichTextCardSnapshotRenderer::cardPadding, 1.0);
}

void paintBackground(cairo_t* cr, Rgba backgroundColor, Size size)
{
    // The default background is fully transparent, so a card without a stored colour adds no shape
    // here.
    if (backgroundColor.alpha > 0)
        fillContinuousRoundedRect(cr, Rect { 0, 0, size.width, size.height }, RichTextCardSnapshotRenderer::cornerRadius, backgroundColor);
}

// Background, then the content cut to `contentHeight` below the top padding.
void paintPrepared(cairo_t* cr, const PreparedLayout& prepared, Size size, double contentHeight)
{
    paintBackground(cr, prepared.backgroundColor, size);
    constexpr double padding = RichTextCardSnapshotRenderer::cardPadding;
    // The width is worked out from the card's width again, and so equals the one the layout was
    // wrapped at.
    prepared.draw(cr, { padding, padding }, { contentWidthOf(size.width), contentHeight });
}

} // namespace

size_t RichTextCardSnapshotRenderer::drawnTextBytes(Size area)
{
    return MarkdownHead::shownBytes(area);
}

double RichTextCardSnapshotRenderer::measuredContentHeight(const CardData& card, double contentWidth)
{
    // No limit is passed, so the complete text is parsed and laid out on each call. That cost
    // grows with the length of the note.
    return PreparedLayout(card, finiteAtLeast(contentWidth, 1)).contentHeight;
}

double RichTextCardSnapshotRenderer::measuredExpandedHeight(const CardData& card, double width, double minimumHeight)
{
    // A card 300 points wide is measured at 276. Content 57 points high then needs 57 + 24 = 81
    // points, unless the minimum is larger.
    return std::max(std::ceil(measuredContentHeight(card, contentWidthOf(width)) + 2 * cardPadding), minimumHeight);
}

void RichTextCardSnapshotRenderer::paint(cairo_t* cr, const CardData& card, Size size)
{
    // Both sides are made finite and at least 1 before anything is derived from them.
    size = { finiteAtLeast(size.width, 1), finiteAtLeast(size.height, 1) };
    // A card 100 points high shows 76 points of text. The same value limits the parsing and,
    // below, the clip, so the bottom padding stays free of text.
    const double visibleHeight = std::max(size.height - 2 * cardPadding, 1.0);
    const PreparedLayout prepared(card, contentWidthOf(size.width), visibleHeight);
    paintPrepared(cr, prepared, size, std::min(prepared.contentHeight, visibleHeight));
}

std::optional<RichTextCardSnapshotRenderer::SnapshotResult> RichTextCardSnapshotRenderer::renderSnapshotImage(const CardData& card,
    Size size, double scale, bool allowContentExpansion)
{
    const double width = finiteAtLeast(size.width, 1);
    double height = finiteAtLeast(size.height, 1);
    // An image that may grow needs the true height of the text, so it is laid out without a limit;
    // otherwise the visible height is enough.
    const PreparedLayout prepared(card, contentWidthOf(width),
        allowContentExpansion ? std::numeric_limits<double>::infinity() : std::max(height - 2 * cardPadding, 1.0));
    double contentHeight = prepared.contentHeight;
    // The image grows but does not shrink: at a height of 100, content of 200 gives 224, while
    // content of 30 leaves it at 100. Without expansion the content is cut to the visible height
    // instead.
    if (allowContentExpansion)
        height = std::max(height, std::ceil(contentHeight + 2 * cardPadding));
    else
        contentHeight = std::min(contentHeight, std::max(height - 2 * cardPadding, 1.0));
    scale = finiteAtLeast(scale, 0.02);

    // Rounding up keeps a partly covered last pixel: 100.3 points at scale 1.5 are 150.45 pixels,
    // so 151 are made. The size limit is checked on doubles, before the cast to int could
    // overflow.
    const double pixelWidth = std::max(std::ceil(width * scale), 1.0);
    const double pixelHeight = std::max(std::ceil(height * scale), 1.0);
    // Cairo's image surfaces stop at 32767 pixels a side.
    if (pixelWidth > 32767 || pixelHeight > 32767)
        return std::nullopt;
    auto bitmap = SnapshotBitmap::create(int(pixelWidth), int(pixelHeight), { width, height });
    if (!bitmap)
        return std::nullopt;
    cairo_t* cr = cairo_create(bitmap->surface());
    // From here on the drawing is in points, as in paint(), and cairo maps it to pixels.
    cairo_scale(cr, scale, scale);
    paintPrepared(cr, prepared, { width, height }, contentHeight);
    // Cairo errors stay set on the context, so one check after all the drawing catches an earlier
    // failure. It has to be read before the context is destroyed.
    const bool failed = cairo_status(cr) != CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    if (failed)
        return std::nullopt;
    // Pending drawing is written out to the surface before the bitmap is handed on.
    bitmap->flush();
    return SnapshotResult { std::move(bitmap), { width, height } };
}

void RichTextCardPainter::paint(cairo_t* cr, const CanvasCard& card, Size size) const
{
    RichTextCardSnapshotRenderer::paint(cr, card.card, size);
}

void RichTextCardPainter::paintPlaceholder(cairo_t* cr, const CanvasCard& card, Size size) const
{
    paintBackground(cr, color(card.card.richTextBackgroundColor(), RichTextCardSnapshotRenderer::defaultBackgroundColor), size);
}

bool RichTextCardPainter::paintsOnWorker(const CanvasCard& card) const
{
    // A card whose payload is not rich text gives null here and is painted inline. The length is
    // compared in bytes, not characters.
    const auto* text = card.card.payload.as<RichTextCardContent>();
    return text && text->markdown.size() > BackgroundMarkdownStyler::inlineBytes;
}

} // namespace tolvin::desktop
