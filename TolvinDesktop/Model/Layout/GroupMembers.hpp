// The members of a container inside one change of the cards (a MutationScope), and the
// edits every layout makes to them: moving a member with everything nested under it, and
// keeping a group directly below its lowest member.
#pragma once

#include "Model/Document/BoardDocument.hpp"
#include "Model/Layout/GroupOrder.hpp"
#include "Platform/Geometry.hpp"
#include "Platform/Uuid.hpp"

#include <optional>
#include <unordered_set>
#include <vector>

namespace tolvin::desktop {

// The cards whose parent is the container, in card-list order, as they were when gathered.
struct GroupMembers {
    std::vector<size_t> indices;
    std::unordered_set<Uuid> ids;
    GroupOrder::CardsById cardsById;
    // Keeps the gathered cards alive while the scope replaces edited ones.
    CanvasCardList cards;

    bool isEmpty() const { return indices.empty(); }
};

GroupMembers groupMembers(const CanvasCardList& cards, const Uuid& containerId);

// The container's place in the scope with its members; none when it is missing or has none.
struct ContainerWithMembers {
    size_t index;
    GroupMembers members;
};
std::optional<ContainerWithMembers> containerWithMembers(const MutationScope& scope, const Uuid& containerId);

// Moves every card nested under `root`, at any depth, by `offset`; a loop of parents is
// walked once, and cards in `placed` (a layout's container and members, which a loop can
// reach) are neither moved nor walked. Nothing for an offset within the double epsilon.
void translateDescendants(MutationScope& scope, const Uuid& root, Size offset, const std::unordered_set<Uuid>& placed = {});

// Writes each member's new position (those without one stay) and moves the contents of
// member groups by the same step; the container is `containerId`.
void placeMembers(MutationScope& scope, const Uuid& containerId, const GroupMembers& members, const GroupOrder::PositionsById& positions);

// The container and its members: what a move of a member group must not carry along.
std::unordered_set<Uuid> placedByLayout(const Uuid& containerId, const GroupMembers& members);

// The group's z-index becomes one below its lowest direct member; nothing when it has none.
void ensureGroupZOrder(MutationScope& scope, const Uuid& groupId);

} // namespace tolvin::desktop
