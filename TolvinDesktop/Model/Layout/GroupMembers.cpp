/*
 * Gathers the cards whose parent is a given container and writes new positions and z-indices
 * through a MutationScope. placeMembers moves the gathered members and passes the step of each
 * member group to translateDescendants, which follows the parent links downwards so that nested
 * cards come along. Members are reached by their card-list index, so no card may be added or
 * removed between gathering and placing.
 */
#include "Model/Layout/GroupMembers.hpp"

#include <cmath>
#include <limits>
#include <optional>
#include <unordered_map>

namespace tolvin::desktop {

GroupMembers groupMembers(const CanvasCardList& cards, const Uuid& containerId)
{
    GroupMembers members;
    for (size_t index = 0; index < cards.size(); ++index) {
        if (cards[index]->parentID != containerId)
            continue;
        members.indices.push_back(index);
        members.cards.push_back(cards[index]);
    }
    for (const auto& card : members.cards) {
        members.ids.insert(card->id);
        // The pointer leads to the card itself and not into the vector, so it stays good when the
        // whole GroupMembers is moved, as containerWithMembers does.
        members.cardsById.emplace(card->id, card.get());
    }
    return members;
}

std::optional<ContainerWithMembers> containerWithMembers(const MutationScope& scope, const Uuid& containerId)
{
    const auto index = scope.indexOf(containerId);
    if (!index)
        return std::nullopt;
    GroupMembers members = groupMembers(scope.cards(), containerId);
    if (members.isEmpty())
        return std::nullopt;
    return ContainerWithMembers { *index, std::move(members) };
}

void translateDescendants(MutationScope& scope, const Uuid& root, Size offset, const std::unordered_set<Uuid>& placed)
{
    constexpr double epsilon = std::numeric_limits<double>::epsilon();
    if (std::abs(offset.width) <= epsilon && std::abs(offset.height) <= epsilon)
        return;
    // Built once, so the walk does not scan the card list for every parent. It stays valid during
    // the walk because only positions change there, not parents.
    std::unordered_map<Uuid, std::vector<size_t>> childrenByParent;
    const CanvasCardList& cards = scope.cards();
    for (size_t index = 0; index < cards.size(); ++index) {
        if (cards[index]->parentID)
            childrenByParent[*cards[index]->parentID].push_back(index);
    }
    // Whatever is in `visited` is neither moved nor walked. The root belongs in it because its own
    // move is the caller's: with A inside B and B inside A, a walk from A moves B once and stops
    // when it meets A again.
    std::unordered_set<Uuid> visited = placed;
    visited.insert(root);
    std::vector<Uuid> pending { root };
    while (!pending.empty()) {
        const Uuid parent = pending.back();
        pending.pop_back();
        const auto children = childrenByParent.find(parent);
        if (children == childrenByParent.end())
            continue;
        for (const size_t index : children->second) {
            // Copied before the edit, since the scope can replace the card object and the id is
            // needed afterwards.
            const Uuid id = scope.cards()[index]->id;
            if (!visited.insert(id).second)
                continue;
            CanvasCard& moved = scope.edit(index);
            moved.position = { moved.position.x + offset.width, moved.position.y + offset.height };
            pending.push_back(id);
        }
    }
}

std::unordered_set<Uuid> placedByLayout(const Uuid& containerId, const GroupMembers& members)
{
    std::unordered_set<Uuid> placed = members.ids;
    placed.insert(containerId);
    return placed;
}

void placeMembers(MutationScope& scope, const Uuid& containerId, const GroupMembers& members, const GroupOrder::PositionsById& positions)
{
    // Filled at the first member group, so a layout without nested groups does not copy the id
    // set.
    std::optional<std::unordered_set<Uuid>> placed;
    for (const size_t index : members.indices) {
        const Uuid id = scope.cards()[index]->id;
        const auto position = positions.find(id);
        if (position == positions.end())
            continue;
        CanvasCard& member = scope.edit(index);
        // Kept before it is overwritten, because the contents move by the difference: a group
        // going from (10, 20) to (50, 20) carries its contents by (40, 0).
        const Point old = member.position;
        member.position = position->second;
        if (!member.card.isGroupNode())
            continue;
        if (!placed)
            placed = placedByLayout(containerId, members);
        translateDescendants(scope, id, { position->second.x - old.x, position->second.y - old.y }, *placed);
    }
}

void ensureGroupZOrder(MutationScope& scope, const Uuid& groupId)
{
    const auto groupIndex = scope.indexOf(groupId);
    if (!groupIndex)
        return;
    std::optional<int64_t> lowest;
    for (const auto& card : scope.cards()) {
        if (card->parentID == groupId)
            lowest = std::min(lowest.value_or(card->zIndex), card->zIndex);
    }
    // The lowest value stays: one below it does not exist.
    if (!lowest || *lowest == std::numeric_limits<int64_t>::min())
        return;
    // Compared first, so a group already in place is not edited. Members at 4, 7 and 5 put the
    // group at 3.
    if (scope.cards()[*groupIndex]->zIndex != *lowest - 1)
        scope.edit(*groupIndex).zIndex = *lowest - 1;
}

} // namespace tolvin::desktop
