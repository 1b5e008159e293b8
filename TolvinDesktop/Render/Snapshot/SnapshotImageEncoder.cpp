/*
 * Converts between Cairo's premultiplied 32-bit pixels and straight RGBA bytes, and turns the
 * latter into PNG or JPEG bytes in memory. A drawn surface is encoded by first passing it through
 * `rasterImageFromSurface`. Both conversions go row by row, since Cairo's rows follow its stride
 * while RGBA rows are packed at width × 4 bytes. Unusable input gives an empty result instead of
 * an error.
 */
#include "Render/Snapshot/SnapshotImageEncoder.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>

namespace tolvin::desktop {

namespace {

std::optional<std::string> encode(const RasterImage& image, const char* type)
{
    // The width bound keeps the row stride, width × 4, within int. The size check keeps the
    // encoder from reading past the end of the pixels.
    if (image.width == 0 || image.height == 0 || image.width > INT32_MAX / 4 || image.height > INT32_MAX
        || image.rgba.size() != size_t(image.width) * image.height * 4)
        return std::nullopt;
    // The pixbuf borrows the pixels for the call.
    std::unique_ptr<GdkPixbuf, decltype(&g_object_unref)> pixbuf(
        gdk_pixbuf_new_from_data(image.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, int(image.width), int(image.height),
            int(image.width) * 4, nullptr, nullptr),
        g_object_unref);
    if (!pixbuf)
        return std::nullopt;
    gchar* buffer = nullptr;
    gsize length = 0;
    GError* error = nullptr;
    const gboolean saved = gdk_pixbuf_save_to_buffer(pixbuf.get(), &buffer, &length, type, &error, nullptr);
    if (error)
        g_error_free(error);
    // A failed save may leave no buffer; g_free accepts null.
    if (!saved || !buffer) {
        g_free(buffer);
        return std::nullopt;
    }
    // Copied by length, as image data contains zero bytes that would end a C string early.
    std::string bytes(buffer, length);
    g_free(buffer);
    return bytes;
}

} // namespace

RasterImage rasterImageFromSurface(cairo_surface_t* surface)
{
    if (!surface || cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32)
        return {};
    // Pending drawing must reach the memory before it is read directly.
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    if (!data || width <= 0 || height <= 0)
        return {};
    RasterImage image { uint32_t(width), uint32_t(height), std::vector<uint8_t>(size_t(width) * height * 4) };
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
        uint8_t* out = image.rgba.data() + size_t(y) * width * 4;
        for (int x = 0; x < width; ++x) {
            const uint32_t pixel = row[x];
            // Channels are taken by shifting the whole 32-bit value, so the result is the same on
            // either byte order.
            const uint32_t alpha = pixel >> 24;
            // Adding half of alpha rounds to nearest: channel 64 at alpha 128 gives (16320 + 64) /
            // 128 = 128. Alpha 0 has no colour to recover and would divide by zero.
            const auto unpremultiply = [alpha](uint32_t channel) { return alpha == 0 ? 0u : (channel * 255 + alpha / 2) / alpha; };
            // The clamp matters when a channel exceeds its alpha, which valid premultiplied data
            // does not have: 200 at alpha 100 would give 510 and wrap in the byte.
            out[x * 4 + 0] = uint8_t(std::min(255u, unpremultiply((pixel >> 16) & 0xff)));
            out[x * 4 + 1] = uint8_t(std::min(255u, unpremultiply((pixel >> 8) & 0xff)));
            out[x * 4 + 2] = uint8_t(std::min(255u, unpremultiply(pixel & 0xff)));
            out[x * 4 + 3] = uint8_t(alpha);
        }
    }
    return image;
}

SharedSnapshotBitmap bitmapFromRasterImage(const RasterImage& image, Size pointSize)
{
    if (image.width == 0 || image.height == 0 || image.width > INT32_MAX || image.height > INT32_MAX
        || image.rgba.size() != size_t(image.width) * image.height * 4)
        return nullptr;
    const std::shared_ptr<SnapshotBitmap> bitmap = SnapshotBitmap::create(int(image.width), int(image.height), pointSize);
    if (!bitmap)
        return nullptr;
    // Cairo asks for a flush before its pixels are changed directly, and for the mark_dirty below
    // afterwards, so that it does not go on using stale contents.
    cairo_surface_flush(bitmap->surface());
    unsigned char* data = cairo_image_surface_get_data(bitmap->surface());
    const int stride = bitmap->stride();
    for (uint32_t y = 0; y < image.height; ++y) {
        const uint8_t* in = image.rgba.data() + size_t(y) * image.width * 4;
        auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * stride);
        for (uint32_t x = 0; x < image.width; ++x, in += 4) {
            const uint32_t alpha = in[3];
            // Rounds to nearest and never exceeds alpha: 128 at alpha 128 gives (16384 + 127) /
            // 255 = 64, which `rasterImageFromSurface` turns back into 128.
            const auto premultiply = [alpha](uint32_t channel) { return (channel * alpha + 127) / 255; };
            row[x] = (alpha << 24) | (premultiply(in[0]) << 16) | (premultiply(in[1]) << 8) | premultiply(in[2]);
        }
    }
    cairo_surface_mark_dirty(bitmap->surface());
    return bitmap;
}

std::optional<std::string> encodePNG(const RasterImage& image)
{
    return encode(image, "png");
}

std::optional<std::string> encodeJPEG(const RasterImage& image)
{
    return encode(image, "jpeg");
}

} // namespace tolvin::desktop
