// How a group card is drawn: a rounded panel in the group's colour (8-point continuous
// corners, no border or shadow) with the title row in its top-left corner — the dropbox
// symbol "↓" when the group is a dropbox, then the title, 15-point semibold in black at
// 85 %. The group painter, the group frame widget and the canvas layer that paints group
// backgrounds all take their fill and places from here.
#pragma once

#include "Model/Kit/TextFont.hpp"
#include "Model/Models/CardData.hpp"
#include "Model/Models/Rgba.hpp"
#include "Platform/Geometry.hpp"

#include <optional>
#include <string>

namespace tolvin::desktop {

// A colour whose alpha is at most 0.001 counts as transparent.
bool isTransparentGroupColor(const Rgba& color);
// The fill of a selected group: clear for a transparent colour, else 10 % darker in
// brightness (hue, saturation and alpha kept).
Rgba groupSelectedFill(const Rgba& color);
// The panel's fill: clear without a background or for a transparent colour, the selected
// fill when selected, else the colour itself.
Rgba resolvedGroupFill(const Rgba& color, bool drawsBackground, bool isSelected);

struct GroupFrameLayout {
    static constexpr double cornerRadius = 8;
    static constexpr double titleInsetX = 24;
    static constexpr double titleInsetTop = 10;
    static constexpr double titleSpacing = 6;
    static constexpr Rgba titleColor { 0, 0, 0, 0.85 };
    static constexpr Rgba placeholderColor { 0, 0, 0, 0.35 };
    static constexpr const char* placeholder = "Group";

    static TextFont titleFont() { return TextFont::system(15, TextFont::semibold); }

    // The frame: max(width, 1) × max(height, 1), so a bad size still draws one point.
    Size size;
    Rgba fill;
    // "↓" for a dropbox group; none otherwise.
    std::optional<std::string> prefixSymbol;
    // The static title: the stored one, or "Group" when it is empty.
    std::string title;
    // The row between the side insets, from 10 points down; as high as its tallest item.
    Rect row;
    std::optional<Rect> prefix;
    // The title takes the rest of the row.
    Rect titleFrame;

    // `prefixSize` and `titleSize` are the items as their texts measure (the prefix's is
    // ignored when the group has none).
    static GroupFrameLayout make(const CardData& group, Size size, bool drawsBackground, bool isSelected,
        std::optional<Size> prefixSize, Size titleSize);
};

} // namespace tolvin::desktop
