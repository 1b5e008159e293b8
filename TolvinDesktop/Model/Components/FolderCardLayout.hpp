// The closed-folder bar of a folder card: a white rounded bar 70 points high and at least
// 450 wide, the folder symbol, the title on one line and, when known, the item count at
// the trailing end. The folder painter and the folder widget both place their parts here.
#pragma once

#include "Model/Kit/TextFont.hpp"
#include "Model/Models/Rgba.hpp"
#include "Platform/Geometry.hpp"

#include <optional>
#include <string>

namespace tolvin::desktop {

struct FolderCardLayout {
    static constexpr double minimumWidth = 450;
    static constexpr double barHeight = 70;
    static constexpr double padding = 20;
    static constexpr double cornerRadius = 5;
    static constexpr double symbolSize = 22;
    static constexpr double symbolTitleSpacing = 6;
    static constexpr double countTopPadding = 3;
    static constexpr double tracking = -0.44;
    static constexpr Rgba titleColor { 0.063, 0.063, 0.063, 1 };
    static constexpr Rgba placeholderColor { 0.063, 0.063, 0.063, 0.35 };
    static constexpr const char* placeholder = "Folder";
    static constexpr const char* symbolName = "folder.fill";

    static TextFont titleFont() { return TextFont::system(22, TextFont::bold); }
    static TextFont countFont() { return TextFont::system(22, TextFont::bold); }

    Rect bar;
    Rect symbol;
    // The title's line: as wide as the title needs, never past the count.
    Rect title;
    std::optional<Rect> count;

    // The bar centred in `offered`, with a title `titleSize` and a count `countSize` (none:
    // no count) as their texts measure.
    static FolderCardLayout make(Size offered, Size titleSize, std::optional<Size> countSize);
    // The label's text: the title, or "Folder" when it is empty.
    static std::string labelText(const std::string& title) { return title.empty() ? placeholder : title; }
};

} // namespace tolvin::desktop
