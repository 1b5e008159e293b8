// The rectangle arithmetic of a board minimap: which part of the canvas to show and how
// a viewport is kept inside given bounds. Unusable input gives the null rectangle.
#pragma once

#include "Platform/Geometry.hpp"

namespace tolvin {

struct MinimapGeometry {
    MinimapGeometry() = delete;

    // The cards' bounding box grown by `extraPadding` on every side, joined with the
    // viewport and kept inside the canvas at (0, 0); the viewport alone when there are no
    // cards. A viewport with a non-finite coordinate counts as none. Null when the canvas
    // is null or empty.
    static Rect contentRect(const Rect& forNodes, const Rect& viewportRect, const Size& canvasSize, double extraPadding);

    // The part of the viewport inside `to`; a viewport wholly outside is moved to the
    // bounds' origin, capped at their size. Null for a null, empty or non-finite viewport.
    static Rect clampViewport(const Rect& viewport, const Rect& to);
};

} // namespace tolvin
