/*
 * Changes which container cards belong to and rewrites the member order that containers store. The
 * layout decides where that order lives: orderedChildIDs for a grid, the group stacks for the
 * others, and writing a grid's order clears its stacks. insertIntoStoredOrder,
 * storeFirstMembersOrder and placeBesideRightmostMember expect the incoming cards to be children
 * of the group already, so reparentCards comes before them. Positions are written by
 * placeBesideRightmostMember; the order functions leave the cards where they are.
 */
#include "Model/Layout/GroupMembership.hpp"

#include "Model/Layout/CardConstraintSystem.hpp"
#include "Model/Layout/GroupLayoutShared.hpp"
#include "Model/Layout/GroupMembers.hpp"
#include "Model/Layout/GroupOrder.hpp"
#include "Model/Layout/StackGroupLayout.hpp"

#include <algorithm>

namespace tolvin::desktop::GroupMembership {

namespace {

bool isTemplateLinkCard(const CardData& card) { return card.kind == CardKind::link && card.isTemplate(); }

// A std::set is walked in ascending id order, so sortIdsByAxis, being stable, settles equal
// positions by id.
std::vector<Uuid> idList(const std::set<Uuid>& ids) { return { ids.begin(), ids.end() }; }

// Inserts `ids` before or after `target` in `order`, never beyond its end; at the end
// when the target is not there.
void insertBeside(std::vector<Uuid>& order, const std::vector<Uuid>& ids, const Uuid& target, GroupDropSide side)
{
    const auto found = std::ranges::find(order, target);
    if (found == order.end()) {
        order.insert(order.end(), ids.begin(), ids.end());
        return;
    }
    // In A, B, C with target B at index 1, left or top inserts at 1 (A, X, B, C), and right or
    // bottom at 2 (A, B, X, C).
    const size_t at = std::min(static_cast<size_t>(found - order.begin()) + (insertsAfter(side) ? 1 : 0), order.size());
    order.insert(order.begin() + static_cast<std::ptrdiff_t>(at), ids.begin(), ids.end());
}

} // namespace

// Reads the parents as they stand, so a caller that wants the containers the cards are leaving
// must ask before reparentCards runs.
std::set<Uuid> parentIds(const CanvasCardList& cards, const std::set<Uuid>& ids)
{
    std::set<Uuid> parents;
    for (const auto& card : cards) {
        if (card->parentID && ids.contains(card->id))
            parents.insert(*card->parentID);
    }
    return parents;
}

void reparentCards(MutationScope& scope, const std::set<Uuid>& ids, const std::optional<Uuid>& parent, bool clearTemplateMarks)
{
    for (size_t index = 0; index < scope.cards().size(); ++index) {
        if (!ids.contains(scope.cards()[index]->id))
            continue;
        CanvasCard& card = scope.edit(index);
        card.parentID = parent;
        // A snap constraint names another card by id, as placeBesideRightmostMember writes it, so
        // one kept here could tie the card to a member of the container it left.
        card.snapConstraints.reset();
        if (clearTemplateMarks && isTemplateLinkCard(card.card))
            card.card.setIsTemplate(false);
    }
}

// The parent's stored member order is not touched here; the returned ids name the cards it has
// gained.
std::vector<Uuid> dissolveGroup(MutationScope& scope, const Uuid& groupId)
{
    const auto groupIndex = scope.indexOf(groupId);
    // Without a group card there is no parent to read, and cards that still name the group go to
    // the board root.
    const std::optional<Uuid> target = groupIndex ? scope.cards()[*groupIndex]->parentID : std::nullopt;
    std::vector<Uuid> members;
    for (size_t index = 0; index < scope.cards().size(); ++index) {
        if (scope.cards()[index]->parentID != groupId)
            continue;
        CanvasCard& member = scope.edit(index);
        member.parentID = target;
        member.snapConstraints.reset();
        members.push_back(member.id);
    }
    // The index was found before the loop and still holds, because the loop edits cards without
    // adding or removing any.
    if (groupIndex)
        scope.remove(*groupIndex);
    return members;
}

void clearConflictingTemplates(MutationScope& scope, const std::set<Uuid>& movedIds, const Uuid& targetGroupId)
{
    // Arriving cards are left out of the search, so the answer is the same whether or not they
    // have been given their new parent yet.
    const bool holdsTemplate = std::ranges::any_of(scope.cards(), [&](const SharedCanvasCard& card) {
        return card->parentID == targetGroupId && !movedIds.contains(card->id) && isTemplateLinkCard(card->card);
    });
    if (!holdsTemplate)
        return;
    for (size_t index = 0; index < scope.cards().size(); ++index) {
        const CanvasCard& card = *scope.cards()[index];
        if (movedIds.contains(card.id) && isTemplateLinkCard(card.card))
            scope.edit(index).card.setIsTemplate(false);
    }
}

void cleanStoredOrder(MutationScope& scope, const Uuid& containerId, const std::set<Uuid>& movedIds)
{
    const auto index = scope.indexOf(containerId);
    if (!index)
        return;
    const GroupMembers members = groupMembers(scope.cards(), containerId);
    // Refers to the card as it was before scope.edit, which can replace it, so everything needed
    // from `data` is read before the edit.
    const CardData& data = scope.cards()[*index]->card;
    if (data.folderLayout() == FolderLayout::grid) {
        std::vector<Uuid> stored = data.orderedChildIDs();
        // Taken out before normalising, so the slots the moved cards had carry no weight in the
        // new order.
        std::erase_if(stored, [&](const Uuid& id) { return movedIds.contains(id); });
        std::vector<Uuid> order = GroupOrder::normalizedGridOrder(stored, members.ids, members.cardsById, std::nullopt);
        // Leftover stacks are reason enough to write, even when the order itself is unchanged,
        // since a grid keeps none.
        if (order != data.orderedChildIDs() || !data.groupStacks().empty()) {
            CardData& edited = scope.edit(*index).card;
            edited.setOrderedChildIDs(std::move(order));
            edited.setGroupStacks({});
        }
        return;
    }
    // Without a fallback layout, normalising drops ids and replaces anchors but makes no stack, so
    // members that were in none stay in none.
    std::vector<GroupStack> stacks =
        GroupLayoutShared::normalizedStacks(data.groupStacks(), members.ids, GroupOrder::positionsById(members.cardsById), std::nullopt, std::nullopt);
    StackGroupLayout::removeCardsFromStacks(stacks, movedIds, members.cardsById);
    if (stacks != data.groupStacks())
        scope.edit(*index).card.setGroupStacks(std::move(stacks));
}

// Expects a target outside `incoming`, because the incoming cards are taken out of the stored
// order before the target is looked up.
void insertIntoStoredOrder(MutationScope& scope, const Uuid& groupId, const std::set<Uuid>& incoming, const Uuid& targetId, GroupDropSide side)
{
    const auto index = scope.indexOf(groupId);
    if (!index)
        return;
    const GroupMembers members = groupMembers(scope.cards(), groupId);
    const CardData& data = scope.cards()[*index]->card;
    const auto isIncoming = [&](const Uuid& id) { return incoming.contains(id); };
    if (data.folderLayout() == FolderLayout::grid) {
        std::vector<Uuid> order = GroupOrder::normalizedGridOrder(data.orderedChildIDs(), members.ids, members.cardsById, std::nullopt);
        // The incoming cards are children already and may stand in the order; taking them out
        // first keeps them from appearing twice. Dropping X left of B turns A, B, C, X into A, X,
        // B, C.
        std::erase_if(order, isIncoming);
        insertBeside(order, GroupOrder::sortIdsForGrid(idList(incoming), members.cardsById), targetId, side);
        CardData& edited = scope.edit(*index).card;
        edited.setOrderedChildIDs(std::move(order));
        edited.setGroupStacks({});
        return;
    }
    const GroupOrder::PositionsById positions = GroupOrder::positionsById(members.cardsById);
    std::vector<GroupStack> stacks = GroupLayoutShared::normalizedStacks(data.groupStacks(), members.ids, positions, std::nullopt, std::nullopt);
    StackGroupLayout::removeCardsFromStacks(stacks, incoming, members.cardsById);
    // The drop side sets the axis, not the group's layout, so a row group can gain a vertical
    // stack.
    const GroupStackAxis axis = stackAxis(side);
    // Sorted by where the cards stand now, so they keep their relative order: of two cards at x
    // 200 and x 80, dropped at a left or right side, the one at 80 comes first.
    const std::vector<Uuid> ordered = GroupLayoutShared::sortIdsByAxis(idList(incoming), axis, positions);
    const auto stack = std::ranges::find_if(
        stacks, [&](const GroupStack& candidate) { return candidate.axis == axis && std::ranges::find(candidate.orderedIds, targetId) != candidate.orderedIds.end(); });
    // The target keeps its place in stacks of the other axis. Dropping X below T in a row S, T, U
    // leaves the row as it is and adds a vertical stack T, X anchored at T, so the two stacks
    // cross at T.
    if (stack == stacks.end()) {
        std::vector<Uuid> ids { targetId };
        insertBeside(ids, ordered, targetId, side);
        stacks.push_back({ axis, targetId, std::move(ids), 0 });
    } else {
        std::erase_if(stack->orderedIds, isIncoming);
        insertBeside(stack->orderedIds, ordered, targetId, side);
        // An anchor that was itself an incoming card can be gone by now. The list is not empty
        // here, so front() is valid, and reanchorStack keeps the cross line where both positions
        // are known.
        if (std::ranges::find(stack->orderedIds, stack->anchorId) == stack->orderedIds.end())
            *stack = GroupLayoutShared::reanchorStack(std::move(*stack), stack->orderedIds.front(), positions);
    }
    scope.edit(*index).card.setGroupStacks(std::move(stacks));
}

// Stores the incoming ids alone: another member of the group would be missing from the order
// written here.
void storeFirstMembersOrder(MutationScope& scope, const Uuid& groupId, const std::set<Uuid>& incoming)
{
    const auto index = scope.indexOf(groupId);
    if (!index || incoming.empty())
        return;
    const GroupMembers members = groupMembers(scope.cards(), groupId);
    CardData& data = scope.edit(*index).card;
    if (data.folderLayout() == FolderLayout::grid) {
        data.setOrderedChildIDs(GroupOrder::sortIdsForGrid(idList(incoming), members.cardsById));
        data.setGroupStacks({});
        return;
    }
    const GroupStackAxis axis = GroupLayoutShared::axis(data.folderLayout());
    std::vector<Uuid> ordered = GroupLayoutShared::sortIdsByAxis(idList(incoming), axis, GroupOrder::positionsById(members.cardsById));
    data.setOrderedChildIDs({});
    // Copied before `ordered` is moved into the stack. front() is valid because an empty
    // `incoming` has returned above.
    const Uuid anchor = ordered.front();
    data.setGroupStacks({ { axis, anchor, std::move(ordered), 0 } });
}

// One pass finds both the anchor among the old members and the box around the incoming ones; a
// second applies a single offset to all incoming cards, so their arrangement within the block is
// kept.
void placeBesideRightmostMember(MutationScope& scope, const Uuid& groupId, const std::set<Uuid>& incoming)
{
    std::optional<Rect> anchorFrame;
    Uuid anchorId;
    std::optional<Rect> block;
    for (const auto& card : scope.cards()) {
        if (card->parentID != groupId)
            continue;
        const Rect frame = CardConstraintSystem::frame(*card);
        if (incoming.contains(card->id)) {
            block = block ? block->unionWith(frame) : frame;
            continue;
        }
        // The tie rules make the choice independent of the order of the card list: at equal right
        // edges the higher card wins, and at equal tops the smaller id.
        const bool better = !anchorFrame || frame.maxX() > anchorFrame->maxX()
            || (frame.maxX() == anchorFrame->maxX() && (frame.minY() < anchorFrame->minY() || (frame.minY() == anchorFrame->minY() && card->id < anchorId)));
        if (better) {
            anchorFrame = frame;
            anchorId = card->id;
        }
    }
    if (!anchorFrame || !block)
        return;
    // Measured from the block's top-left corner. With the anchor's right edge at 300 and top at
    // 40, a block at (500, 100) moves by (-164, -60) and ends at (336, 40).
    const Size offset { anchorFrame->maxX() + freeformAddGap - block->minX(), anchorFrame->minY() - block->minY() };
    // The block and the group: what a member group's contents must not carry along twice.
    std::unordered_set<Uuid> placed(incoming.begin(), incoming.end());
    placed.insert(groupId);
    for (size_t index = 0; index < scope.cards().size(); ++index) {
        const CanvasCard& current = *scope.cards()[index];
        if (current.parentID != groupId || !incoming.contains(current.id))
            continue;
        // Copied because `current` refers to the card before the edit, which can replace it.
        const Uuid id = current.id;
        CanvasCard& card = scope.edit(index);
        card.position = { card.position.x + offset.width, card.position.y + offset.height };
        CardSnapConstraints constraints;
        // Built after the move, since it takes the card's new position. Every card of the block is
        // tied to the same anchor and not to its neighbour, and the new set replaces any
        // constraints the card had.
        constraints.right = CardSnapConstraint(anchorId, CardSnapSide::right, 0, card.position, freeformAddGap);
        card.snapConstraints = constraints;
        if (card.card.isGroupNode())
            translateDescendants(scope, id, offset, placed);
    }
}

} // namespace tolvin::desktop::GroupMembership
