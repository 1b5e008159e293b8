/*
 * Turns a viewport size into the insets, size and frame of a full-screen card, counting a negative
 * or non-finite side as 0.
 */
#include "Model/Components/FullscreenCardOverlayLayout.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

FullscreenCardOverlayLayout FullscreenCardOverlayLayout::make(Size viewportSize)
{
    const double width = std::isfinite(viewportSize.width) ? std::max(viewportSize.width, 0.0) : 0;
    const double height = std::isfinite(viewportSize.height) ? std::max(viewportSize.height, 0.0) : 0;
    FullscreenCardOverlayLayout layout;
    layout.horizontalInset = std::clamp(width * 0.075, 72.0, 112.0);
    layout.topInset = std::clamp(height * 0.08, 68.0, 92.0);
    layout.bottomInset = std::clamp(height * 0.095, 76.0, 108.0);
    layout.contentSize = { std::max(width - 2 * layout.horizontalInset, 1.0), std::max(height - layout.topInset - layout.bottomInset, 1.0) };
    // Centred rather than placed at the insets: at 1440 × 900 the card starts 78.75 down although
    // topInset is 72. A 0 × 0 viewport puts the 1 × 1 card at (−0.5, −0.5).
    layout.contentFrame = Rect((width - layout.contentSize.width) / 2, (height - layout.contentSize.height) / 2, layout.contentSize.width,
        layout.contentSize.height);
    return layout;
}

} // namespace tolvin::desktop
