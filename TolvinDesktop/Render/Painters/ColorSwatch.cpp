/*
 * Draws a colour swatch at the origin and can render it into a bitmap of its own. The bitmap path
 * checks its numbers, scales the context and calls the same drawing function, so both give the
 * same picture.
 */
#include "Render/Painters/ColorSwatch.hpp"

#include "Render/Controls/ContinuousCorners.hpp"

#include <glib.h>

#include <cmath>

namespace tolvin::desktop {

namespace {

constexpr double cornerRadius = 2;
constexpr Rgba white { 1, 1, 1, 1 };
// The interface's light gray.
constexpr Rgba lightGray { 2 / 3.0, 2 / 3.0, 2 / 3.0, 1 };

void appendRoundedSquare(cairo_t* cr, double size)
{
    // The radius is capped at half the side, so the corner arcs cannot overlap: a swatch 3 wide
    // gets 1.5.
    const double radius = std::min(cornerRadius, size / 2);
    // Starts a fresh sub-path, so no line is drawn from an earlier current point to the first arc.
    cairo_new_sub_path(cr);
    cairo_arc(cr, size - radius, radius, radius, -G_PI / 2, 0);
    cairo_arc(cr, size - radius, size - radius, radius, 0, G_PI / 2);
    cairo_arc(cr, radius, size - radius, radius, G_PI / 2, G_PI);
    cairo_arc(cr, radius, radius, radius, G_PI, 3 * G_PI / 2);
    cairo_close_path(cr);
}

} // namespace

void drawColorSwatch(cairo_t* cr, const RawCardColor& color, double size)
{
    cairo_save(cr);
    appendRoundedSquare(cr, size);
    if (!color.isTransparent()) {
        setSourceColor(cr, color.resolvedNSColor());
        cairo_fill(cr);
        cairo_restore(cr);
        return;
    }
    // White covers the whole rounded square first, then two gray quarters go on top; the other two
    // stay white.
    setSourceColor(cr, white);
    cairo_fill(cr);
    const double half = size / 2;
    setSourceColor(cr, lightGray);
    cairo_rectangle(cr, 0, 0, half, half);
    cairo_rectangle(cr, half, half, half, half);
    cairo_fill(cr);
    cairo_restore(cr);
}

std::shared_ptr<SnapshotBitmap> colorSwatchImage(const RawCardColor& color, double size, double scale)
{
    // Also refuses a side above 4096 pixels, which keeps the int cast below in range.
    if (!std::isfinite(size) || !std::isfinite(scale) || size <= 0 || scale <= 0 || size * scale > 4096)
        return nullptr;
    // Rounds up: 11 points at scale 1.5 is 16.5, so 17 pixels.
    const int pixels = std::max(1, int(std::ceil(size * scale)));
    auto bitmap = SnapshotBitmap::create(pixels, pixels, { size, size });
    if (!bitmap)
        return nullptr;
    cairo_t* cr = cairo_create(bitmap->surface());
    cairo_scale(cr, scale, scale);
    drawColorSwatch(cr, color, size);
    cairo_destroy(cr);
    bitmap->flush();
    return bitmap;
}

} // namespace tolvin::desktop
