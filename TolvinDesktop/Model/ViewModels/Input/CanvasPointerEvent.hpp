// One pointer event as the canvas's input handlers take it: where it happened on the
// canvas (top-left points, y downwards) and in the widget (which does not move while the
// canvas scrolls under it), the click count, and the modifiers as ModifierFlags.
#pragma once

#include "Platform/Geometry.hpp"

#include <cstdint>

namespace tolvin::desktop {

struct CanvasPointerEvent {
    Point location {};
    Point locationInView {};
    int clickCount = 1;
    uint32_t flags = 0;
};

} // namespace tolvin::desktop
