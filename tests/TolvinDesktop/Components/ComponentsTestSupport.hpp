// What the toolbar kit's headless tests share: the project's fonts, so text measures
// alike everywhere, and small Cairo pictures to probe.
#pragma once

#include "Model/Models/Rgba.hpp"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>

namespace tolvin::desktop::testing {

// Pinned fonts: heights and pictures hold only with the project's font configuration.
class ProjectFontsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { setenv("FONTCONFIG_FILE", TOLVIN_DESKTOP_FONTS_CONF, 1); }
};

// A transparent ARGB picture `width` × `height` drawn by `draw`, probed by pixel.
class Picture {
public:
    Picture(int width, int height, const std::function<void(cairo_t*)>& draw, double originX = 0, double originY = 0)
        : m_surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height), cairo_surface_destroy)
    {
        cairo_t* cr = cairo_create(m_surface.get());
        cairo_translate(cr, originX, originY);
        draw(cr);
        cairo_destroy(cr);
        cairo_surface_flush(m_surface.get());
    }

    int width() const { return cairo_image_surface_get_width(m_surface.get()); }
    int height() const { return cairo_image_surface_get_height(m_surface.get()); }

    // Unpremultiplied colour of the pixel at (x, y).
    Rgba at(int x, int y) const
    {
        const unsigned char* data = cairo_image_surface_get_data(m_surface.get());
        const int stride = cairo_image_surface_get_stride(m_surface.get());
        const unsigned char* pixel = data + y * stride + x * 4;
        const double alpha = pixel[3] / 255.0;
        if (alpha == 0)
            return { 0, 0, 0, 0 };
        return { pixel[2] / 255.0 / alpha, pixel[1] / 255.0 / alpha, pixel[0] / 255.0 / alpha, alpha };
    }

    // The picture mirrored top to bottom equals `other`, within `tolerance` per channel.
    bool isVerticalMirrorOf(const Picture& other, int tolerance) const;

private:
    std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)> m_surface;
};

inline bool Picture::isVerticalMirrorOf(const Picture& other, int tolerance) const
{
    if (width() != other.width() || height() != other.height())
        return false;
    const unsigned char* mine = cairo_image_surface_get_data(m_surface.get());
    const unsigned char* theirs = cairo_image_surface_get_data(other.m_surface.get());
    const int stride = cairo_image_surface_get_stride(m_surface.get());
    for (int y = 0; y < height(); ++y) {
        for (int x = 0; x < width() * 4; ++x) {
            if (std::abs(int(mine[y * stride + x]) - int(theirs[(height() - 1 - y) * stride + x])) > tolerance)
                return false;
        }
    }
    return true;
}

inline bool isNear(const Rgba& actual, const Rgba& expected, double tolerance = 0.02)
{
    return std::abs(actual.red - expected.red) <= tolerance && std::abs(actual.green - expected.green) <= tolerance
        && std::abs(actual.blue - expected.blue) <= tolerance && std::abs(actual.alpha - expected.alpha) <= tolerance;
}

} // namespace tolvin::desktop::testing
