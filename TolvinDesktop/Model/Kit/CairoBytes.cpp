/*
 * Collects the PNG stream cairo writes piece by piece in a string local to encodePNG, which
 * reaches the callback as its untyped closure.
 */
#include "Model/Kit/CairoBytes.hpp"

namespace tolvin::desktop {

cairo_status_t appendCairoBytes(void* closure, const unsigned char* data, unsigned int length)
{
    // The explicit length keeps zero bytes, which PNG data contains.
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

std::optional<std::string> encodePNG(cairo_surface_t* surface)
{
    std::string bytes;
    if (cairo_surface_write_to_png_stream(surface, appendCairoBytes, &bytes) != CAIRO_STATUS_SUCCESS || bytes.empty())
        return std::nullopt;
    return bytes;
}

} // namespace tolvin::desktop
