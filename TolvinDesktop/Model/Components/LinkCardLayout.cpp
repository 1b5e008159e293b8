/*
 * Computes a link card's geometry by measuring texts with Pango and the font service and adding
 * fixed paddings. `make` starts from the strip made by `makeImageStrip`, then carries a running y
 * through title, note, rows and link, in that order. The row list's total and the single row
 * frames both rely on `linkCardRowHeight`, so they agree. Hidden parts get no frame and take no
 * spacing.
 */
#include "Model/Components/LinkCardLayout.hpp"

#include "Model/Components/RichTextStyle.hpp"
#include "Model/Kit/FontService.hpp"
#include "Model/Kit/GObjectPtr.hpp"
#include "Model/Kit/PangoFonts.hpp"
#include "Platform/Unicode.hpp"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <variant>

namespace tolvin::desktop {

namespace {

double lineHeight(const TextFont& font)
{
    return FontService::shared().metrics(font).lineHeight();
}

double keyValueRowHeight(const std::string& value, double cardWidth)
{
    const double labelHeight = std::ceil(lineHeight(KeyValueRowMetrics::labelFont()));
    const double valueLine = lineHeight(KeyValueRowMetrics::valueFont());
    const double measured = std::ceil(KeyValueRowMetrics::measuredTextHeight(value, KeyValueRowMetrics::valueFont(), KeyValueRowMetrics::textWidth(cardWidth)));
    // The value takes at least one line and at most two. With a label line of 12 and a value line
    // of 17, a text measuring 51 is cut to 34, so the stack is 12 + 4 + 34 = 50 and the row 74.
    const double valueHeight = std::ceil(std::clamp(measured, valueLine, KeyValueRowMetrics::valueLineLimit * valueLine));
    const double stacked = labelHeight + KeyValueRowMetrics::labelValueSpacing + valueHeight;
    // 42 is 18 plus both vertical paddings of 12, so a row never gets lower than that.
    return stacked >= 18 ? stacked + 2 * KeyValueRowMetrics::verticalPadding : 42;
}

double expandedListHeight(const std::vector<std::string>& items, double cardWidth)
{
    // Returning here also keeps `items.size() - 1` below from wrapping around, as the size is
    // unsigned.
    if (items.empty())
        return KeyValueRowMetrics::emptyExpandedRowHeight;
    const TextFont font = KeyValueRowMetrics::valueFont();
    const double line = lineHeight(font);
    const double width = KeyValueRowMetrics::textWidth(cardWidth);
    double height = KeyValueRowMetrics::expandableRowHeight + KeyValueRowMetrics::expandedItemsTop;
    // Each item counts at least one line, and unlike a key-value row's text it has no upper line
    // limit.
    for (const auto& item : items)
        height += std::max(line, std::ceil(KeyValueRowMetrics::measuredTextHeight(item, font, width)));
    return height + KeyValueRowMetrics::expandedItemSpacing * double(items.size() - 1);
}

} // namespace

double KeyValueRowMetrics::textWidth(double cardWidth)
{
    // A card 300 wide leaves 300 - 24 - 4 = 272; very narrow cards still get a width of 1.
    return std::max(cardWidth - 2 * LinkCardLayout::padding - 4, 1.0);
}

double KeyValueRowMetrics::measuredTextHeight(const std::string& text, const TextFont& font, double width)
{
    const GObjectPtr<PangoLayout> layout(pango_layout_new(measuringPangoContext()));
    const PangoFontDescriptionPtr description = makePangoFontDescription(font);
    pango_layout_set_font_description(layout.get(), description.get());
    const double clamped = std::max(width, 1.0);
    // Pango takes the width as an int in units of 1/`PANGO_SCALE` point. A width too large for
    // that, or NaN, is left unset, so the text wraps only at its own line breaks instead of
    // overflowing the conversion.
    if (clamped * PANGO_SCALE < double(std::numeric_limits<int>::max()))
        pango_layout_set_width(layout.get(), int(clamped * PANGO_SCALE));
    pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
    // Pango expects UTF-8, so text that is not valid is measured as if it were empty.
    const std::string valid = unicode::isValidUTF8(text) ? text : std::string();
    pango_layout_set_text(layout.get(), valid.c_str(), int(valid.size()));
    PangoRectangle logical;
    pango_layout_get_extents(layout.get(), nullptr, &logical);
    return double(logical.height) / PANGO_SCALE;
}

// The height depends on the content kind. The last branch handles expandable lists and reads
// `isExpanded` and `items`, so a new kind without these members fails to compile until it gets its
// own branch.
double linkCardRowHeight(const CardRowItem& row, double cardWidth)
{
    return std::visit(
        [&](const auto& content) -> double {
            using Content = std::decay_t<decltype(content)>;
            if constexpr (std::is_same_v<Content, CardRowContent::KeyValue>)
                return keyValueRowHeight(content.value, cardWidth);
            else if constexpr (std::is_same_v<Content, CardRowContent::Todo>)
                return KeyValueRowMetrics::todoRowHeight;
            else if constexpr (std::is_same_v<Content, CardRowContent::Rating>)
                return KeyValueRowMetrics::ratingRowHeight;
            else
                return content.isExpanded ? expandedListHeight(content.items, cardWidth) : KeyValueRowMetrics::expandableRowHeight;
        },
        row.content.value);
}

// Spacing goes only between rows, so three rows add 12; the early return keeps the unsigned size
// from wrapping at zero rows.
double linkCardRowListHeight(const std::vector<CardRowItem>& rows, double cardWidth)
{
    if (rows.empty())
        return 0;
    double height = LinkCardLayout::rowSpacing * double(rows.size() - 1);
    for (const auto& row : rows)
        height += linkCardRowHeight(row, cardWidth);
    return height;
}

double LinkCardLayout::contentWidth(double cardWidth)
{
    return std::max(cardWidth - 2 * padding, 1.0);
}

LinkCardLayout LinkCardLayout::makeImageStrip(const CardData& card, double cardWidth, std::optional<double> firstImageAspectRatio)
{
    LinkCardLayout layout;
    layout.width = cardWidth;
    // The height stays 0 here, so `make` starts its content at the card's top.
    if (card.isImageHidden())
        return layout;
    const double inner = contentWidth(cardWidth);
    double ratio = defaultImageAspectRatio;
    // A measured ratio that is zero, negative or NaN is passed over for the stored one, then for
    // the default.
    if (firstImageAspectRatio && *firstImageAspectRatio > 0)
        ratio = *firstImageAspectRatio;
    else if (const auto stored = card.heroImageAspectRatio())
        ratio = *stored;
    // The floor keeps the division below from meeting zero or a negative ratio. On a card 300
    // wide, a ratio of 1.5 gives a box 276 by 184, so the strip ends at 196, or 211 with a page
    // indicator.
    layout.imageAspectRatio = std::max(ratio, smallestImageAspectRatio);
    layout.image = Rect(padding, padding, inner, inner / layout.imageAspectRatio);
    layout.height = layout.image->maxY();
    if (card.hasMultipleImages()) {
        layout.pageIndicator = Rect(padding, layout.height, inner, pageIndicatorHeight);
        layout.height += pageIndicatorHeight;
    }
    return layout;
}

LinkCardLayout LinkCardLayout::make(const CardData& card, double cardWidth, std::optional<double> firstImageAspectRatio, bool showNoteField)
{
    LinkCardLayout layout = makeImageStrip(card, cardWidth, firstImageAspectRatio);
    const double inner = contentWidth(cardWidth);
    double y = layout.height;

    y += padding;
    bool first = true;
    // Reserves the next block and moves y past it, with spacing before every block but the first.
    // The order of the calls is therefore the order on the card.
    const auto place = [&](double height) {
        if (!first)
            y += sectionSpacing;
        first = false;
        const Rect frame(padding, y, inner, height);
        y += height;
        return frame;
    };

    if (!card.isTitleHidden()) {
        layout.isTitlePlaceholder = card.title.empty();
        layout.titleText = layout.isTitlePlaceholder ? "Title" : card.title;
        layout.title = place(RichTextStyle::title().measuredHeight(layout.titleText, inner));
    }
    if (!card.isNoteHidden()) {
        const std::string note = card.note();
        layout.isNotePlaceholder = note.empty() && !showNoteField;
        layout.note = place(layout.isNotePlaceholder ? notePlaceholderHeight : RichTextStyle::note().measuredHeight(note, inner));
    }
    const auto rows = card.rowItems();
    if (!rows.empty()) {
        // Link cards reserve 6 more below the rows. The row frames start at the list's top, so
        // this extra stays under the last row.
        const Rect list = place(linkCardRowListHeight(rows, cardWidth) + (card.kind == CardKind::link ? rowListBottomPadding : 0));
        double rowY = list.minY();
        for (const auto& row : rows) {
            const double height = linkCardRowHeight(row, cardWidth);
            layout.rows.push_back({ Rect(list.minX(), rowY, list.width(), height), row });
            rowY += height + rowSpacing;
        }
    }
    if (!card.isLinkHidden())
        layout.link = place(linkLineHeight);

    // With no block placed, the padding added above is taken back and the image strip's height
    // remains. With only a link line and no image, the height is 12 + 26 + 12 = 50.
    layout.height = first ? y - padding : y + padding;
    return layout;
}

} // namespace tolvin::desktop
