// Cairo's stream output gathered into a string: the write callback its *_for_stream and
// *_to_png_stream functions take, and the PNG bytes of a surface.
#pragma once

#include <cairo.h>

#include <optional>
#include <string>

namespace tolvin::desktop {

// Appends what cairo writes to the std::string `closure` points at.
cairo_status_t appendCairoBytes(void* closure, const unsigned char* data, unsigned int length);

// The surface as PNG; none when cairo fails to encode it or writes nothing.
std::optional<std::string> encodePNG(cairo_surface_t* surface);

} // namespace tolvin::desktop
