// Adding cards to groups, and keeping membership right when cards leave: the containers
// they left cleaned and laid out, cards dragged out of a group's area let go, groups of
// fewer than two members dissolved, and a group dissolved on request.
#include "Model/Layout/CardConstraintSystem.hpp"
#include "Model/Layout/GroupMembers.hpp"
#include "Model/Layout/GroupMembership.hpp"
#include "Model/Layout/GroupOrder.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"

#include <algorithm>
#include <unordered_set>

namespace tolvin::desktop {

namespace {

constexpr std::string_view addToGroupLabel = "Add to Group";

} // namespace

// Places cards next to `targetId`, on the given side, in the stored order of an auto-layout group.
// Any other kind of group is left untouched without a result to the caller. Members of the group
// are let through the filter, whereas appendCardsToGroup drops them.
void CanvasViewModel::addCardsToGroup(const Uuid& groupId, const std::set<Uuid>& cardIds, const Uuid& targetId, GroupDropSide side,
    const std::optional<Uuid>& headId)
{
    const CanvasCard* group = card(groupId);
    if (!group || !group->card.isAutoLayoutGroupNode())
        return;
    std::set<Uuid> incoming;
    // The group itself and ids with no card on the board are dropped, so the group can never
    // become its own parent. If nothing remains, the function returns before any history
    // transaction opens.
    std::ranges::copy_if(cardIds, std::inserter(incoming, incoming.end()), [&](const Uuid& id) { return id != groupId && card(id); });
    if (incoming.empty() || refusesMembers(incoming, groupId))
        return;
    const std::optional<Point> preservedOrigin = preservedOriginForGroupInsertion(groupId, targetId, side);
    // Must be read before the reparenting, which overwrites the parent ids. For a card moving from
    // A to B this holds A, and A would otherwise miss its cleanup in refreshGroups.
    const std::set<Uuid> previousParents = GroupMembership::parentIds(cards(), incoming);
    withHistoryTransaction(std::string(addToGroupLabel), std::nullopt, HistoryMergeMode::none(), [&] {
        mutateCards(std::nullopt, [&](MutationScope& scope) {
            GroupMembership::reparentCards(scope, incoming, groupId, false);
            GroupMembership::clearConflictingTemplates(scope, incoming, groupId);
            GroupMembership::insertIntoStoredOrder(scope, groupId, incoming, targetId, side);
        });
        std::unordered_set<Uuid> visited;
        // This overload opens no shared change itself. Only `groupId` gets the locked target, the
        // head card and the preserved origin; the containers above it are laid out plainly.
        applyFolderLayoutIfNeeded(groupId, { targetId }, headId, preservedOrigin, visited);
        ensureGroupZOrder(groupId);
        // The group was laid out just above, so it is excluded here. With a card moved from A to
        // B, the affected set is A and B, B is skipped, and A is cleaned, laid out and possibly
        // dissolved.
        refreshGroups(incoming, previousParents, groupId);
    });
}

// Adds cards at the end of a group by one of three routes: freeform placement, insertion after the
// last member, or a first order for an empty group. False means that the group was unsuitable or
// the members were refused; having nothing new to add counts as success.
bool CanvasViewModel::appendCardsToGroup(const Uuid& groupId, const std::set<Uuid>& cardIds, const std::optional<Uuid>& headId)
{
    const CanvasCard* group = card(groupId);
    if (!group || !group->card.isGroupNode())
        return false;
    std::set<Uuid> incoming;
    std::ranges::copy_if(cardIds, std::inserter(incoming, incoming.end()), [&](const Uuid& id) {
        const CanvasCard* found = id == groupId ? nullptr : card(id);
        // Cards already in the group are left out, so appending them again does not disturb their
        // place.
        return found && found->parentID != groupId;
    });
    if (incoming.empty())
        return true;
    if (refusesMembers(incoming, groupId))
        return false;
    if (!group->card.isAutoLayoutGroupNode())
        return addCardsToFreeformGroup(groupId, incoming);
    const GroupMembers members = groupMembers(cards(), groupId);
    if (!members.isEmpty()) {
        const std::vector<Uuid> order = GroupOrder::orderedChildIDsForGroup(*group, members.ids, members.cardsById);
        // Without a usable order the greatest id serves as target, which keeps the choice
        // repeatable. The member set is known to be non-empty here, so the dereference is valid.
        const Uuid target = order.empty() ? *std::ranges::max_element(members.ids) : order.back();
        const GroupDropSide side = group->card.folderLayout() == FolderLayout::vertical ? GroupDropSide::bottom : GroupDropSide::right;
        addCardsToGroup(groupId, incoming, target, side, headId);
        return true;
    }
    const std::set<Uuid> previousParents = GroupMembership::parentIds(cards(), incoming);
    // The head counts only if it is among the incoming cards. Otherwise the smallest id stands in,
    // as the set is sorted and not empty.
    const Uuid primary = headId && incoming.contains(*headId) ? *headId : *incoming.begin();
    withHistoryTransaction(std::string(addToGroupLabel), std::nullopt, HistoryMergeMode::none(), [&] {
        mutateCards(std::nullopt, [&](MutationScope& scope) {
            GroupMembership::reparentCards(scope, incoming, groupId, true);
            GroupMembership::storeFirstMembersOrder(scope, groupId, incoming);
        });
        std::unordered_set<Uuid> visited;
        applyFolderLayoutIfNeeded(groupId, {}, primary, std::nullopt, visited);
        ensureGroupZOrder(groupId);
        refreshGroups(incoming, previousParents, groupId);
    });
    return true;
}

bool CanvasViewModel::addCardsToFreeformGroup(const Uuid& groupId, const std::set<Uuid>& cardIds)
{
    const CanvasCard* group = card(groupId);
    if (!group || !group->card.isFreeformGroupNode())
        return false;
    std::set<Uuid> incoming;
    std::ranges::copy_if(cardIds, std::inserter(incoming, incoming.end()), [&](const Uuid& id) { return id != groupId && card(id); });
    if (incoming.empty())
        return true;
    const std::set<Uuid> previousParents = GroupMembership::parentIds(cards(), incoming);
    withHistoryTransaction(std::string(addToGroupLabel), std::nullopt, HistoryMergeMode::none(), [&] {
        mutateCards(std::nullopt, [&](MutationScope& scope) {
            GroupMembership::reparentCards(scope, incoming, groupId, false);
            GroupMembership::clearConflictingTemplates(scope, incoming, groupId);
            GroupMembership::placeBesideRightmostMember(scope, groupId, incoming);
        });
        // Runs after the cards are placed, because the group's frame is fitted to them.
        applyFolderLayoutIfNeeded(groupId);
        ensureGroupZOrder(groupId);
        refreshGroups(incoming, previousParents, groupId);
    });
    return true;
}

// Cleans and re-lays out the containers the cards came from and those they are in now, then
// prunes. `excluding` names a container the caller has already laid out; `sparing` names a group
// that must survive the pruning even with fewer than two members.
void CanvasViewModel::refreshGroups(const std::set<Uuid>& afterMoving, const std::set<Uuid>& previousParentIds, const std::optional<Uuid>& excluding,
    const std::optional<Uuid>& sparing)
{
    std::set<Uuid> affected = GroupMembership::parentIds(cards(), afterMoving);
    affected.insert(previousParentIds.begin(), previousParentIds.end());
    for (const auto& containerId : affected) {
        if (containerId == excluding)
            continue;
        const CanvasCard* container = card(containerId);
        if (container && container->card.isSlideGroupNode())
            continue;
        // The pointer is not used after this change; the layout walk looks the container up again
        // and returns at once if it is gone.
        if (container)
            mutateCards(std::nullopt, [&](MutationScope& scope) { GroupMembership::cleanStoredOrder(scope, containerId, afterMoving); });
        applyFolderLayoutIfNeeded(containerId);
    }
    pruneEmptyGroups(sparing);
}

// Each card climbs from its parent until a container's content frame holds it. With a card in G1,
// G1 in G2, and the card outside G1 but inside G2, the first turn makes G2 its parent and the
// second stops there.
void CanvasViewModel::detachCardsFromGroupsIfNeeded(const std::set<Uuid>& cardIds)
{
    if (cardIds.empty())
        return;
    std::set<Uuid> affected;
    mutateCards(std::nullopt, [&](MutationScope& scope) {
        for (const auto& id : cardIds) {
            const auto index = scope.indexOf(id);
            if (!index)
                continue;
            // Taken once, before snap constraints are cleared, so every container on the way up is
            // tested against the same rectangle.
            const Rect frame = CardConstraintSystem::frame(*scope.cards()[*index]);
            std::unordered_set<Uuid> visited;
            for (std::optional<Uuid> current = scope.cards()[*index]->parentID; current && visited.insert(*current).second;) {
                // This index is also used to ask the board for the content frame, so the change
                // must not add, remove or reorder cards during the climb.
                const auto containerIndex = scope.indexOf(*current);
                if (!containerIndex)
                    break;
                const CanvasCard& container = *scope.cards()[*containerIndex];
                if (!container.card.isGroupNode() || container.card.isSlideGroupNode())
                    break;
                // Containers do not move here: the board's content frame is the working one.
                const auto content = groupContentFrame(*containerIndex);
                // A container without a content frame keeps its card.
                if (!content || content->contains(frame))
                    break;
                CanvasCard& leaving = scope.edit(*index);
                leaving.parentID = container.parentID;
                leaving.snapConstraints.reset();
                affected.insert(*current);
                current = container.parentID;
            }
        }
        for (const auto& containerId : affected)
            GroupMembership::cleanStoredOrder(scope, containerId, {});
    });
    // Layout waits until the new parents are assigned. Moving containers earlier would alter the
    // frames that later cards are tested against.
    for (const auto& containerId : affected)
        applyFolderLayoutIfNeeded(containerId);
    pruneEmptyGroups();
}

void CanvasViewModel::pruneEmptyGroups(const std::optional<Uuid>& sparing)
{
    // Ids are collected first, since dissolving a group changes the card list being walked.
    std::vector<Uuid> groups;
    for (const auto& placed : cards()) {
        if (placed->card.isGroupNode() && !placed->card.isSlideGroupNode() && placed->id != sparing)
            groups.push_back(placed->id);
    }
    for (const auto& groupId : groups) {
        // Counted when the group's turn comes, so groups dissolved earlier in the loop are taken
        // into account. A group with a single member goes too.
        if (childCount(groupId) >= 2)
            continue;
        const CanvasCard* group = card(groupId);
        // The parent is copied before the group is dissolved, as it is needed afterwards for the
        // open folder and the layout.
        const std::optional<Uuid> target = group ? group->parentID : std::nullopt;
        mutateCards(std::nullopt, [&](MutationScope& scope) { GroupMembership::dissolveGroup(scope, groupId); });
        if (selectedCardIds().contains(groupId)) {
            std::set<Uuid> selection = selectedCardIds();
            selection.erase(groupId);
            setSelectedCardIds(std::move(selection));
        }
        // If the dissolved group was the open folder, its parent opens instead, or none if it had
        // no parent.
        if (currentFolderId.get() == groupId)
            currentFolderId = target;
        if (target)
            applyFolderLayoutIfNeeded(target);
    }
}

// Dissolves a group whatever its member count and hands its place in the selection to its members.
// A selection of G and X, where G holds A and B, becomes A, B and X.
void CanvasViewModel::ungroupCards(const Uuid& groupId)
{
    const CanvasCard* group = card(groupId);
    if (!group || !group->card.isGroupNode())
        return;
    const std::optional<Uuid> target = group->parentID;
    withHistoryTransaction("Ungroup", std::nullopt, HistoryMergeMode::none(), [&] {
        std::set<Uuid> selection = selectedCardIds();
        selection.erase(groupId);
        mutateCards(std::nullopt, [&](MutationScope& scope) {
            const std::vector<Uuid> members = GroupMembership::dissolveGroup(scope, groupId);
            selection.insert(members.begin(), members.end());
        });
        // Set only after the card change has finished, when the members are known and the group is
        // already dissolved.
        setSelectedCardIds(std::move(selection));
        if (target)
            applyFolderLayoutIfNeeded(target);
    });
}

} // namespace tolvin::desktop
