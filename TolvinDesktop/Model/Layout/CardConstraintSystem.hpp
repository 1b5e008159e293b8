// The layout frame of a placed card: the size and rectangle every group layout, frame fit
// and z-order rule computes with. A measured side of 1 or less counts as 360 wide or 1200
// high. Kept apart from the hit-testing frame (CanvasCard::frame) and the display size of
// a card kind (CanvasViewModel::displaySize), which follow rules of their own.
#pragma once

#include "Model/Models/CanvasCard.hpp"
#include "Platform/Geometry.hpp"

namespace tolvin::desktop::CardConstraintSystem {

inline constexpr double unmeasuredWidth = 360;
inline constexpr double unmeasuredHeight = 1200;

Size size(const CanvasCard& card);
// The rectangle of size(card) at the card's position.
Rect frame(const CanvasCard& card);

} // namespace tolvin::desktop::CardConstraintSystem
