// Decoding, bounding and judging the images card snapshots show. Pure functions over
// bytes and bitmaps; safe on any thread.
#pragma once

#include "Render/Snapshot/SnapshotBitmap.hpp"

#include <cstdint>
#include <optional>
#include <string_view>

using GdkPixbuf = struct _GdkPixbuf;

namespace tolvin::desktop {

// Premultiplies an 8-bit RGB(A) pixbuf into a bitmap; null for another layout.
SharedSnapshotBitmap bitmapFromPixbuf(GdkPixbuf* pixbuf);

// A decoded image in the render core's ARGB32 form, and whether its source had alpha (an
// opaque source is never sampled for transparency).
struct DecodedImage {
    SharedSnapshotBitmap bitmap;
    bool hasAlpha = false;
};

enum class ImageTransparency { opaque, transparentBackground };

// The longest side to thumbnail a width × height image to so that it fits `byteBudget` at
// 4 bytes a pixel, never below `minimumPixelSize`; absent when no reduction is needed or
// an input is not positive.
std::optional<int> thumbnailMaxPixelSize(int64_t width, int64_t height, int64_t byteBudget, int minimumPixelSize = 256);

// Decodes the first image in `bytes` (any format gdk-pixbuf reads), thumbnailed while
// decoding to fit `byteBudget` and turned upright by its orientation tag; absent when the
// bytes hold no image.
std::optional<DecodedImage> decodeImage(std::string_view bytes, int64_t byteBudget, int minimumPixelSize = 256);

// A copy whose longest side is `maxPixelSize` (the image itself when it is already that
// small); absent when the limit is below 1 or memory runs out.
std::optional<DecodedImage> downscaledImage(const DecodedImage& image, int maxPixelSize);

// The image itself when stride × height fits `byteBudget`, else a copy downscaled to fit.
DecodedImage normalizedImageForCache(const DecodedImage& image, int64_t byteBudget, int minimumPixelSize = 256);

// Whether the image sits on a transparent background (a logo) or fills its rectangle,
// judged on a sample of at most 96 pixels a side: 8 % of the border ring transparent, or
// two of the four corner patches.
ImageTransparency classifyTransparency(const DecodedImage& image);

} // namespace tolvin::desktop
