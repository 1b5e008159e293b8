// Colour strings as the card toolbars exchange them ("transparent", "#RRGGBB", "rgb(…)"
// and "rgba(…)"), the 36 preset colours of the palette button and the rules that pick
// the preset matching a colour. The image card's drawing tools and the table card read
// their colour strings through `parseColor` too.
#pragma once

#include "Model/Models/Rgba.hpp"

#include <span>
#include <string>
#include <string_view>

namespace tolvin::desktop {

struct CardToolbarColorPalette {
    CardToolbarColorPalette() = delete;

    struct Entry {
        // Also identifies the grid cell.
        std::string_view colorString;
        // The cell's tool-tip.
        std::string_view name;
    };

    // In grid order: the neutrals, the twelve full colours, their light variants.
    static std::span<const Entry> entries();

    // Never fails: "transparent" and "" are clear; "rgb…" with at least three numbers
    // reads them over 255 (a fourth number is the opacity as it stands, nothing is
    // clamped, a minus sign only separates); "#" and exactly six hexadecimal digits read
    // as bytes; anything else is the standard gray.
    static Rgba parseColor(std::string_view colorString);
    // Comparable text: "#…" upper-cased, "rgb…" with three numbers as "#RRGGBB" (each
    // clamped to 0…255 and truncated, the opacity ignored), anything else upper-cased.
    static std::string normalizeColorToHex(std::string_view colorString);
    // Whether the palette entry `paletteColor` is the one `colorString` stands for.
    // "transparent" also matches an empty string and any "rgba" text holding ", 0)".
    static bool isCurrentColor(std::string_view paletteColor, std::string_view colorString);

    static constexpr Rgba standardGray { 0.5, 0.5, 0.5, 1 };

    // The grid in the popover, in points.
    static constexpr int columnCount = 12;
    static constexpr double columnWidth = 22;
    static constexpr double gridSpacing = 3;
    static constexpr double gridPadding = 8;
    static constexpr double contentWidth = columnCount * columnWidth + (columnCount - 1) * gridSpacing + 2 * gridPadding;
    // The button's swatch and the grid's cells.
    static constexpr double buttonSwatchSize = 14;
    static constexpr double buttonSpacing = 3;
    static constexpr double cellSwatchSize = 22;
    static constexpr double currentRingSize = 24;
    static constexpr double currentRingCornerRadius = 4;
    static constexpr double currentRingLineWidth = 2;
    static constexpr double swatchCornerRadius = 3;
    static constexpr double swatchBorderWidth = 0.5;
    static constexpr Rgba buttonSwatchBorderColor { 0, 0, 0, 0.15 };
    static constexpr Rgba cellSwatchBorderColor { 0, 0, 0, 0.1 };
    // The slash across the "None" cell: 14 × 1.5, red at 0.5, turned by −45°.
    static constexpr double noneSlashLength = 14;
    static constexpr double noneSlashThickness = 1.5;
    static constexpr Rgba noneSlashColor { 1, 0, 0, 0.5 };
};

} // namespace tolvin::desktop
