/*
 * Paints a plain card for any kind, from top to bottom: a badge, a title of up to two lines, then
 * as many lines of body text as fit. A running `y` carries the position, and each part moves it on
 * by its measured height, so the order of the parts matters. The body is the card's excerpt, or
 * the reason in red when the card could not be read.
 */
#include "Render/Painters/GenericCardPainter.hpp"

#include "Model/Kit/GObjectPtr.hpp"
#include "Model/Kit/PangoFonts.hpp"
#include "Render/Layers/LayerAppearance.hpp"

#include <glib.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <memory>

namespace tolvin::desktop {

namespace {

constexpr double padding = 12;
constexpr size_t excerptCharacters = 280;

void roundedRectangle(cairo_t* cr, double x, double y, double width, double height, double radius)
{
    // Capping at half the shorter side keeps opposite corner arcs from crossing on small
    // rectangles.
    radius = std::min({ radius, width / 2, height / 2 });
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + width - radius, y + radius, radius, -G_PI / 2, 0);
    cairo_arc(cr, x + width - radius, y + height - radius, radius, 0, G_PI / 2);
    cairo_arc(cr, x + radius, y + height - radius, radius, G_PI / 2, G_PI);
    cairo_arc(cr, x + radius, y + radius, radius, G_PI, 3 * G_PI / 2);
    cairo_close_path(cr);
}

// A layout in `family` at `points` absolute size, wrapped to `width`, at most `lines` lines.
GObjectPtr<PangoLayout> makeLayout(cairo_t* cr, const std::string& text, const char* family, double points, int weight,
    double width, int lines)
{
    GObjectPtr<PangoLayout> layout(pango_cairo_create_layout(cr));
    const PangoFontDescriptionPtr font = makePangoFontDescription(TextFont { family, points, weight });
    pango_layout_set_font_description(layout.get(), font.get());
    // A negative width would switch wrapping off in Pango, so cards narrower than their padding
    // get 1 instead.
    pango_layout_set_width(layout.get(), static_cast<int>(std::max(width, 1.0) * PANGO_SCALE));
    pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
    pango_layout_set_ellipsize(layout.get(), PANGO_ELLIPSIZE_END);
    // Pango reads a negative height as a number of lines per paragraph rather than as a distance,
    // and applies it because ellipsizing is on.
    pango_layout_set_height(layout.get(), -lines);
    pango_layout_set_text(layout.get(), text.c_str(), static_cast<int>(text.size()));
    return layout;
}

std::string firstCharacters(const std::string& text, size_t count)
{
    // Text that is not valid UTF-8 gives an empty string. The check has to come first, because the
    // stepping below trusts each lead byte and could run past the end on a broken sequence.
    if (!g_utf8_validate(text.c_str(), static_cast<gssize>(text.size()), nullptr))
        return {};
    const char* start = text.c_str();
    // `end` moves one code point at a time, so a character such as "é" counts once though it takes
    // two bytes, and none is split. Text shorter than `count` stops at its terminator.
    const char* end = start;
    for (size_t i = 0; i < count && *end; ++i)
        end = g_utf8_next_char(end);
    std::string result(start, end);
    // Newlines become spaces so the excerpt stays one paragraph; the line limit in `makeLayout`
    // applies to each paragraph.
    std::replace(result.begin(), result.end(), '\n', ' ');
    return result;
}

} // namespace

std::string GenericCardPainter::kindLabel(CardKind kind)
{
    switch (kind) {
    case CardKind::link: return "Link";
    case CardKind::image: return "Image";
    case CardKind::chat: return "Chat";
    case CardKind::richText: return "Text";
    case CardKind::html: return "HTML";
    case CardKind::browser: return "Browser";
    case CardKind::folder: return "Folder";
    case CardKind::table: return "Table";
    case CardKind::video: return "Video";
    }
    // Reached for a value outside the listed kinds. The switch has no default, so compilers can
    // warn when a new kind is not handled.
    return "Card";
}

// Takes the first source that is not empty: rich text, for rich text cards, then note, summary and
// link. If all are empty the result is too, and `paint` draws no body.
std::string GenericCardPainter::excerpt(const CardData& card)
{
    std::string text;
    if (card.kind == CardKind::richText)
        text = card.richText();
    if (text.empty())
        text = card.note();
    if (text.empty())
        text = card.summary().value_or("");
    if (text.empty())
        text = card.link();
    return firstCharacters(text, excerptCharacters);
}

void GenericCardPainter::paint(cairo_t* cr, const CanvasCard& card, Size size) const
{
    cairo_save(cr);
    roundedRectangle(cr, 0, 0, size.width, size.height, cardCornerRadius);
    cairo_set_source_rgb(cr, 1, 1, 1);
    // The path is kept so the outline follows the same shape. The stroke is centred on the edge,
    // so half of its 1-point width falls outside the card.
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.12);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);

    const double textWidth = size.width - 2 * padding;
    double y = padding;

    const auto badge = makeLayout(cr, kindLabel(card.card.kind), "Sans", 11, PANGO_WEIGHT_SEMIBOLD, textWidth, 1);
    int badgeWidth = 0;
    int badgeHeight = 0;
    pango_layout_get_pixel_size(badge.get(), &badgeWidth, &badgeHeight);
    // The badge is 12 wider and 4 higher than its text, which is why the text starts 6 in and 2
    // down.
    roundedRectangle(cr, padding, y, badgeWidth + 12, badgeHeight + 4, 4);
    cairo_set_source_rgba(cr, LayerPalette::selectionBorder.red, LayerPalette::selectionBorder.green, LayerPalette::selectionBorder.blue, 0.15);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.16, 0.33, 0.62);
    cairo_move_to(cr, padding + 6, y + 2);
    pango_cairo_show_layout(cr, badge.get());
    // Of the 12, 4 is the badge's own padding and 8 the gap before the title.
    y += badgeHeight + 12;

    const std::string title = card.card.title.empty() ? "Untitled" : card.card.title;
    const auto titleLayout = makeLayout(cr, title, "Sans", 17, PANGO_WEIGHT_BOLD, textWidth, 2);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    cairo_move_to(cr, padding, y);
    pango_cairo_show_layout(cr, titleLayout.get());
    int titleHeight = 0;
    // Measured because the title can take one line or two, and the body starts below whichever it
    // is.
    pango_layout_get_pixel_size(titleLayout.get(), nullptr, &titleHeight);
    y += titleHeight + 8;

    // A card whose file cannot be read says so in place of its content.
    const std::string body = card.unreadableReason ? *card.unreadableReason : excerpt(card.card);
    // Allows 18 points a line and drops the fraction: a card 200 high with `y` at 80 has 108 left,
    // so 6 lines; 107 would give 5. When the title has used up the height, the count is 0 and the
    // body is skipped.
    const int bodyLines = static_cast<int>(std::max((size.height - y - padding) / 18, 0.0));
    if (!body.empty() && bodyLines > 0) {
        const auto bodyLayout = makeLayout(cr, body, "Sans", 13, PANGO_WEIGHT_NORMAL, textWidth, bodyLines);
        if (card.unreadableReason)
            cairo_set_source_rgb(cr, 0.7, 0.1, 0.1);
        else
            cairo_set_source_rgb(cr, 0.35, 0.35, 0.35);
        cairo_move_to(cr, padding, y);
        pango_cairo_show_layout(cr, bodyLayout.get());
    }
    cairo_restore(cr);
}

} // namespace tolvin::desktop
