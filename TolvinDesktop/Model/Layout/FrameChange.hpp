// A container's frame before and after a layout wrote it, for the frame-change
// notifications the canvas view follows.
#pragma once

#include "Platform/Geometry.hpp"
#include "Platform/Uuid.hpp"

namespace tolvin::desktop {

struct FrameChange {
    Uuid cardId {};
    Rect previous {};
    Rect next {};

    bool operator==(const FrameChange&) const = default;
};

} // namespace tolvin::desktop
