/*
 * Places the six dots from the handle's origin at a pitch of 4 points, filling the array row by
 * row: index 3 is row 1, column 1, at (4, 4).
 */
#include "Model/Components/DragHandleGeometry.hpp"

#include <cstddef>

namespace tolvin::desktop {

std::array<Rect, 6> DragHandleGeometry::dotFrames()
{
    std::array<Rect, 6> frames;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 2; ++column)
            frames[static_cast<std::size_t>(row * 2 + column)] = { column * (dotSize + dotSpacing), row * (dotSize + dotSpacing), dotSize, dotSize };
    }
    return frames;
}

} // namespace tolvin::desktop
