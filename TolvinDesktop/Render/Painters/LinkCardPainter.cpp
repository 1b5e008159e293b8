/*
 * Paints a link card from a LinkCardLayout and reports where its controls take clicks. Both paint
 * and the sized zones call build their layout through the layout method, and both place row
 * controls with rowControlFrame, so clicks land where the controls are drawn. Painting runs from
 * the white rounded background through the image box, title, note and rows to the link, all under
 * one clip. The image look-up is the only state; it may be empty, in which case the layout gets no
 * ratio and the box shows a placeholder.
 */
#include "Render/Painters/LinkCardPainter.hpp"

#include "Model/Components/KeyValueRowEdits.hpp"
#include "Model/Components/RichTextStyle.hpp"
#include "Model/Components/RowControls.hpp"
#include "Platform/PixelHalving.hpp"
#include "Platform/Unicode.hpp"
#include "Render/Controls/ContinuousCorners.hpp"
#include "Render/Controls/RowControlPainter.hpp"
#include "Render/Controls/SymbolImages.hpp"
#include "Render/Layers/LayerAppearance.hpp"
#include "Render/Painters/PaintedText.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <variant>

namespace tolvin::desktop {

namespace {

using Metrics = KeyValueRowMetrics;

constexpr Rgba white { 1, 1, 1, 1 };
constexpr Rgba pageBarColor { 210 / 255.0, 210 / 255.0, 210 / 255.0, 1 };
constexpr Rgba placeholderGray { 0.5, 0.5, 0.5, 0.1 };
constexpr Rgba emptyImageGray { 0.5, 0.5, 0.5, 0.3 };
constexpr double arrowGlyphSize = 14;
// The arrow buttons sit 8 in from the box, their glyphs 12 inside the buttons.
constexpr double arrowInset = 8 + 12;

void fillRect(cairo_t* cr, const Rect& rect, const Rgba& color)
{
    setSourceColor(cr, color);
    cairo_rectangle(cr, rect.minX(), rect.minY(), rect.width(), rect.height());
    cairo_fill(cr);
}

// Below this many device pixels per source pixel Cairo's good filter convolves over the
// whole source (about 20 ms for a photo shrunk into a card); above it, it is bilinear.
constexpr double bilinearReduction = 0.75;

using SurfacePtr = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

// `source` (ARGB32) at half its size (`halvePixels32`); null when the surface cannot be made.
SurfacePtr halved(cairo_surface_t* source)
{
    // Cairo requires a flush before the pixels are read directly, so that pending drawing has
    // reached them.
    cairo_surface_flush(source);
    const int width = cairo_image_surface_get_width(source);
    const int height = cairo_image_surface_get_height(source);
    // Odd sizes round up, so a width of 5 becomes 3 and the last column is not lost.
    SurfacePtr half(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, (width + 1) / 2, (height + 1) / 2), cairo_surface_destroy);
    // Cairo reports a failed creation through the surface's status and not by a null pointer.
    if (cairo_surface_status(half.get()) != CAIRO_STATUS_SUCCESS)
        return { nullptr, cairo_surface_destroy };
    halvePixels32(cairo_image_surface_get_data(source), cairo_image_surface_get_stride(source), width, height,
        cairo_image_surface_get_data(half.get()), cairo_image_surface_get_stride(half.get()));
    // Tells Cairo that the pixels were written behind its back; without it, drawing could use
    // stale contents.
    cairo_surface_mark_dirty(half.get());
    return half;
}

// The image in `box`: cropped to fill it (the first image) or shown whole over the box. A
// large reduction first halves the bitmap until the rest is bilinear, which gives the box
// filter's picture for a small part of its cost.
void drawBitmap(cairo_t* cr, const SnapshotBitmap& bitmap, const Rect& box, bool fill)
{
    const double width = bitmap.pixelWidth();
    const double height = bitmap.pixelHeight();
    if (width <= 0 || height <= 0)
        return;
    // The larger ratio covers the box, the smaller one fits inside it. A 400 x 200 bitmap in a 100
    // x 100 box gets 0.5 when filling and 0.25 when shown whole.
    const double scale = fill ? std::max(box.width() / width, box.height() / height) : std::min(box.width() / width, box.height() / height);
    double deviceX = scale;
    double deviceY = 0;
    // Sends the length of one scaled bitmap pixel through the current transform. Taking the length
    // of the result makes the measure hold under rotation too.
    cairo_user_to_device_distance(cr, &deviceX, &deviceY);
    const double devicePixelsPerPixel = std::hypot(deviceX, deviceY);
    SurfacePtr reduced(nullptr, cairo_surface_destroy);
    double pixelSize = 1; // original pixels per pixel of the surface drawn
    // Each halving doubles the device pixels per surface pixel. Starting from 0.2, the loop sees
    // 0.2 and 0.4, then stops at 0.8 after two halvings with pixelSize 4. A zero or non-finite
    // scale skips it altogether.
    while (std::isfinite(devicePixelsPerPixel) && devicePixelsPerPixel > 0 && devicePixelsPerPixel * pixelSize < bilinearReduction) {
        cairo_surface_t* current = reduced ? reduced.get() : bitmap.surface();
        // Halving reads 32-bit ARGB pixels, so another format is drawn unreduced. A surface
        // already one pixel wide or high is not reduced further; whatever was reached so far is
        // used.
        if (cairo_image_surface_get_format(current) != CAIRO_FORMAT_ARGB32 || cairo_image_surface_get_width(current) < 2
            || cairo_image_surface_get_height(current) < 2)
            break;
        SurfacePtr next = halved(current);
        if (!next)
            break;
        // This frees the previous half, which is why it comes only after the next one has been
        // made from it.
        reduced = std::move(next);
        pixelSize *= 2;
    }
    cairo_save(cr);
    cairo_rectangle(cr, box.minX(), box.minY(), box.width(), box.height());
    cairo_clip(cr);
    // Centres the image by its original size. With the filling example above, the image is 200 x
    // 100, starts 50 left of the box and loses 50 on each side to the clip.
    cairo_translate(cr, box.midX() - width * scale / 2, box.midY() - height * scale / 2);
    // One pixel of the reduced surface stands for pixelSize original ones, so the factor restores
    // the intended size on the card.
    cairo_scale(cr, scale * pixelSize, scale * pixelSize);
    cairo_set_source_surface(cr, reduced ? reduced.get() : bitmap.surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
}

void drawArrow(cairo_t* cr, const char* symbol, double x, double midY)
{
    const Rect glyph { x, midY - arrowGlyphSize / 2, arrowGlyphSize, arrowGlyphSize };
    // A half-transparent black copy, one unit lower, goes first as a shadow; drawn second it would
    // cover the white glyph.
    SymbolImages::draw(cr, symbol, glyph.offsetBy(0, 1), { 0, 0, 0, 0.5 });
    SymbolImages::draw(cr, symbol, glyph, white);
}

void drawPageIndicator(cairo_t* cr, const Rect& strip, size_t count, int64_t current)
{
    double x = strip.minX();
    const double y = strip.maxY() - LinkCardLayout::pageBarHeight;
    // Only a bar's start is tested against the strip, so the last one drawn may reach past its
    // right edge. When the current index matches no bar, all of them have the normal width.
    for (size_t index = 0; index < count && x < strip.maxX(); ++index) {
        const double width = int64_t(index) == current ? LinkCardLayout::currentPageBarWidth : LinkCardLayout::pageBarWidth;
        fillContinuousRoundedRect(cr, { x, y, width, LinkCardLayout::pageBarHeight }, 1, pageBarColor);
        x += width + LinkCardLayout::pageBarSpacing;
    }
}

PaintedTextStyle captionStyle()
{
    return { Metrics::labelFont(), Metrics::labelColor, 0, 0, 1 };
}

void drawKeyValueRow(cairo_t* cr, const CardRowItem& row, const std::string& value, const Rect& frame)
{
    const double x = frame.minX() + Metrics::unselectedHorizontalPadding;
    const double width = frame.width() - 2 * Metrics::unselectedHorizontalPadding;
    const PaintedText label(cr, unicode::uppercased(row.label), captionStyle(), width);
    const double labelY = frame.minY() + Metrics::verticalPadding;
    label.draw(cr, { x, labelY });
    const bool placeholder = row.showsMissingValuePlaceholder();
    // A value that reads exactly "Not found" is dimmed like the dash that stands for a missing
    // value.
    const bool dimmed = placeholder || value == "Not found";
    const PaintedText text(cr, placeholder ? "\u2014" : value,
        { Metrics::valueFont(), { 0, 0, 0, dimmed ? 0.5 : 1.0 }, 0, 0, Metrics::valueLineLimit }, width);
    // The value starts below the measured label, so a change of label font moves it along.
    text.draw(cr, { x, labelY + label.size().height + Metrics::labelValueSpacing });
}

// Two bars 16 high with a gap of 8 between them, the second at 60 percent: for a width of 200 they
// are 200 and 120 wide.
void drawLoadingSkeleton(cairo_t* cr, double x, double y, double width)
{
    constexpr Rgba base { 1, 1, 1, 0.92 };
    fillContinuousRoundedRect(cr, { x, y, width, 16 }, 4, base);
    fillContinuousRoundedRect(cr, { x, y + 24, 0.6 * width, 16 }, 4, base);
}

// The height of the line holding label and control, not of the whole row. Drawing and
// rowControlFrame both centre on half of it, so an expanded list keeps its arrow beside the label.
double inlineRowLineHeight(const CardRowItem& row)
{
    if (std::holds_alternative<CardRowContent::ExpandableList>(row.content.value))
        return Metrics::expandableRowHeight;
    return std::holds_alternative<CardRowContent::Rating>(row.content.value) ? Metrics::ratingRowHeight : Metrics::todoRowHeight;
}

void drawInlineRow(cairo_t* cr, const CardRowItem& row, const Rect& frame)
{
    const double x = frame.minX() + Metrics::unselectedHorizontalPadding;
    const double trailing = frame.maxX() - Metrics::unselectedHorizontalPadding;
    const auto* list = std::get_if<CardRowContent::ExpandableList>(&row.content.value);
    const double midY = frame.minY() + inlineRowLineHeight(row) / 2;
    const Rect control = LinkCardPainter::rowControlFrame(row, frame);

    // The label ends 12 before the control; the minimum of 1 keeps its width positive in a narrow
    // row.
    const PaintedText label(cr, unicode::uppercased(row.label), captionStyle(), std::max(control.minX() - 12 - x, 1.0));
    label.draw(cr, { x, midY - label.size().height / 2 });

    cairo_save(cr);
    cairo_translate(cr, control.minX(), control.minY());
    // The branch is chosen at compile time for each content type, and a type without one draws no
    // control. The rating is clamped to -1 to 6 while still 64 bits wide, so a huge value cannot
    // wrap when it becomes an int.
    std::visit(
        [&](const auto& content) {
            using Content = std::decay_t<decltype(content)>;
            if constexpr (std::is_same_v<Content, CardRowContent::Todo>)
                RowControlPainter::drawTodoCheckbox(cr, TodoCheckboxStyle::rowSize, content.isChecked, TodoCheckboxStyle::rowCheckedColor);
            else if constexpr (std::is_same_v<Content, CardRowContent::Rating>)
                RowControlPainter::drawRatingStars(cr, int(std::clamp<int64_t>(content.value, -1, 6)), RatingStars::rowStarSize,
                    RatingStars::rowFilledColor, RatingStars::rowEmptyColor);
            else if constexpr (std::is_same_v<Content, CardRowContent::ExpandableList>)
                RowControlPainter::drawExpandArrow(cr, content.isExpanded);
        },
        row.content.value);
    cairo_restore(cr);

    if (!list || !list->isExpanded)
        return;
    const double width = std::max(trailing - x, 0.0);
    double y = frame.minY() + Metrics::expandableRowHeight;
    // While the items are loading, the skeleton takes their place.
    if (KeyValueRowEdits::isExpandableListLoading(list->items)) {
        drawLoadingSkeleton(cr, x, y, width);
        return;
    }
    for (const auto& item : list->items) {
        const PaintedText text(cr, item, { Metrics::valueFont() }, width);
        text.draw(cr, { x, y });
        // Advances by the item's own measured height, so a taller item pushes the following ones
        // down.
        y += text.size().height + Metrics::expandedItemSpacing;
    }
}

} // namespace

LinkCardPainter::LinkCardPainter(ImageLookup images)
    : m_images(std::move(images))
{
}

std::optional<std::string> LinkCardPainter::visibleImageURL(const CardData& card)
{
    if (auto current = card.currentImageURL())
        return current;
    const auto images = card.images();
    if (images.empty())
        return std::nullopt;
    return images.front();
}

// Looks at the first image and not at the current one, so paging through the images does not
// change the ratio handed to the layout. A hidden image gives no ratio and is not looked up.
std::optional<double> LinkCardPainter::firstImageAspectRatio(const CardData& card, const ImageLookup& images)
{
    if (!images || card.isImageHidden())
        return std::nullopt;
    const auto urls = card.images();
    if (urls.empty())
        return std::nullopt;
    const auto first = images(urls.front());
    if (!first || first->pixelHeight() <= 0)
        return std::nullopt;
    return double(first->pixelWidth()) / first->pixelHeight();
}

// The control ends at the row's trailing padding and is centred on the label line. Contents other
// than a to-do or a rating get the size of the expand arrow.
Rect LinkCardPainter::rowControlFrame(const CardRowItem& row, const Rect& frame)
{
    Size control { ExpandArrowStyle::size, ExpandArrowStyle::size };
    if (std::holds_alternative<CardRowContent::Todo>(row.content.value))
        control = { TodoCheckboxStyle::rowSize, TodoCheckboxStyle::rowSize };
    else if (std::holds_alternative<CardRowContent::Rating>(row.content.value))
        control = RatingStars::size(RatingStars::rowStarSize);
    const double trailing = frame.maxX() - Metrics::unselectedHorizontalPadding;
    const double midY = frame.minY() + inlineRowLineHeight(row) / 2;
    return { trailing - control.width, midY - control.height / 2, control.width, control.height };
}

Rect LinkCardPainter::arrowHitFrame(const Rect& box, bool trailing)
{
    constexpr Size hit { 72, 44 };
    constexpr double inset = 8;
    // In a box 320 wide and 200 high starting at 0, 0, the left frame begins at x 8 and the right
    // one at 240, both at y 78.
    const double x = trailing ? box.maxX() - inset - hit.width : box.minX() + inset;
    return { x, box.midY() - hit.height / 2, hit.width, hit.height };
}

InteractiveZoneList LinkCardPainter::zones(const CardData& card, const LinkCardLayout& layout)
{
    InteractiveZoneList zones;
    if (layout.image) {
        zones.push_back({ *layout.image, "image-body" });
        if (card.images().size() >= 2) {
            // The arrow frames overlap the image body, so a point there lies in two zones, with
            // the arrow listed after the body.
            zones.push_back({ arrowHitFrame(*layout.image, false), "image-arrow-left" });
            zones.push_back({ arrowHitFrame(*layout.image, true), "image-arrow-right" });
        }
    }
    for (const auto& row : layout.rows) {
        const auto& content = row.item.content.value;
        const char* verb = std::holds_alternative<CardRowContent::Todo>(content) ? "todo-"
            : std::holds_alternative<CardRowContent::Rating>(content)           ? "rating-"
            : std::holds_alternative<CardRowContent::ExpandableList>(content)   ? "expand-"
                                                                                : nullptr;
        // Rows of other kinds have no verb and get no zone.
        if (verb)
            zones.push_back({ rowControlFrame(row.item, row.frame), verb + row.item.id.uppercaseString() });
    }
    return zones;
}

InteractiveZoneList LinkCardPainter::zones(const CanvasCard& card, Size size) const
{
    // Only the width enters the layout; the height has no influence on the zones.
    return zones(card.card, layout(card.card, size.width));
}

LinkCardLayout LinkCardPainter::layout(const CardData& card, double width) const
{
    return LinkCardLayout::make(card, width, firstImageAspectRatio(card, m_images));
}

void LinkCardPainter::paintImageBox(cairo_t* cr, const CardData& card, const LinkCardLayout& layout, const ImageLookup& lookup)
{
    // The layout must have an image box, since it is read without a test here; paint checks before
    // calling.
    const Rect box = *layout.image;
    const auto images = card.images();
    const int64_t current = card.currentImageIndex();
    // An image other than the first is shown whole and may leave parts of the box bare, so the
    // backdrop goes under it.
    if (current != 0)
        fillRect(cr, box, placeholderGray);
    if (const auto url = visibleImageURL(card)) {
        const SharedSnapshotBitmap bitmap = lookup ? lookup(*url) : nullptr;
        // Without a valid current image the first one is shown instead, and it is then cropped
        // like the first.
        const bool isPrimary = !card.currentImageURL() || current == 0;
        // Without a bitmap the placeholder is filled only for index 0. For other indexes the
        // backdrop already did so, and a second translucent fill would darken it.
        if (bitmap)
            drawBitmap(cr, *bitmap, box, isPrimary);
        else if (current == 0)
            fillRect(cr, box, placeholderGray);
    } else {
        fillRect(cr, box, emptyImageGray);
    }
    if (images.size() >= 2) {
        drawArrow(cr, "chevron.left", box.minX() + arrowInset, box.midY());
        // The glyph's own width is subtracted so both arrows keep the same margin: in a box from 0
        // to 320 they span 20 to 34 and 286 to 300.
        drawArrow(cr, "chevron.right", box.maxX() - arrowInset - arrowGlyphSize, box.midY());
    }
    if (layout.pageIndicator)
        drawPageIndicator(cr, *layout.pageIndicator, images.size(), current);
}

void LinkCardPainter::paint(cairo_t* cr, const CanvasCard& card, Size size) const
{
    const CardData& data = card.card;
    // The new variable hides the method of the same name within its own initialiser, hence the
    // explicit this.
    const LinkCardLayout layout = this->layout(data, size.width);
    cairo_save(cr);
    appendContinuousRoundedRect(cr, { 0, 0, size.width, size.height }, cardCornerRadius);
    // Keeps the path after clipping so that the fill below can use the same outline.
    cairo_clip_preserve(cr);
    setSourceColor(cr, white);
    cairo_fill(cr);

    if (layout.image)
        paintImageBox(cr, data, layout, m_images);
    if (layout.title) {
        const auto& style = RichTextStyle::title();
        const PaintedText title(cr, layout.titleText,
            { style.font, { 0, 0, 0, layout.isTitlePlaceholder ? 0.35 : 1.0 }, style.kern, double(style.lineSpacingPixels()) }, layout.title->width());
        title.draw(cr, layout.title->origin);
    }
    // A title placeholder is painted faintly, but a note placeholder is left blank even though the
    // layout has a place for it.
    if (layout.note && !layout.isNotePlaceholder) {
        const auto& style = RichTextStyle::note();
        const PaintedText note(cr, data.note(), { style.font, { 0, 0, 0, 0.4 }, style.kern, double(style.lineSpacingPixels()) }, layout.note->width());
        note.draw(cr, layout.note->origin);
    }
    // Key-value rows stack label and value; the others put a control beside the label.
    for (const auto& row : layout.rows) {
        if (const auto* keyValue = std::get_if<CardRowContent::KeyValue>(&row.item.content.value))
            drawKeyValueRow(cr, row.item, keyValue->value, row.frame);
        else
            drawInlineRow(cr, row.item, row.frame);
    }
    if (layout.link) {
        const PaintedText domain(cr, data.displayDomain(), { TextFont::system(14), { 0, 0, 0, 0.4 }, -0.42, 0, 1 }, layout.link->width());
        domain.draw(cr, { layout.link->minX(), layout.link->minY() + LinkCardLayout::linkLineVerticalPadding });
    }
    cairo_restore(cr);
}

} // namespace tolvin::desktop
