/*
 * Resolves a group's fill and places its title row. The fill goes through one chain: a missing
 * background or transparent colour ends it as clear, and only then does selection darken the
 * colour. The row is laid out from the left, with an optional prefix first and the title taking
 * the remaining width, each centred on the row's height.
 */
#include "Model/Components/GroupFrameLayout.hpp"

#include "Model/Models/HSBColor.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

namespace {

constexpr Rgba clear { 0, 0, 0, 0 };

double atLeastOne(double value)
{
    return std::isfinite(value) ? std::max(value, 1.0) : 1.0;
}

} // namespace

bool isTransparentGroupColor(const Rgba& color)
{
    // Written as a negated comparison so that a NaN alpha also counts as transparent.
    return !(color.alpha > 0.001);
}

Rgba groupSelectedFill(const Rgba& color)
{
    return isTransparentGroupColor(color) ? clear : adjustedBrightness(color, 0.9);
}

Rgba resolvedGroupFill(const Rgba& color, bool drawsBackground, bool isSelected)
{
    if (!drawsBackground || isTransparentGroupColor(color))
        return clear;
    return isSelected ? groupSelectedFill(color) : color;
}

GroupFrameLayout GroupFrameLayout::make(const CardData& group, Size size, bool drawsBackground, bool isSelected,
    std::optional<Size> prefixSize, Size titleSize)
{
    GroupFrameLayout layout;
    layout.size = { atLeastOne(size.width), atLeastOne(size.height) };
    layout.fill = resolvedGroupFill(group.groupColor().resolvedNSColor(), drawsBackground, isSelected);
    layout.prefixSymbol = group.groupChromePrefixSymbol();
    layout.title = group.groupChromeTitle();
    // Dropping the size here keeps a prefix that is not drawn from raising the row or pushing the
    // title right.
    if (!layout.prefixSymbol)
        prefixSize.reset();

    const double rowWidth = std::max(layout.size.width - 2 * titleInsetX, 0.0);
    const double rowHeight = std::max(titleSize.height, prefixSize ? prefixSize->height : 0.0);
    layout.row = Rect(titleInsetX, titleInsetTop, rowWidth, rowHeight);
    double x = layout.row.minX();
    if (prefixSize) {
        layout.prefix = Rect(x, titleInsetTop + (rowHeight - prefixSize->height) / 2, prefixSize->width, prefixSize->height);
        x += prefixSize->width + titleSpacing;
    }
    // In a 200-point frame the row ends at 176; a 12-point prefix puts the title at 24 + 12 + 6 =
    // 42, leaving 134. A frame too narrow for the prefix leaves 0.
    const double titleWidth = std::max(layout.row.maxX() - x, 0.0);
    layout.titleFrame = Rect(x, titleInsetTop + (rowHeight - titleSize.height) / 2, titleWidth, titleSize.height);
    return layout;
}

} // namespace tolvin::desktop
