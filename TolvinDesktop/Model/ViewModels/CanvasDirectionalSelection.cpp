/*
 * Gives each direction its unit step and ranks candidate cards by successive tie-breaks.
 */
#include "Model/ViewModels/CanvasDirectionalSelection.hpp"

namespace tolvin::desktop::CanvasDirectionalSelection {

Point unitVector(Direction direction)
{
    switch (direction) {
    case Direction::left:
        return { -1, 0 };
    case Direction::right:
        return { 1, 0 };
    case Direction::up:
        return { 0, -1 };
    case Direction::down:
        return { 0, 1 };
    }
    return {};
}

bool CandidateScore::isBetterThan(const CandidateScore& other) const
{
    // Exact comparison keeps the order consistent; a tolerance could make ties that contradict
    // each other. Forward 30 with beside 10 and forward 20 with beside 20 both score 40, and the
    // second wins on forward distance.
    if (directionalScore != other.directionalScore)
        return directionalScore < other.directionalScore;
    if (forwardDistance != other.forwardDistance)
        return forwardDistance < other.forwardDistance;
    if (perpendicularDistance != other.perpendicularDistance)
        return perpendicularDistance < other.perpendicularDistance;
    // Uuid compares by its bytes, the order of its upper-case text.
    return cardId < other.cardId;
}

} // namespace tolvin::desktop::CanvasDirectionalSelection
