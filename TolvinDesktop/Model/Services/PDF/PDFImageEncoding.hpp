// Encodes a drawn bitmap (a Cairo image surface in ARGB32) as PNG, through Cairo, or as
// JPEG at quality 92, through libjpeg.
#pragma once

#include "Model/Services/PDF/PDFDocumentRecords.hpp"

#include <cairo.h>

#include <optional>
#include <string>

namespace tolvin::desktop {

struct PDFImageEncoding {
    PDFImageEncoding() = delete;

    static constexpr int jpegQuality = 92;

    // None when the surface is no usable ARGB32 image or the encoder fails.
    static std::optional<std::string> encode(cairo_surface_t* surface, PDFRenderedPageFormat format);
    static std::optional<std::string> png(cairo_surface_t* surface);
    static std::optional<std::string> jpeg(cairo_surface_t* surface, int quality = jpegQuality);
};

} // namespace tolvin::desktop
