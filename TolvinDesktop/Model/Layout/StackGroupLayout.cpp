/*
 * Lays out a group's stacks on its member cards and removes cards from stack lists. The layout
 * runs on copies: stacks are normalised against the current members, positions and sizes go into a
 * working table, GroupStackLayout moves the entries, and placeMembers takes the result back to the
 * board. Removal works on the caller's list alone and changes no card.
 */
#include "Model/Layout/StackGroupLayout.hpp"

#include "Model/Layout/CardConstraintSystem.hpp"
#include "Model/Layout/GroupLayoutShared.hpp"
#include "Model/Layout/GroupMembers.hpp"
#include "Model/Layout/GroupStackLayout.hpp"

#include <algorithm>

namespace tolvin::desktop::StackGroupLayout {

void layoutGroupStacks(MutationScope& scope, const Uuid& folderId, const std::set<Uuid>& lockedIds, const std::optional<Uuid>& primaryId)
{
    const auto container = containerWithMembers(scope, folderId);
    if (!container)
        return;
    const size_t groupIndex = container->index;
    const GroupMembers& members = container->members;
    const GroupOrder::PositionsById positions = GroupOrder::positionsById(members.cardsById);
    const CardData& group = scope.cards()[groupIndex]->card;
    const std::vector<GroupStack> stored = group.groupStacks();
    std::vector<GroupStack> stacks = GroupLayoutShared::normalizedStacks(stored, members.ids, positions, group.folderLayout(), primaryId);
    // Compared with the stored list first, so a group whose stacks are already normal is not
    // edited for them.
    if (stacks != stored)
        scope.edit(groupIndex).card.setGroupStacks(stacks);

    GroupStackLayout::LayoutCardsById layoutCards;
    for (const auto& card : members.cards) {
        layoutCards.emplace(card->id, GroupStackLayout::LayoutCard { card->id, card->position, CardConstraintSystem::size(*card) });
    }
    // Only members that have snap constraints are edited, which leaves the others out of the
    // change.
    for (const size_t index : members.indices) {
        if (scope.cards()[index]->snapConstraints)
            scope.edit(index).snapConstraints.reset();
    }
    GroupStackLayout::layout(stacks, layoutCards, GroupLayoutShared::memberGap, lockedIds, primaryId);
    GroupOrder::PositionsById laidOut;
    for (const auto& [id, layoutCard] : layoutCards)
        laidOut.emplace(id, layoutCard.position);
    placeMembers(scope, folderId, members, laidOut);
}

void removeCardsFromStacks(std::vector<GroupStack>& stacks, const std::set<Uuid>& removing, const GroupOrder::CardsById& cardsById)
{
    const GroupOrder::PositionsById positions = GroupOrder::positionsById(cardsById);
    for (auto& stack : stacks) {
        if (std::ranges::none_of(stack.orderedIds, [&](const Uuid& id) { return removing.contains(id); }))
            continue;
        const bool anchorRemoved = removing.contains(stack.anchorId);
        std::erase_if(stack.orderedIds, [&](const Uuid& id) { return removing.contains(id); });
        // For ids A, B, C anchored at A, removing A leaves B, C and hangs the stack from B.
        // Removing B instead keeps A as anchor and needs nothing more.
        if (!stack.orderedIds.empty() && anchorRemoved) {
            // Copied, not referenced, because the stack that owns the id is moved from in the next
            // call.
            const Uuid first = stack.orderedIds.front();
            stack = GroupLayoutShared::reanchorStack(std::move(stack), first, positions);
        }
    }
    // Erased after the loop, since erasing inside it would invalidate the iteration.
    std::erase_if(stacks, [](const GroupStack& stack) { return stack.orderedIds.empty(); });
}

} // namespace tolvin::desktop::StackGroupLayout
