/*
 * Wraps a Cairo image surface with its size in points and derives smaller pictures and PNG bytes
 * from it. Surfaces enter through adopt(), which create() also uses, so each one has passed the
 * same checks. Cropping and scaling paint into a new surface and leave the source's pixels alone,
 * which matters because copies of a ScreenImage share one surface.
 */
#include "Model/Shell/ScreenImage.hpp"

#include "Model/Kit/CairoBytes.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

std::optional<ScreenImage> ScreenImage::adopt(cairo_surface_t* surface, Size pointSize)
{
    if (!surface)
        return std::nullopt;
    // Ownership is taken before the checks, so a surface refused below is destroyed on return and
    // the caller must not release it.
    std::shared_ptr<cairo_surface_t> owned(surface, cairo_surface_destroy);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
        return std::nullopt;
    return ScreenImage(std::move(owned), pointSize);
}

std::optional<ScreenImage> ScreenImage::create(int pixelWidth, int pixelHeight, Size pointSize)
{
    if (pixelWidth <= 0 || pixelHeight <= 0)
        return std::nullopt;
    return adopt(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth, pixelHeight), pointSize);
}

int ScreenImage::pixelWidth() const
{
    return cairo_image_surface_get_width(surface());
}

int ScreenImage::pixelHeight() const
{
    return cairo_image_surface_get_height(surface());
}

std::optional<ScreenImage> ScreenImage::cropImage(double widthInPoints) const
{
    // Written as a negation so that NaN is refused too.
    if (!(widthInPoints > 1))
        return std::nullopt;
    const int fullWidth = pixelWidth();
    const double scale = fullWidth / std::max(m_pointSize.width, 1.0);
    // With 2000 pixels over 1000 points the scale is 2, and 300.4 points give floor(600.8) = 600
    // pixels, recorded as 300 points. The minimum is taken as a double, before the cast, so a huge
    // width cannot overflow the int.
    const int cropWidth = std::max(static_cast<int>(std::min<double>(fullWidth, std::floor(scale * widthInPoints))), 1);
    if (cropWidth >= fullWidth)
        return *this;
    auto cropped = create(cropWidth, pixelHeight(), Size { cropWidth / std::max(scale, 0.001), m_pointSize.height });
    if (!cropped)
        return std::nullopt;
    cairo_t* context = cairo_create(cropped->surface());
    cairo_set_operator(context, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(context, surface(), 0, 0);
    cairo_paint(context);
    const bool ok = cairo_status(context) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(context);
    if (!ok)
        return std::nullopt;
    return cropped;
}

std::optional<std::string> ScreenImage::pngData() const
{
    // Pending drawing has to reach the pixels before they are read for encoding.
    cairo_surface_flush(surface());
    return encodePNG(surface());
}

std::optional<std::string> ScreenImage::llmReadyPNGData(int maxPixelSide) const
{
    const int width = pixelWidth();
    const int height = pixelHeight();
    const int longest = std::max(width, height);
    if (width < 1 || height < 1 || longest <= maxPixelSide)
        return pngData();
    // For 4000 by 3000 pixels and a limit of 1000 the factor is 0.25, giving 1000 by 750. A very
    // thin image keeps at least one pixel: 5000 by 1 becomes 1000 by 1.
    const double factor = static_cast<double>(maxPixelSide) / longest;
    const int targetWidth = std::max(static_cast<int>(std::round(factor * width)), 1);
    const int targetHeight = std::max(static_cast<int>(std::round(factor * height)), 1);
    auto target = create(targetWidth, targetHeight, m_pointSize);
    if (!target)
        return pngData();
    cairo_surface_flush(surface());
    cairo_t* context = cairo_create(target->surface());
    // Each axis is scaled by its own rounded size, so the source fills the target exactly up to
    // its edges.
    cairo_scale(context, static_cast<double>(targetWidth) / width, static_cast<double>(targetHeight) / height);
    cairo_set_source_surface(context, surface(), 0, 0);
    // The filter belongs to the source pattern, so it can only be set after the source surface.
    cairo_pattern_set_filter(cairo_get_source(context), CAIRO_FILTER_BEST);
    cairo_set_operator(context, CAIRO_OPERATOR_SOURCE);
    cairo_paint(context);
    const bool ok = cairo_status(context) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(context);
    if (!ok)
        return pngData();
    return target->pngData();
}

} // namespace tolvin::desktop
