// The text card's floating formatting toolbar and background palette: their colours and
// the measures their controls and layout follow. The widgets read them; nothing here draws.
#pragma once

#include "Model/Components/CardToolbarMetrics.hpp"
#include "Model/Models/Rgba.hpp"
#include "Platform/Geometry.hpp"

namespace tolvin::desktop {

struct RichTextToolbarMetrics {
    RichTextToolbarMetrics() = delete;

    // The card toolbars' own look, shared.
    static constexpr Rgba toolbarShadowColor = CardToolbarMetrics::toolbarShadowColor;
    static constexpr Rgba toolbarSurfaceColor = CardToolbarMetrics::toolbarSurfaceColor;
    static constexpr Rgba primaryForegroundColor = CardToolbarMetrics::primaryForegroundColor;
    static constexpr Rgba secondaryForegroundColor = CardToolbarMetrics::secondaryForegroundColor;
    static constexpr Rgba hoverFill = CardToolbarMetrics::hoverFill;
    static constexpr Rgba dividerColor = CardToolbarMetrics::dividerColor;
    static constexpr Rgba selectionRingColor = CardToolbarMetrics::selectionRingColor;
    static constexpr Rgba paletteSurfaceColor = toolbarSurfaceColor;
    static constexpr Rgba paletteBorderColor = dividerColor;
    static constexpr Rgba transparentSlashColor { 0, 0, 0, 0.56 };
    static constexpr Rgba swatchBorderColor { 0, 0, 0, 0.08 };
    static constexpr Rgba swatchTransparentBorderColor { 0, 0, 0, 0.16 };

    // Every control is at least this square; the heading control at least this wide.
    static constexpr double controlMinimumSize = CardToolbarMetrics::controlMinimumHeight;
    static constexpr double headingControlWidth = 60;
    static constexpr double dividerWidth = CardToolbarMetrics::dividerWidth;
    static constexpr double controlSpacing = 3;
    static constexpr double toolbarPadding = 3;
    static constexpr double cornerRadius = 3;
    static constexpr double colorSwatchDiameter = 18;

    // The palette: 24-point swatches in rows of five, 8 points apart, each inside a
    // 2-point selection ring, 8 points of room around the grid.
    static constexpr int paletteColumns = 5;
    static constexpr double paletteSwatchDiameter = 24;
    static constexpr double paletteRingWidth = 2;
    static constexpr double paletteSpacing = 8;
    static constexpr double palettePadding = 8;
    static constexpr double paletteCornerRadius = 6;

    // The toolbar's size: heading control, divider, eight buttons, "Delete Table" while the
    // selection is in a table, the colour button. 475 × 48 outside a table, 520 × 48 inside.
    static Size toolbarSize(bool isSelectionInTable)
    {
        const int buttonCount = 8 + (isSelectionInTable ? 1 : 0) + 1;
        const int childCount = 2 + buttonCount;
        const double width = headingControlWidth + dividerWidth + buttonCount * controlMinimumSize
            + (childCount - 1) * controlSpacing + 2 * toolbarPadding;
        return { width, controlMinimumSize + 2 * toolbarPadding };
    }

    // The palette's size for `swatchCount` swatches: fixed 24-point columns 8 apart (a
    // cell's ring spills 2 points past its column into the padding), rows as tall as a
    // ringed cell. 168 × 152 for the twenty swatches.
    static Size paletteSize(int swatchCount)
    {
        const double cell = paletteSwatchDiameter + 2 * paletteRingWidth;
        const int rows = (swatchCount + paletteColumns - 1) / paletteColumns;
        const double width = paletteColumns * paletteSwatchDiameter + (paletteColumns - 1) * paletteSpacing;
        const double height = rows * cell + (rows - 1) * paletteSpacing;
        return { width + 2 * palettePadding, height + 2 * palettePadding };
    }
};

} // namespace tolvin::desktop
