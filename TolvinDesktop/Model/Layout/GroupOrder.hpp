// The order of a group's members as the layouts read it: the reading order of a grid, a
// grid's stored order kept against its current members, and the member order of any
// group. Pure functions of the cards.
#pragma once

#include "Model/Layout/GroupLayoutShared.hpp"
#include "Model/Models/CanvasCard.hpp"
#include "Model/Models/GroupStack.hpp"
#include "Platform/Geometry.hpp"
#include "Platform/Uuid.hpp"

#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tolvin::desktop::GroupOrder {

using CardsById = std::unordered_map<Uuid, const CanvasCard*>;
using PositionsById = GroupLayoutShared::PositionsById;

// Rows from the top, left to right within a row; cards at exactly one position by their
// upper-case UUID text; ids without a card last, by that text. Coordinates compare exactly.
std::vector<Uuid> sortIdsForGrid(std::vector<Uuid> ids, const CardsById& cardsById);
// The same with the positions given (the live preview's working frames).
std::vector<Uuid> sortIdsForGrid(std::vector<Uuid> ids, const PositionsById& positions);

// Stored ids that are still members keep their order (each once); the other members
// follow in reading order. A grid with nothing stored starts at `primaryId` when it is a
// member: the reading order turned so that the primary member leads.
std::vector<Uuid> normalizedGridOrder(const std::vector<Uuid>& stored, const std::unordered_set<Uuid>& childIds,
    const CardsById& cardsById, const std::optional<Uuid>& primaryId);
std::vector<Uuid> normalizedGridOrder(const std::vector<Uuid>& stored, const std::unordered_set<Uuid>& childIds,
    const PositionsById& positions, const std::optional<Uuid>& primaryId);

// Each card's position by its id.
PositionsById positionsById(const CardsById& cardsById);

// The member order of any group: a grid's normalised stored order; otherwise the ids of
// its stacks in order (each once), then the other members along the group's axis.
std::vector<Uuid> orderedChildIDsForGroup(const CanvasCard& group, const std::unordered_set<Uuid>& childIds, const CardsById& cardsById);

} // namespace tolvin::desktop::GroupOrder
