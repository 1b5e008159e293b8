// Image files from drawn pixels: PNG and JPEG through gdk-pixbuf (JPEG at the encoder's
// own default quality), Cairo surfaces as plain RGBA and plain RGBA as a bitmap.
#pragma once

#include "Platform/ImageCodec.hpp"
#include "Render/Snapshot/SnapshotBitmap.hpp"

#include <cairo.h>

#include <optional>
#include <string>

namespace tolvin::desktop {

// A Cairo ARGB32 image surface (premultiplied) as straight RGBA, rows top to bottom.
// Empty for a surface of another format.
RasterImage rasterImageFromSurface(cairo_surface_t* surface);
// The other way: straight RGBA premultiplied into a bitmap of `pointSize` points; null for
// an empty or inconsistent image or when the bitmap cannot be made.
SharedSnapshotBitmap bitmapFromRasterImage(const RasterImage& image, Size pointSize);

// The bytes of a PNG or JPEG file of `image`; none when the encoder gives nothing. JPEG
// has no alpha: transparent pixels come out as their colour (black where nothing was drawn).
std::optional<std::string> encodePNG(const RasterImage& image);
std::optional<std::string> encodeJPEG(const RasterImage& image);

} // namespace tolvin::desktop
