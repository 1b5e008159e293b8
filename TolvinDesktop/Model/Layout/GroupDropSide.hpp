// The edge of a group member at which inserted cards go: before it (left, top) or after
// it (right, bottom), in a horizontal (left, right) or vertical (top, bottom) stack.
#pragma once

#include "Model/Models/GroupStack.hpp"

namespace tolvin::desktop {

enum class GroupDropSide { right, left, top, bottom };

inline GroupStackAxis stackAxis(GroupDropSide side)
{
    return side == GroupDropSide::left || side == GroupDropSide::right ? GroupStackAxis::horizontal : GroupStackAxis::vertical;
}

inline bool insertsAfter(GroupDropSide side) { return side == GroupDropSide::right || side == GroupDropSide::bottom; }

} // namespace tolvin::desktop
