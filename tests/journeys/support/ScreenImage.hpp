// A picture of the X screen, or of part of it, as the user sees it: for keeping beside a
// failed journey and for the few judgements only the screen can give.
#pragma once

#include "Platform/Geometry.hpp"

#include <cstdint>
#include <filesystem>
#include <vector>

using Display = struct _XDisplay;

namespace tolvin::journeys {

struct Rgb {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;

    bool operator==(const Rgb&) const = default;
};

class ScreenImage {
public:
    // The whole screen.
    static ScreenImage capture(Display* display);

    int width() const { return m_width; }
    int height() const { return m_height; }
    Rgb at(int x, int y) const;

    // Writes the picture as a PNG; false when the file could not be written.
    bool savePNG(const std::filesystem::path& path) const;

    // How many colours appear in `area` (screen points), counted after dropping the
    // lowest bits of each channel so that anti-aliasing noise does not count; a blank
    // canvas shows one or two (its background and its dot pattern).
    size_t distinctColours(Rect area) const;
    // The colour most pixels of `area` have (a card's body, the canvas's background).
    Rgb dominantColour(Rect area) const;
    // The share of pixels in `area` whose colour differs from `colour` by more than
    // `tolerance` in some channel.
    double shareDifferingFrom(Rect area, Rgb colour, int tolerance = 24) const;

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<Rgb> m_pixels;
};

} // namespace tolvin::journeys
