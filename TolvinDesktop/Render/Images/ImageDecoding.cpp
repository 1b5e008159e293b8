/*
 * Turns encoded image bytes into premultiplied bitmaps held near a byte budget, and judges whether
 * a bitmap sits on a transparent background. decodeImage feeds a gdk-pixbuf loader whose size
 * callback asks thumbnailMaxPixelSize for a reduced size, then turns the result upright and hands
 * it to bitmapFromPixbuf. normalizedImageForCache measures the finished bitmap against the budget
 * again and shrinks it through downscaledImage, which shares drawScaled with classifyTransparency.
 * No state is kept between calls. Failure shows as an empty result, except that
 * normalizedImageForCache falls back to its input and classifyTransparency to opaque.
 */
#include "Render/Images/ImageDecoding.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace tolvin::desktop {

namespace {

// Releases the one reference a smart pointer holds, so the early returns in decodeImage leak
// neither loader nor pixbuf.
struct GObjectUnref {
    void operator()(void* object) const { g_object_unref(object); }
};
using LoaderPtr = std::unique_ptr<GdkPixbufLoader, GObjectUnref>;
using PixbufPtr = std::unique_ptr<GdkPixbuf, GObjectUnref>;

// Reaches the signal handler as a raw pointer, so it has to outlive the write and close calls that
// can fire the signal.
struct SizeRequest {
    int64_t byteBudget;
    int minimumPixelSize;
};

// Runs once the loader knows the picture's dimensions. The loader ignores size requests made after
// this signal, so this is the place to ask for a thumbnail.
void onSizePrepared(GdkPixbufLoader* loader, int width, int height, gpointer data)
{
    const auto* request = static_cast<const SizeRequest*>(data);
    const std::optional<int> limit = thumbnailMaxPixelSize(width, height, request->byteBudget, request->minimumPixelSize);
    if (!limit)
        return;
    const int longest = std::max(width, height);
    if (*limit >= longest)
        return;
    const double ratio = double(*limit) / longest;
    // Rounding could take the short side of a very long picture to zero: 4000 × 1 with a limit of
    // 1000 gives 0.25, which rounds to 0 and is raised to 1.
    gdk_pixbuf_loader_set_size(loader, std::max(int(std::lround(ratio * width)), 1),
        std::max(int(std::lround(ratio * height)), 1));
}

} // namespace

// Premultiplies the pixbuf's RGB(A) rows into a Cairo ARGB32 bitmap.
SharedSnapshotBitmap bitmapFromPixbuf(GdkPixbuf* pixbuf)
{
    const int width = gdk_pixbuf_get_width(pixbuf);
    const int height = gdk_pixbuf_get_height(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const bool hasAlpha = gdk_pixbuf_get_has_alpha(pixbuf);
    // The loop below reads three single-byte colour samples per pixel, so deeper samples or fewer
    // channels are refused before anything is allocated.
    if (gdk_pixbuf_get_bits_per_sample(pixbuf) != 8 || channels < 3)
        return nullptr;
    std::shared_ptr<SnapshotBitmap> bitmap = SnapshotBitmap::create(width, height);
    if (!bitmap)
        return nullptr;
    // Cairo requires a flush before its pixel memory is touched directly and a mark-dirty
    // afterwards, or it may go on using stale contents.
    cairo_surface_flush(bitmap->surface());
    unsigned char* target = cairo_image_surface_get_data(bitmap->surface());
    const int targetStride = bitmap->stride();
    const guint8* source = gdk_pixbuf_read_pixels(pixbuf);
    const int sourceStride = gdk_pixbuf_get_rowstride(pixbuf);
    for (int y = 0; y < height; ++y) {
        const guint8* in = source + ptrdiff_t(y) * sourceStride;
        auto* out = reinterpret_cast<uint32_t*>(target + ptrdiff_t(y) * targetStride);
        for (int x = 0; x < width; ++x, in += channels) {
            const uint32_t alpha = hasAlpha ? in[3] : 255;
            // Adding 127 rounds to nearest instead of down: value 200 at alpha 128 gives (25600 +
            // 127) / 255 = 100. At alpha 255 the value comes out unchanged.
            const auto premultiply = [alpha](uint32_t value) { return (value * alpha + 127) / 255; };
            out[x] = (alpha << 24) | (premultiply(in[0]) << 16) | (premultiply(in[1]) << 8) | premultiply(in[2]);
        }
    }
    cairo_surface_mark_dirty(bitmap->surface());
    return bitmap;
}

namespace {

// Draws `source` scaled to fill `target`, replacing what was there.
void drawScaled(const SnapshotBitmap& source, const SnapshotBitmap& target)
{
    cairo_t* cr = cairo_create(target.surface());
    cairo_scale(cr, double(target.pixelWidth()) / source.pixelWidth(), double(target.pixelHeight()) / source.pixelHeight());
    cairo_set_source_surface(cr, source.surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    // The source operator overwrites alpha as well as colour; the default operator would blend
    // transparent areas with what the target already held.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    target.flush();
}

} // namespace

std::optional<int> thumbnailMaxPixelSize(int64_t width, int64_t height, int64_t byteBudget, int minimumPixelSize)
{
    if (width <= 0 || height <= 0 || byteBudget <= 0)
        return std::nullopt;
    // Computed in double, because the product of two large 64-bit sides could overflow an integer.
    const double bytes = double(width) * double(height) * 4.0;
    if (bytes <= double(byteBudget))
        return std::nullopt;
    // Bytes grow with the square of the side, hence the root. 4000 × 3000 needs 48,000,000 bytes;
    // with a budget of 12,000,000 the factor is 0.5 and the limit 2000, which gives 2000 × 1500
    // and exactly the budget.
    const double factor = std::sqrt(double(byteBudget) / bytes);
    if (!std::isfinite(factor) || factor <= 0)
        return minimumPixelSize;
    const int64_t longest = std::max(width, height);
    const auto limit = int64_t(std::floor(factor * double(longest)));
    // The minimum wins over both the budget and the real size, so the limit can exceed the longest
    // side. Callers treat such a limit as no reduction and never enlarge.
    return int(std::max(std::min(longest, limit), int64_t(minimumPixelSize)));
}

std::optional<DecodedImage> decodeImage(std::string_view bytes, int64_t byteBudget, int minimumPixelSize)
{
    if (bytes.empty())
        return std::nullopt;
    LoaderPtr loader(gdk_pixbuf_loader_new());
    SizeRequest request { byteBudget, minimumPixelSize };
    g_signal_connect(loader.get(), "size-prepared", G_CALLBACK(onSizePrepared), &request);
    GError* error = nullptr;
    const bool written = gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(bytes.data()), bytes.size(), &error);
    // Clearing also sets the pointer back to null, which the close call needs because a GError
    // must be null on entry.
    g_clear_error(&error);
    const bool closed = gdk_pixbuf_loader_close(loader.get(), &error);
    g_clear_error(&error);
    // Both results count, since data that ends too early may be reported only on close.
    if (!written || !closed)
        return std::nullopt;
    // Borrowed from the loader, so it is not wrapped for release; the upright pixbuf below is a
    // reference of its own and is.
    GdkPixbuf* decoded = gdk_pixbuf_loader_get_pixbuf(loader.get());
    if (!decoded)
        return std::nullopt;
    const PixbufPtr upright(gdk_pixbuf_apply_embedded_orientation(decoded));
    if (!upright)
        return std::nullopt;
    SharedSnapshotBitmap bitmap = bitmapFromPixbuf(upright.get());
    if (!bitmap)
        return std::nullopt;
    return DecodedImage { std::move(bitmap), bool(gdk_pixbuf_get_has_alpha(upright.get())) };
}

// When no reduction is needed the result shares the input's bitmap, so no pixels are copied.
std::optional<DecodedImage> downscaledImage(const DecodedImage& image, int maxPixelSize)
{
    if (maxPixelSize < 1 || !image.bitmap)
        return std::nullopt;
    const int width = image.bitmap->pixelWidth();
    const int height = image.bitmap->pixelHeight();
    const int longest = std::max(width, height);
    if (longest <= maxPixelSize)
        return image;
    const double ratio = double(maxPixelSize) / longest;
    const int newWidth = std::max(int(std::lround(ratio * width)), 1);
    const int newHeight = std::max(int(std::lround(ratio * height)), 1);
    std::shared_ptr<SnapshotBitmap> scaled = SnapshotBitmap::create(newWidth, newHeight);
    if (!scaled)
        return std::nullopt;
    drawScaled(*image.bitmap, *scaled);
    return DecodedImage { std::move(scaled), image.hasAlpha };
}

// The result may still exceed the budget: the minimum side takes precedence, and a failed
// downscale gives back the input.
DecodedImage normalizedImageForCache(const DecodedImage& image, int64_t byteBudget, int minimumPixelSize)
{
    if (!image.bitmap || image.bitmap->estimatedByteSize() <= byteBudget)
        return image;
    const std::optional<int> limit
        = thumbnailMaxPixelSize(image.bitmap->pixelWidth(), image.bitmap->pixelHeight(), byteBudget, minimumPixelSize);
    if (!limit)
        return image;
    return downscaledImage(image, *limit).value_or(image);
}

ImageTransparency classifyTransparency(const DecodedImage& image)
{
    if (!image.hasAlpha || !image.bitmap)
        return ImageTransparency::opaque;
    const int width = image.bitmap->pixelWidth();
    const int height = image.bitmap->pixelHeight();
    const int longest = std::max(width, height);
    if (longest <= 0)
        return ImageTransparency::opaque;
    // Never enlarges. 960 × 480 gives a factor of 0.1 and a 96 × 48 sample, so the cost of judging
    // does not grow with the picture.
    const double factor = std::min(96.0 / longest, 1.0);
    const int sampleWidth = std::max(int(std::lround(factor * width)), 1);
    const int sampleHeight = std::max(int(std::lround(factor * height)), 1);
    const std::shared_ptr<SnapshotBitmap> sample = SnapshotBitmap::create(sampleWidth, sampleHeight);
    if (!sample)
        return ImageTransparency::opaque;
    drawScaled(*image.bitmap, *sample);

    const auto isTransparent = [&](int x, int y) {
        const auto* row = reinterpret_cast<const uint32_t*>(sample->pixels() + ptrdiff_t(y) * sample->stride());
        // The top byte is alpha; up to 8 of 255 still counts as transparent, so nearly invisible
        // pixels do not hide a background.
        return (row[x] >> 24) <= 8;
    };
    int ringPixels = 0;
    int ringTransparent = 0;
    const auto countRing = [&](int x, int y) {
        ++ringPixels;
        ringTransparent += isTransparent(x, y) ? 1 : 0;
    };
    for (int x = 0; x < sampleWidth; ++x) {
        countRing(x, 0);
        if (sampleHeight > 1)
            countRing(x, sampleHeight - 1);
    }
    // Starts at row 1 and stops before the last row because the loop above has already counted the
    // corners. The size checks likewise keep a sample one pixel high or wide from being counted
    // twice.
    for (int y = 1; y < sampleHeight - 1; ++y) {
        countRing(0, y);
        if (sampleWidth > 1)
            countRing(sampleWidth - 1, y);
    }
    // Integer form of the 8 % test. A 96 × 48 sample has 2 × 96 + 2 × 46 = 284 ring pixels, so 23
    // transparent ones pass (2300 ≥ 2272) and 22 do not.
    if (ringTransparent * 100 >= ringPixels * 8)
        return ImageTransparency::transparentBackground;

    // An eighth of the short side, held between 1 and 8 pixels: 96 × 48 gives 6 × 6 patches, and a
    // corner counts from 18 transparent pixels of 36.
    const int patch = std::min(std::max(std::min(sampleWidth, sampleHeight) / 8, 1), 8);
    const int farX = std::max(sampleWidth - patch, 0);
    const int farY = std::max(sampleHeight - patch, 0);
    int transparentCorners = 0;
    for (const auto& [originX, originY] : { std::pair { 0, 0 }, { farX, 0 }, { 0, farY }, { farX, farY } }) {
        int total = 0;
        int transparent = 0;
        for (int y = originY; y < std::min(originY + patch, sampleHeight); ++y)
            for (int x = originX; x < std::min(originX + patch, sampleWidth); ++x) {
                ++total;
                transparent += isTransparent(x, y) ? 1 : 0;
            }
        transparentCorners += transparent * 2 >= total ? 1 : 0;
    }
    return transparentCorners >= 2 ? ImageTransparency::transparentBackground : ImageTransparency::opaque;
}

} // namespace tolvin::desktop
