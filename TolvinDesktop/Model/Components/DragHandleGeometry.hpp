// The grip of a key-value row: six dots in three rows of two, a hover background and a
// hit area that reach `hoverPadding` past the dots on every side while the handle takes
// only the dots plus 8 points after them in the row's layout.
#pragma once

#include "Model/Models/Rgba.hpp"
#include "Platform/Geometry.hpp"

#include <array>

namespace tolvin::desktop {

struct DragHandleGeometry {
    DragHandleGeometry() = delete;

    static constexpr double dotSize = 2;
    static constexpr double dotSpacing = 2;
    static constexpr Rgba defaultDotColor { 200 / 255.0, 200 / 255.0, 200 / 255.0, 1 };
    static constexpr Rgba hoverDotColor { 3 / 255.0, 3 / 255.0, 3 / 255.0, 1 };
    static constexpr Rgba hoverBackgroundColor { 131 / 255.0, 117 / 255.0, 110 / 255.0, 0.1 };
    static constexpr double hoverPadding = 6;
    static constexpr double hoverCornerRadius = 2;
    // Room the handle takes after the dots in the row.
    static constexpr double trailingSpace = 8;

    // 6 × 10 with the defaults, at the handle's origin.
    static constexpr Size glyphSize { 2 * dotSize + dotSpacing, 3 * dotSize + 2 * dotSpacing };
    // 14 × 10: what the row lays out.
    static constexpr Size layoutSize { glyphSize.width + trailingSpace, glyphSize.height };
    // The dots grown by `hoverPadding` on every side (18 × 22 from (−6, −6)): where the
    // hover background is drawn and clicks and the pointer are taken.
    static constexpr Rect hoverRect { -hoverPadding, -hoverPadding, glyphSize.width + 2 * hoverPadding,
        glyphSize.height + 2 * hoverPadding };

    // Row by row, leading dot first.
    static std::array<Rect, 6> dotFrames();
    static bool hitTest(const Point& point) { return hoverRect.contains(point); }
};

} // namespace tolvin::desktop
