// Default card sizes for a media aspect ratio (width divided by height).
#pragma once

#include "Platform/Geometry.hpp"

#include <optional>

namespace tolvin {

struct CardSizeHelpers {
    CardSizeHelpers() = delete;

    static constexpr double defaultPortraitAspect = 0.8;

    // The link-card media size for the aspect, or for defaultPortraitAspect when none.
    static Size cardSize(std::optional<double> forAspect);
    // cardSize with room for the link card's information sheet below the media.
    static Size linkCardSize(std::optional<double> forAspect);
};

} // namespace tolvin
