// Image files from drawn pixels: PNG and JPEG through gdk-pixbuf (JPEG at the encoder's
// own default quality), and Cairo surfaces as plain RGBA.
#pragma once

#include "Platform/ImageCodec.hpp"

#include <cairo.h>

#include <optional>
#include <string>

namespace tolvin::desktop {

// A Cairo ARGB32 image surface (premultiplied) as straight RGBA, rows top to bottom.
// Empty for a surface of another format.
RasterImage rasterImageFromSurface(cairo_surface_t* surface);

// The bytes of a PNG or JPEG file of `image`; none when the encoder gives nothing. JPEG
// has no alpha: transparent pixels come out as their colour (black where nothing was drawn).
std::optional<std::string> encodePNG(const RasterImage& image);
std::optional<std::string> encodeJPEG(const RasterImage& image);

} // namespace tolvin::desktop
