/*
 * Translates the model's fonts to Pango descriptions and sets up contexts without hinting, so that
 * text widths don't snap to whole pixels. The measuring context goes through the same
 * configuration function that other contexts can use, which keeps their measurements comparable.
 */
#include "Model/Kit/PangoFonts.hpp"

#include "Model/Kit/GObjectPtr.hpp"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

PangoFontDescriptionPtr makePangoFontDescription(const TextFont& font)
{
    PangoFontDescriptionPtr description(pango_font_description_new());
    pango_font_description_set_family(description.get(), font.family.c_str());
    // NaN, infinite and negative sizes become 0. A size of 12 is passed on as 12 * 1024 = 12288
    // Pango units.
    const double size = std::isfinite(font.size) ? std::max(font.size, 0.0) : 0.0;
    pango_font_description_set_absolute_size(description.get(), size * PANGO_SCALE);
    pango_font_description_set_weight(description.get(), static_cast<PangoWeight>(std::clamp(font.weight, 100, 1000)));
    pango_font_description_set_style(description.get(), font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    return description;
}

void configurePangoContext(PangoContext* context)
{
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context, options);
    // Pango keeps its own copy of the options, so this one is freed here.
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context, FALSE);
}

PangoContext* measuringPangoContext()
{
    // Built on a thread's first call. Callers borrow the pointer: they must not release it or hand
    // it to another thread.
    thread_local const GObjectPtr<PangoContext> context = [] {
        PangoContext* created = pango_font_map_create_context(pango_cairo_font_map_get_default());
        configurePangoContext(created);
        return GObjectPtr<PangoContext>(created);
    }();
    return context.get();
}

} // namespace tolvin::desktop
