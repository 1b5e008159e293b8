// Where a card shown full screen sits over the canvas: centred in the visible viewport,
// inset 7.5 % of the width on each side (72…112 points), 8 % of the height above
// (68…92) and 9.5 % below (76…108), so a 1440 × 900 viewport shows a 1224 × 742.5 card.
// A viewport smaller than the insets shows a 1 × 1 card, never a negative one.
#pragma once

#include "Platform/Geometry.hpp"

namespace tolvin::desktop {

struct FullscreenCardOverlayLayout {
    static constexpr double cornerRadius = 8;
    static constexpr double shadowOpacity = 0.28;
    static constexpr double shadowRadius = 30;
    static constexpr double shadowOffsetY = 18;

    double horizontalInset = 0;
    double topInset = 0;
    double bottomInset = 0;
    Size contentSize;
    // The card centred in the viewport: its margins above and below are the mean of the
    // top and bottom insets.
    Rect contentFrame;

    static FullscreenCardOverlayLayout make(Size viewportSize);
};

} // namespace tolvin::desktop
