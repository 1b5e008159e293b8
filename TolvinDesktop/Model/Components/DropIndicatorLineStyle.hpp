// The line that marks where a dragged row will land: 2 points tall, as wide as it is
// given, in the selection blue.
#pragma once

#include "Model/Models/Rgba.hpp"

namespace tolvin::desktop {

struct DropIndicatorLineStyle {
    DropIndicatorLineStyle() = delete;

    static constexpr double lineHeight = 2;
    static constexpr double cornerRadius = 1;
    static constexpr Rgba lineColor { 0.3254901960784314, 0.5725490196078431, 0.9686274509803922, 1 };
};

} // namespace tolvin::desktop
