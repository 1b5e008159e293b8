/*
 * Renders an SVG held in memory to PNG through a Cairo image surface: check the size, parse, draw,
 * encode. A failure at any checked step gives none, and the owning pointers release what was made
 * so far.
 */
#include "Render/Media/SvgRasterizer.hpp"

#include "Model/Kit/CairoBytes.hpp"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cmath>
#include <memory>

namespace tolvin::desktop {

namespace {

struct ObjectDeleter {
    void operator()(RsvgHandle* handle) const { g_object_unref(handle); }
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
    void operator()(cairo_t* context) const { cairo_destroy(context); }
};

} // namespace

std::optional<std::string> SvgRasterizer::renderPNG(std::string_view svg, Size pixelSize)
{
    const double width = std::round(pixelSize.width);
    const double height = std::round(pixelSize.height);
    // The pixel cap also keeps the int casts below in range, since neither side can exceed the
    // product. 8000 by 5000 is exactly 40,000,000 and passes; 8000 by 5001 does not.
    if (!std::isfinite(width) || !std::isfinite(height) || width < 1 || height < 1 || width * height > maximumPixelCount)
        return std::nullopt;
    std::unique_ptr<RsvgHandle, ObjectDeleter> handle(
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), nullptr));
    if (!handle)
        return std::nullopt;
    std::unique_ptr<cairo_surface_t, ObjectDeleter> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(width), static_cast<int>(height)));
    // Cairo reports failure through the status, not a null pointer. A 40000 by 1 drawing passes
    // the cap but fails here, being over Cairo's side limit.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return std::nullopt;
    std::unique_ptr<cairo_t, ObjectDeleter> context(cairo_create(surface.get()));
    const RsvgRectangle viewport { 0, 0, width, height };
    if (!rsvg_handle_render_document(handle.get(), context.get(), &viewport, nullptr) || cairo_status(context.get()) != CAIRO_STATUS_SUCCESS)
        return std::nullopt;
    // Drawing must be finished before the surface's pixels are read.
    cairo_surface_flush(surface.get());
    return encodePNG(surface.get());
}

} // namespace tolvin::desktop
