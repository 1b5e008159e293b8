/*
 * Makes bitmaps blank or from PNG files, and gives access to their pixels and size. Both factories
 * hand on only a surface that has a success status and the ARGB32 format, so the accessors work on
 * the surface without checking it again. The bitmap takes over the surface's one reference and
 * releases it in the destructor.
 */
#include "Render/Snapshot/SnapshotBitmap.hpp"

namespace tolvin::desktop {

std::shared_ptr<SnapshotBitmap> SnapshotBitmap::create(int pixelWidth, int pixelHeight, Size pointSize)
{
    if (pixelWidth <= 0 || pixelHeight <= 0)
        return nullptr;
    // Cairo answers oversized requests with an error surface rather than failing.
    if (cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, pixelWidth) <= 0)
        return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth, pixelHeight);
    // An error surface is still a non-null object, so the status is what tells failure.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    // The constructor is private, which rules out std::make_shared.
    return std::shared_ptr<SnapshotBitmap>(new SnapshotBitmap(surface, pointSize));
}

std::shared_ptr<SnapshotBitmap> SnapshotBitmap::readPng(const std::string& path)
{
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS && cairo_image_surface_get_format(surface) == CAIRO_FORMAT_RGB24) {
        // An opaque picture is written without alpha; it reads back as ARGB32 all the same.
        cairo_surface_t* converted = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(surface),
            cairo_image_surface_get_height(surface));
        cairo_t* cr = cairo_create(converted);
        cairo_set_source_surface(cr, surface, 0, 0);
        // SOURCE replaces the destination pixels instead of blending over them.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        // If the new surface could not be made, its error status is caught by the check below.
        surface = converted;
    }
    // Other formats, such as an alpha-only A8 picture, are refused here.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS || cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    // No point size is read from the file, so one pixel counts as one point: 800 × 600 pixels give
    // 800 × 600 points until `setPointSize` is called.
    const Size size { double(cairo_image_surface_get_width(surface)), double(cairo_image_surface_get_height(surface)) };
    return std::shared_ptr<SnapshotBitmap>(new SnapshotBitmap(surface, size));
}

SnapshotBitmap::~SnapshotBitmap() { cairo_surface_destroy(m_surface); }

int SnapshotBitmap::pixelWidth() const { return cairo_image_surface_get_width(m_surface); }
int SnapshotBitmap::pixelHeight() const { return cairo_image_surface_get_height(m_surface); }
int SnapshotBitmap::stride() const { return cairo_image_surface_get_stride(m_surface); }

// Both factors are widened first, so the product is not computed in int.
int64_t SnapshotBitmap::estimatedByteSize() const { return int64_t(stride()) * int64_t(pixelHeight()); }

void SnapshotBitmap::flush() const { cairo_surface_flush(m_surface); }

const unsigned char* SnapshotBitmap::pixels() const
{
    flush();
    return cairo_image_surface_get_data(m_surface);
}

bool SnapshotBitmap::writePng(const std::string& path) const
{
    flush();
    return cairo_surface_write_to_png(m_surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

} // namespace tolvin::desktop
