#include "Model/Components/RichTextStyle.hpp"

#include <glib.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace tolvin::desktop {

namespace {

struct ObjectDeleter {
    void operator()(void* object) const { g_object_unref(object); }
};
struct FontDescriptionDeleter {
    void operator()(PangoFontDescription* font) const { pango_font_description_free(font); }
};
struct AttributeListDeleter {
    void operator()(PangoAttrList* list) const { pango_attr_list_unref(list); }
};
using FontDescriptionPtr = std::unique_ptr<PangoFontDescription, FontDescriptionDeleter>;

// A context laid out as GTK lays out its text widgets by default: metrics not hinted and
// glyph positions rounded to whole pixels. One per thread, as Pango's font maps are.
PangoContext* measuringContext()
{
    thread_local const std::unique_ptr<PangoContext, ObjectDeleter> context = [] {
        PangoContext* created = pango_font_map_create_context(pango_cairo_font_map_get_default());
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        pango_cairo_context_set_font_options(created, options);
        cairo_font_options_destroy(options);
        pango_context_set_round_glyph_positions(created, TRUE);
        return std::unique_ptr<PangoContext, ObjectDeleter>(created);
    }();
    return context.get();
}

FontDescriptionPtr fontDescription(const RichTextStyle::Font& font)
{
    FontDescriptionPtr description(pango_font_description_new());
    pango_font_description_set_family(description.get(), font.family.c_str());
    pango_font_description_set_absolute_size(description.get(), font.size * PANGO_SCALE);
    pango_font_description_set_weight(description.get(), static_cast<PangoWeight>(font.weight));
    return description;
}

// The layout width GTK gives a text view allocated `width` points: whole pixels, at
// least one; no wrapping (-1) beyond what Pango can hold.
int layoutWidth(double width)
{
    const double pixels = std::max(1.0, std::floor(width));
    if (pixels >= std::numeric_limits<int>::max() / PANGO_SCALE)
        return -1;
    return static_cast<int>(pixels) * PANGO_SCALE;
}

// The height of one paragraph laid out as a text view lays out a buffer line: its
// logical height in whole pixels with the spacing between its wrapped lines, plus the
// spacing below it.
int paragraphHeight(PangoLayout* layout, const char* text, int length, int spacingPixels)
{
    pango_layout_set_text(layout, text, length);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    return PANGO_PIXELS(logical.height) + spacingPixels;
}

} // namespace

const RichTextStyle& RichTextStyle::note()
{
    static const RichTextStyle style { TextFont::system(14), -0.42, 4.2, 20 };
    return style;
}

const RichTextStyle& RichTextStyle::title()
{
    static const RichTextStyle style = [] {
        const Font font = TextFont::system(24, TextFont::semibold);
        return RichTextStyle { font, 0, std::max(0.0, 29 - lineHeight(font)), 29 };
    }();
    return style;
}

double RichTextStyle::lineHeight(const Font& font)
{
    const FontDescriptionPtr description = fontDescription(font);
    PangoFontMetrics* metrics = pango_context_get_metrics(measuringContext(), description.get(), nullptr);
    const int ascent = pango_font_metrics_get_ascent(metrics);
    const int descent = pango_font_metrics_get_descent(metrics);
    const int height = pango_font_metrics_get_height(metrics);
    pango_font_metrics_unref(metrics);
    return double(std::max(height, ascent + descent)) / PANGO_SCALE;
}

RichTextStyle::Attributes RichTextStyle::attributes(double opacity) const
{
    return { font, Rgba { 0, 0, 0, opacity }, kern, lineSpacing };
}

int RichTextStyle::lineSpacingPixels() const
{
    return std::isfinite(lineSpacing) ? static_cast<int>(std::lround(std::clamp(lineSpacing, 0.0, 1000.0))) : 0;
}

int RichTextStyle::kernPangoUnits() const
{
    return std::isfinite(kern) ? static_cast<int>(std::clamp(kern, -1000.0, 1000.0) * PANGO_SCALE) : 0;
}

double RichTextStyle::measuredHeight(std::string_view text, double width) const
{
    if (!(width > 0) || text.empty())
        return emptyMinHeight;

    std::string valid;
    if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
        char* repaired = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
        valid = repaired;
        g_free(repaired);
        text = valid;
    }

    const std::unique_ptr<PangoLayout, ObjectDeleter> layout(pango_layout_new(measuringContext()));
    const FontDescriptionPtr description = fontDescription(font);
    pango_layout_set_font_description(layout.get(), description.get());
    if (const int kernUnits = kernPangoUnits()) {
        const std::unique_ptr<PangoAttrList, AttributeListDeleter> attributes(pango_attr_list_new());
        pango_attr_list_insert(attributes.get(), pango_attr_letter_spacing_new(kernUnits));
        pango_layout_set_attributes(layout.get(), attributes.get());
    }
    pango_layout_set_width(layout.get(), layoutWidth(width));
    pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
    const int spacing = lineSpacingPixels();
    pango_layout_set_spacing(layout.get(), spacing * PANGO_SCALE);

    // Paragraphs end where a text buffer ends its lines ("\n", "\r", "\r\n", U+2029);
    // a text that ends with one has an empty last line.
    long total = 0;
    const char* start = text.data();
    int remaining = static_cast<int>(std::min<size_t>(text.size(), std::numeric_limits<int>::max()));
    while (true) {
        int delimiter = 0;
        int next = 0;
        pango_find_paragraph_boundary(start, remaining, &delimiter, &next);
        total += paragraphHeight(layout.get(), start, delimiter, spacing);
        if (next >= remaining) {
            if (delimiter < next)
                total += paragraphHeight(layout.get(), "", 0, spacing);
            break;
        }
        start += next;
        remaining -= next;
    }
    return std::max(std::ceil(double(total)), emptyMinHeight);
}

double RichTextStyle::initialHeight(std::string_view text, std::optional<double> width) const
{
    if (!width || !(*width > 0))
        return emptyMinHeight;
    return measuredHeight(text, *width);
}

} // namespace tolvin::desktop
