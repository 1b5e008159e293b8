// Stacking: raising cards above all others while each group stays directly below its
// members, the group hierarchy queries the raising walks, and a group's content area.
#include "Model/ViewModels/CanvasViewModel.hpp"

#include "Model/Layout/CardConstraintSystem.hpp"
#include "Model/Layout/GroupMembers.hpp"

#include <algorithm>
#include <unordered_set>

namespace tolvin::desktop {

std::set<Uuid> CanvasViewModel::descendantIds(const Uuid& root) const
{
    std::unordered_map<Uuid, std::vector<Uuid>> childrenByParent;
    for (const auto& card : cards()) {
        if (card->parentID)
            childrenByParent[*card->parentID].push_back(card->id);
    }
    std::set<Uuid> result;
    std::vector<Uuid> stack { root };
    while (!stack.empty()) {
        const Uuid parent = stack.back();
        stack.pop_back();
        const auto children = childrenByParent.find(parent);
        if (children == childrenByParent.end())
            continue;
        for (const auto& child : children->second) {
            // A card is expanded once, so a cycle of parents ends.
            if (result.insert(child).second)
                stack.push_back(child);
        }
    }
    return result;
}

std::set<Uuid> CanvasViewModel::expandedGroupOperationIds(const std::set<Uuid>& ids) const
{
    std::set<Uuid> result = ids;
    for (const auto& id : ids) {
        const CanvasCard* found = card(id);
        if (found && found->card.isGroupNode())
            result.merge(descendantIds(id));
    }
    return result;
}

int CanvasViewModel::groupNestingDepth(const Uuid& id) const
{
    const CanvasCard* found = card(id);
    int depth = 0;
    std::unordered_set<Uuid> visited;
    for (std::optional<Uuid> current = found ? found->parentID : std::nullopt; current && visited.insert(*current).second;) {
        const CanvasCard* parent = card(*current);
        if (!parent || !parent->card.isGroupNode())
            break;
        ++depth;
        current = parent->parentID;
    }
    return depth;
}

std::set<Uuid> CanvasViewModel::ancestorGroupIds(const std::set<Uuid>& ids) const
{
    std::set<Uuid> result;
    if (ids.empty())
        return result;
    for (const auto& id : ids) {
        const CanvasCard* found = card(id);
        std::unordered_set<Uuid> visited;
        for (std::optional<Uuid> current = found ? found->parentID : std::nullopt; current && visited.insert(*current).second;) {
            const CanvasCard* parent = card(*current);
            if (!parent || !parent->card.isGroupNode())
                break;
            result.insert(*current);
            current = parent->parentID;
        }
    }
    return result;
}

void CanvasViewModel::translateGroupDescendants(const Uuid& id, Size offset)
{
    // The contents move as one change, not one per card and axis.
    mutateCards(std::nullopt, [&](MutationScope& scope) { translateDescendants(scope, id, offset); });
}

int64_t CanvasViewModel::frontZIndex() const
{
    // Above every card there is, also when the list was replaced without maxZIndex
    // following it (a board placed or restored as a whole).
    int64_t highest = maxZIndex;
    for (const auto& card : cards())
        highest = std::max(highest, card->zIndex);
    return highest + 1;
}

void CanvasViewModel::bringToFront(const std::set<Uuid>& cardIds)
{
    const std::set<Uuid> ids = expandedGroupOperationIds(cardIds);
    int64_t next = frontZIndex();
    std::vector<Uuid> groups;
    for (const auto& id : ids) {
        const CanvasCard* found = card(id);
        if (found && found->card.isGroupNode())
            groups.push_back(id);
    }
    // Inner groups first, so an outer group ends below the groups inside it.
    std::ranges::stable_sort(groups, [&](const Uuid& a, const Uuid& b) { return groupNestingDepth(a) > groupNestingDepth(b); });
    mutateCards(std::nullopt, [&](MutationScope& scope) {
        for (size_t index = 0; index < scope.cards().size(); ++index) {
            if (ids.contains(scope.cards()[index]->id))
                scope.edit(index).zIndex = next++;
        }
        for (const auto& groupId : groups)
            tolvin::desktop::ensureGroupZOrder(scope, groupId);
    });
    maxZIndex = std::max(maxZIndex, next);
}

void CanvasViewModel::ensureGroupZOrder(const Uuid& groupId)
{
    mutateCards(std::nullopt, [&](MutationScope& scope) { tolvin::desktop::ensureGroupZOrder(scope, groupId); });
}

std::optional<Rect> CanvasViewModel::groupContentFrame(size_t index) const
{
    if (index >= cards().size())
        return std::nullopt;
    const Rect frame = CardConstraintSystem::frame(*cards()[index]);
    return Rect { frame.minX() + 24, frame.minY() + 48, std::max(frame.width() - 48, 1.0), std::max(frame.height() - 72, 1.0) };
}

} // namespace tolvin::desktop
