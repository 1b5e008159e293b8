// Draws SVG documents into PNG bytes with librsvg, from the document's bytes alone: with
// no base location, a drawing loads no other file or address.
#pragma once

#include "Platform/Geometry.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace tolvin::desktop {

struct SvgRasterizer {
    SvgRasterizer() = delete;

    // Drawings larger than this many pixels are refused.
    static constexpr double maximumPixelCount = 40'000'000;

    // The drawing fitted into `pixelSize` (whole pixels, each side at least 1), centred,
    // on a clear background, as PNG; none when the document does not parse or the size
    // is not drawable.
    static std::optional<std::string> renderPNG(std::string_view svg, Size pixelSize);
};

} // namespace tolvin::desktop
