// A picture of (part of) a window: a Cairo ARGB32 image surface with the size in points
// it shows, shared read-only. Feedback drawing crops it to the canvas and prepares it as a
// PNG small enough for an LLM.
#pragma once

#include "Platform/Geometry.hpp"

#include <cairo.h>

#include <memory>
#include <optional>
#include <string>

namespace tolvin::desktop {

class ScreenImage {
public:
    // Takes over `surface` (an image surface); none for a null or failed surface.
    static std::optional<ScreenImage> adopt(cairo_surface_t* surface, Size pointSize);
    // A transparent image; none when either side is not positive.
    static std::optional<ScreenImage> create(int pixelWidth, int pixelHeight, Size pointSize);

    cairo_surface_t* surface() const { return m_surface.get(); }
    int pixelWidth() const;
    int pixelHeight() const;
    Size pointSize() const { return m_pointSize; }

    // The left `widthInPoints` of the image, all of its height: the same image when that
    // reaches its full width, none for 1 point or less.
    std::optional<ScreenImage> cropImage(double widthInPoints) const;
    // PNG bytes whose longer side is at most `maxPixelSide` (scaled down keeping the
    // aspect, rounding halves away from zero); none when encoding fails.
    std::optional<std::string> llmReadyPNGData(int maxPixelSide) const;
    // The image as PNG bytes at its own size.
    std::optional<std::string> pngData() const;

private:
    ScreenImage(std::shared_ptr<cairo_surface_t> surface, Size pointSize) : m_surface(std::move(surface)), m_pointSize(pointSize) { }

    std::shared_ptr<cairo_surface_t> m_surface;
    Size m_pointSize;
};

} // namespace tolvin::desktop
