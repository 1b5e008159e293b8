// The team image's placeholder: drawn with Cairo and Pango, so it needs no display.
#include "Model/Onboarding/OnboardingArtifactBuilder.hpp"

#include "Model/Kit/CairoBytes.hpp"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace tolvin::desktop {

namespace {

// Draws `text` centred horizontally with the lower edge of its box `lowerEdge` above the
// bottom of an image `height` high (the drawing's own y axis points down).
void drawCentredText(cairo_t* cairo, const std::string& text, const char* weight, double fontSize, double gray, double width, double height,
    double lowerEdge)
{
    PangoLayout* layout = pango_cairo_create_layout(cairo);
    PangoFontDescription* font = pango_font_description_from_string("Sans");
    pango_font_description_set_weight(font, std::string_view(weight) == "bold" ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_absolute_size(font, fontSize * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_layout_set_text(layout, text.c_str(), int(text.size()));
    int textWidth = 0;
    int textHeight = 0;
    pango_layout_get_pixel_size(layout, &textWidth, &textHeight);
    cairo_set_source_rgb(cairo, gray, gray, gray);
    cairo_move_to(cairo, width / 2 - textWidth / 2.0, height - lowerEdge - textHeight);
    pango_cairo_show_layout(cairo, layout);
    pango_font_description_free(font);
    g_object_unref(layout);
}

} // namespace

std::optional<std::string> OnboardingArtifactBuilder::renderPNGPlaceholderImage(Size size, const std::string& title, const std::string& subtitle)
{
    const int width = int(std::lround(size.width));
    const int height = int(std::lround(size.height));
    if (width <= 0 || height <= 0)
        return std::nullopt;
    const std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height), cairo_surface_destroy);
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return std::nullopt;
    const std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cairo(cairo_create(surface.get()), cairo_destroy);

    cairo_set_source_rgb(cairo.get(), 0.95, 0.95, 0.95);
    cairo_paint(cairo.get());
    // The inner card stands 0.1 of the height above the bottom and is 0.8 high, so it is
    // centred either way up.
    const double innerX = 0.075 * size.width;
    const double innerY = size.height - 0.1 * size.height - 0.8 * size.height;
    cairo_rectangle(cairo.get(), innerX, innerY, 0.85 * size.width, 0.8 * size.height);
    cairo_set_source_rgb(cairo.get(), 1, 1, 1);
    cairo_fill_preserve(cairo.get());
    cairo_set_source_rgb(cairo.get(), 0.85, 0.85, 0.85);
    cairo_set_line_width(cairo.get(), 2);
    cairo_stroke(cairo.get());

    const double smallerSide = std::min(size.width, size.height);
    drawCentredText(cairo.get(), title, "bold", 0.055 * smallerSide, 0.08, size.width, size.height, 0.53 * size.height);
    drawCentredText(cairo.get(), subtitle, "regular", 0.035 * smallerSide, 0.28, size.width, size.height, 0.46 * size.height);
    cairo_surface_flush(surface.get());

    return encodePNG(surface.get());
}

} // namespace tolvin::desktop
