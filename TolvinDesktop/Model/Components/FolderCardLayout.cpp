/*
 * Lays out the closed-folder bar from both ends inwards: the symbol from the leading edge, the
 * count from the trailing edge, and the title in what remains.
 */
#include "Model/Components/FolderCardLayout.hpp"

#include <algorithm>

namespace tolvin::desktop {

FolderCardLayout FolderCardLayout::make(Size offered, Size titleSize, std::optional<Size> countSize)
{
    FolderCardLayout layout;
    const double width = std::max(minimumWidth, offered.width);
    // An offer narrower than the minimum makes x negative: at 400 wide the 450-point bar starts at
    // −25 and overhangs both sides equally.
    layout.bar = { (offered.width - width) / 2, (offered.height - barHeight) / 2, width, barHeight };
    const double midY = layout.bar.midY();
    const double leading = layout.bar.minX() + padding;
    double trailing = layout.bar.maxX() - padding;
    layout.symbol = { leading, midY - symbolSize / 2, symbolSize, symbolSize };
    if (countSize) {
        const double blockHeight = countSize->height + countTopPadding;
        // The block centred here includes the top padding, so the count itself sits 1.5 points
        // below the bar's middle.
        layout.count = Rect { trailing - countSize->width, midY - blockHeight / 2 + countTopPadding, countSize->width, countSize->height };
        trailing = layout.count->minX();
    }
    const double titleX = layout.symbol.maxX() + symbolTitleSpacing;
    // The inner max keeps the upper bound at 0 or more, as std::clamp requires; with no room left
    // the title's width is 0.
    layout.title = { titleX, midY - titleSize.height / 2, std::clamp(titleSize.width, 0.0, std::max(trailing - titleX, 0.0)), titleSize.height };
    return layout;
}

} // namespace tolvin::desktop
