// One rendered card snapshot: a Cairo ARGB32 image surface (premultiplied, 8 bits a
// channel, native-endian 32-bit pixels), owned and shared read-only once drawn. The UI
// layer wraps its pixels in a texture without copying.
#pragma once

#include "Platform/Geometry.hpp"

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>

namespace tolvin::desktop {

class SnapshotBitmap {
public:
    // A transparent bitmap of `pixelWidth` × `pixelHeight`; null when either side is not
    // positive, the area is beyond Cairo's limits or memory runs out.
    static std::shared_ptr<SnapshotBitmap> create(int pixelWidth, int pixelHeight, Size pointSize = {});
    // Reads a PNG file; null when it cannot be read.
    static std::shared_ptr<SnapshotBitmap> readPng(const std::string& path);

    ~SnapshotBitmap();
    SnapshotBitmap(const SnapshotBitmap&) = delete;
    SnapshotBitmap& operator=(const SnapshotBitmap&) = delete;

    cairo_surface_t* surface() const { return m_surface; }
    int pixelWidth() const;
    int pixelHeight() const;
    int stride() const;
    // Bytes per row × rows: the cost every memory budget counts.
    int64_t estimatedByteSize() const;
    // The size in points of what was drawn (the card's size, not the pixel size).
    Size pointSize() const { return m_pointSize; }
    void setPointSize(Size size) { m_pointSize = size; }

    // Flushes pending drawing; call before reading pixels.
    void flush() const;
    const unsigned char* pixels() const;
    // Writes the bitmap as PNG; false on failure.
    bool writePng(const std::string& path) const;

private:
    SnapshotBitmap(cairo_surface_t* surface, Size pointSize) : m_surface(surface), m_pointSize(pointSize) { }

    cairo_surface_t* m_surface;
    Size m_pointSize;
};

using SharedSnapshotBitmap = std::shared_ptr<const SnapshotBitmap>;

} // namespace tolvin::desktop
