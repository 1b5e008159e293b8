// The shared look of the card toolbars' controls: their colours and measures, and the
// colours a toggle button takes from its state. The toolbars and their controls read
// them; nothing here draws.
#pragma once

#include "Model/Models/Rgba.hpp"

namespace tolvin::desktop {

struct CardToolbarMetrics {
    CardToolbarMetrics() = delete;

    // The toolbar's surface and shadow (drawn by each card kind's toolbar).
    static constexpr Rgba toolbarSurfaceColor { 1, 1, 1, 0.98 };
    static constexpr Rgba toolbarShadowColor { 0, 0, 0, 0.08 };
    // Button labels and drop-down values.
    static constexpr Rgba primaryForegroundColor { 19 / 255.0, 19 / 255.0, 19 / 255.0, 1 };
    // Captions and the drop-down chevron.
    static constexpr Rgba secondaryForegroundColor { 0, 0, 0, 0.64 };
    // Behind a control under the pointer.
    static constexpr Rgba hoverFill { 0, 0, 0, 0.06 };
    static constexpr Rgba dividerColor { 0, 0, 0, 0.1 };
    // Active toggles and the current-colour ring.
    static constexpr Rgba selectionRingColor { 83 / 255.0, 146 / 255.0, 247 / 255.0, 1 };

    // Measures in points.
    static constexpr double controlMinimumHeight = 42;
    static constexpr double hoverCornerRadius = 3;
    static constexpr double buttonHorizontalPadding = 8;
    static constexpr double dropdownHorizontalPadding = 6;
    static constexpr double labelFontSize = 12;
    static constexpr double captionFontSize = 10;
    static constexpr double chevronFontSize = 7;
    static constexpr double dropdownSpacing = 2;
    static constexpr double dividerWidth = 1;
    static constexpr double dividerHeight = 18;

    // A toggle's label: the selection colour while active.
    static Rgba toggleForegroundColor(bool isActive) { return isActive ? selectionRingColor : primaryForegroundColor; }
    // A toggle's background: the selection colour at 0.12 while active, hovered or not;
    // else the hover fill under the pointer, else nothing.
    static Rgba toggleBackgroundColor(bool isActive, bool isHovered)
    {
        if (isActive)
            return selectionRingColor.withAlpha(0.12);
        return isHovered ? hoverFill : clear;
    }

    static constexpr Rgba clear { 0, 0, 0, 0 };
};

} // namespace tolvin::desktop
