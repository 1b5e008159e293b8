/*
 * Copies the X root window into an array of RGB pixels, stored row by row, and answers questions
 * about areas of that copy. capture() fills the array once, so the other methods describe the
 * screen as it was then and need no X connection. The area methods share clamp(), which cuts a
 * rectangle to the picture before its pixels are read.
 */
#include "journeys/support/ScreenImage.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <stdexcept>

namespace tolvin::journeys {

namespace {

// Pixel bounds with right and bottom exclusive, as the loops below use them.
struct ClampedArea {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// Rounds outwards, so a partly covered pixel counts: x 10.4 with width 5.2 ends at 15.6 and gives
// columns 10 to 15. An area wholly outside the picture collapses to no width or no height, and the
// loops over it do not run.
ClampedArea clamp(Rect area, int width, int height)
{
    return {
        std::clamp(static_cast<int>(std::floor(area.origin.x)), 0, width),
        std::clamp(static_cast<int>(std::floor(area.origin.y)), 0, height),
        std::clamp(static_cast<int>(std::ceil(area.origin.x + area.size.width)), 0, width),
        std::clamp(static_cast<int>(std::ceil(area.origin.y + area.size.height)), 0, height),
    };
}

} // namespace

ScreenImage ScreenImage::capture(Display* display)
{
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes {};
    XGetWindowAttributes(display, root, &attributes);
    XImage* image = XGetImage(display, root, 0, 0, static_cast<unsigned>(attributes.width), static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image)
        throw std::runtime_error("could not read the screen");
    ScreenImage picture;
    picture.m_width = attributes.width;
    picture.m_height = attributes.height;
    picture.m_pixels.reserve(static_cast<size_t>(picture.m_width) * static_cast<size_t>(picture.m_height));
    for (int y = 0; y < picture.m_height; ++y) {
        for (int x = 0; x < picture.m_width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            // The shifts take red to sit in bits 16 to 23, green in 8 to 15 and blue in 0 to 7:
            // 0x3366cc becomes 0x33, 0x66 and 0xcc.
            picture.m_pixels.push_back({ static_cast<uint8_t>((pixel & image->red_mask) >> 16), static_cast<uint8_t>((pixel & image->green_mask) >> 8),
                static_cast<uint8_t>(pixel & image->blue_mask) });
        }
    }
    // The caller of XGetImage owns the image and its data, and this frees both.
    XDestroyImage(image);
    return picture;
}

Rgb ScreenImage::at(int x, int y) const
{
    // Row by row: with a width of 1600, (5, 2) is index 3205. The vector checks only the whole
    // index, so x must be below the width or it reads from the next row.
    return m_pixels.at(static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x));
}

bool ScreenImage::savePNG(const std::filesystem::path& path) const
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, m_width, m_height);
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < m_height; ++y) {
        // The stride is in bytes and may be larger than four times the width, so each row's start
        // is found on the byte pointer before the cast.
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        for (int x = 0; x < m_width; ++x) {
            const Rgb colour = at(x, y);
            row[x] = (uint32_t { colour.red } << 16) | (uint32_t { colour.green } << 8) | colour.blue;
        }
    }
    // Cairo has to be told that the pixels were changed behind its back before it reads the
    // surface again.
    cairo_surface_mark_dirty(surface);
    const bool written = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written;
}

size_t ScreenImage::distinctColours(Rect area) const
{
    const ClampedArea box = clamp(area, m_width, m_height);
    std::set<uint32_t> colours;
    for (int y = box.top; y < box.bottom; ++y) {
        for (int x = box.left; x < box.right; ++x) {
            const Rgb colour = at(x, y);
            // Keeps the top five bits of each channel, so close shades count as one colour: 200
            // and 207 both become 25, while 208 becomes 26.
            colours.insert((uint32_t { colour.red } >> 3 << 10) | (uint32_t { colour.green } >> 3 << 5) | (uint32_t { colour.blue } >> 3));
        }
    }
    return colours.size();
}

Rgb ScreenImage::dominantColour(Rect area) const
{
    const ClampedArea box = clamp(area, m_width, m_height);
    std::map<uint32_t, size_t> counts;
    for (int y = box.top; y < box.bottom; ++y) {
        for (int x = box.left; x < box.right; ++x) {
            const Rgb colour = at(x, y);
            ++counts[(uint32_t { colour.red } << 16) | (uint32_t { colour.green } << 8) | colour.blue];
        }
    }
    // Exact colours are counted, without rounding. On a tie the lowest packed value wins, as the
    // map is sorted and max_element keeps the first maximum. An area without pixels yields a
    // default Rgb.
    const auto most = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    if (most == counts.end())
        return {};
    return { static_cast<uint8_t>(most->first >> 16), static_cast<uint8_t>(most->first >> 8), static_cast<uint8_t>(most->first) };
}

// Returns a fraction from 0 to 1, and 0 for an area without pixels. One channel beyond the
// tolerance is enough: with a tolerance of 10, a difference of 10 still matches and 11 does not.
double ScreenImage::shareDifferingFrom(Rect area, Rgb colour, int tolerance) const
{
    const ClampedArea box = clamp(area, m_width, m_height);
    size_t differing = 0;
    size_t total = 0;
    for (int y = box.top; y < box.bottom; ++y) {
        for (int x = box.left; x < box.right; ++x) {
            const Rgb pixel = at(x, y);
            ++total;
            if (std::abs(pixel.red - colour.red) > tolerance || std::abs(pixel.green - colour.green) > tolerance
                || std::abs(pixel.blue - colour.blue) > tolerance)
                ++differing;
        }
    }
    return total == 0 ? 0 : static_cast<double>(differing) / static_cast<double>(total);
}

} // namespace tolvin::journeys
