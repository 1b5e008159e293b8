// A video card's still with its play badge: the badge's circle, the triangle inside it
// and the two palettes (live cards and card snapshots).
#pragma once

#include "Model/Models/Rgba.hpp"

#include "Platform/Geometry.hpp"

namespace tolvin::desktop {

struct VideoCardArtworkLayout {
    struct Palette {
        Rgba placeholder;
        Rgba playButtonFill;
        Rgba playIconFill;
    };
    static constexpr Palette livePalette { { 0.12, 0.12, 0.12, 1 }, { 1, 1, 1, 0.85 }, { 0.12, 0.12, 0.12, 1 } };
    static constexpr Palette snapshotPalette { { 0.94, 0.93, 0.90, 1 }, { 1, 1, 1, 0.92 }, { 0.2, 0.2, 0.2, 1 } };
    // The badge's shadow: black at 0.18, blur radius 4, 2 points down.
    static constexpr Rgba shadowColor { 0, 0, 0, 0.18 };
    static constexpr double shadowRadius = 4;
    static constexpr double shadowOffsetY = 2;

    // The circle's rectangle, centred in `size`: diameter max(0.22 × m, 22), m the smaller side.
    static Rect badgeRect(Size size);
    // The triangle's rectangle: max(0.08 × m, 8) × max(0.10 × m, 10), centred on the badge and
    // moved right by max(0.01 × m, 1).
    static Rect triangleRect(Size size);
};

} // namespace tolvin::desktop
