/*
 * Gives a card its layout size, replacing each unmeasured side by its fallback independently of
 * the other side.
 */
#include "Model/Layout/CardConstraintSystem.hpp"

namespace tolvin::desktop::CardConstraintSystem {

Size size(const CanvasCard& card)
{
    return { card.actualWidth > 1 ? card.actualWidth : unmeasuredWidth, card.actualHeight > 1 ? card.actualHeight : unmeasuredHeight };
}

Rect frame(const CanvasCard& card) { return { card.position, size(card) }; }

} // namespace tolvin::desktop::CardConstraintSystem
