// Making groups of cards (laid out or freeform) and folders of them, switching a group's
// layout and sorting its members, each as one undo step.
#include "Model/Layout/CardConstraintSystem.hpp"
#include "Model/Layout/FolderLayoutDriver.hpp"
#include "Model/Layout/GridGroupLayout.hpp"
#include "Model/Layout/GroupLayoutShared.hpp"
#include "Model/Layout/GroupMembers.hpp"
#include "Model/Layout/GroupMembership.hpp"
#include "Model/Layout/GroupOrder.hpp"
#include "Model/Models/CardColors.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Platform/LocalizedCaseInsensitiveCompare.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace tolvin::desktop {

namespace {

// Builds group cards and keeps their member order in step with their layout. A grid keeps its
// order in orderedChildIDs, a row or column in a single group stack, and a freeform group in
// neither. Creation filters the members, refuses those that contain the place where the group
// would go, then reparents the rest and refreshes the groups they left. Switching and sorting read
// the present order, store a new one and run the layout again. A method here that returns nothing
// or false has left the board unchanged.
constexpr std::string_view defaultGroupTitle = "Group";

// The map holds bare pointers into the shared cards, so it may be used only while the list given
// keeps them alive; createAutoLayoutGroup is done with it before it changes the board.
GroupOrder::CardsById cardsByIdOf(const CanvasCardList& cards)
{
    GroupOrder::CardsById cardsById;
    cardsById.reserve(cards.size());
    for (const auto& card : cards)
        cardsById.emplace(card->id, card.get());
    return cardsById;
}

// Members follow the board's card list, ordered along the layout's axis by position alone.
std::vector<Uuid> orderByPosition(const CanvasCardList& cards, const std::set<Uuid>& ids, FolderLayout layout)
{
    std::vector<const CanvasCard*> members;
    for (const auto& card : cards) {
        if (ids.contains(card->id))
            members.push_back(card.get());
    }
    // Every layout but vertical sorts by x. Cards at equal positions keep the board's order, as
    // the sort is stable.
    const bool vertical = layout == FolderLayout::vertical;
    std::ranges::stable_sort(members, [&](const CanvasCard* a, const CanvasCard* b) { return vertical ? a->position.y < b->position.y : a->position.x < b->position.x; });
    std::vector<Uuid> order;
    order.reserve(members.size());
    for (const CanvasCard* member : members)
        order.push_back(member->id);
    return order;
}

// Settles the order by the first rule that applies: the preferred order, then grid order, then the
// side of the drop target, then position on the board. The target has to be eligible itself, which
// the caller sees to.
std::vector<Uuid> memberOrder(const CanvasCardList& cards, const GroupOrder::CardsById& cardsById, const std::set<Uuid>& eligible,
    FolderLayout layout, const std::optional<std::vector<Uuid>>& preferredOrder, const std::optional<Uuid>& target,
    std::optional<GroupDropSide> side)
{
    const GroupStackAxis axis = GroupLayoutShared::axis(layout);
    const auto ordered = [&](std::vector<Uuid> ids) {
        if (layout == FolderLayout::grid)
            return GroupOrder::sortIdsForGrid(std::move(ids), cardsById);
        return GroupLayoutShared::sortIdsByAxis(std::move(ids), axis, GroupOrder::positionsById(cardsById));
    };
    std::vector<Uuid> order;
    std::unordered_set<Uuid> placed;
    // Repeats and ids that aren't eligible are left out of the preferred order. If nothing remains
    // of it, the later rules decide.
    if (preferredOrder) {
        for (const auto& id : *preferredOrder) {
            if (eligible.contains(id) && placed.insert(id).second)
                order.push_back(id);
        }
    }
    // Members that the preferred order doesn't name follow in layout order. With A, B, C, D
    // eligible and C, X, C, A preferred, the start is C, A, and then B and D come as their
    // positions say.
    if (!order.empty()) {
        std::vector<Uuid> rest;
        std::ranges::copy_if(eligible, std::back_inserter(rest), [&](const Uuid& id) { return !placed.contains(id); });
        rest = ordered(std::move(rest));
        order.insert(order.end(), rest.begin(), rest.end());
        return order;
    }
    if (layout == FolderLayout::grid)
        return ordered({ eligible.begin(), eligible.end() });
    if (target && side) {
        std::vector<Uuid> others;
        std::ranges::copy_if(eligible, std::back_inserter(others), [&](const Uuid& id) { return id != *target; });
        others = ordered(std::move(others));
        // Inserting after the target T puts it ahead of the others, as T, A, B; otherwise it goes
        // last, as A, B, T.
        if (insertsAfter(*side))
            others.insert(others.begin(), *target);
        else
            others.push_back(*target);
        return others;
    }
    return orderByPosition(cards, eligible, layout);
}

// Groups and folders are both cards of kind folder; the role tells them apart.
CardData newGroupData(const std::string& title, FolderNodeRole role, FolderLayout layout, FolderAppearance appearance)
{
    CardData data = CardData::create(CardKind::folder, title);
    data.setFolderNodeRole(role);
    data.setFolderLayout(layout);
    data.setFolderAppearance(appearance);
    return data;
}

// One below the lowest of the group's members; nothing without members.
void placeBelowMembers(MutationScope& scope, const Uuid& groupId) { ensureGroupZOrder(scope, groupId); }

} // namespace

// Ids without a card and slide groups are dropped, so the callers count the result again before
// going on.
std::set<Uuid> CanvasViewModel::eligibleGroupingIds(const std::set<Uuid>& ids) const
{
    std::set<Uuid> eligible;
    for (const auto& id : ids) {
        const CanvasCard* found = card(id);
        if (found && !found->card.isSlideGroupNode())
            eligible.insert(id);
    }
    return eligible;
}

// True if a would-be member is the container, the current folder or an ancestor of either: taking
// it in would make a card its own ancestor. Each walk has its own visited set, so a cycle already
// present ends it, as does a missing card.
bool CanvasViewModel::refusesMembers(const std::set<Uuid>& ids, const std::optional<Uuid>& container) const
{
    for (const auto& start : { container, currentFolderId.get() }) {
        std::unordered_set<Uuid> visited;
        for (std::optional<Uuid> current = start; current && visited.insert(*current).second;) {
            if (ids.contains(*current))
                return true;
            const CanvasCard* found = card(*current);
            current = found ? found->parentID : std::nullopt;
        }
    }
    return false;
}

// Groups at least two cards under a new card in the current folder and returns its id. The order,
// the anchor and the former parents are all worked out before the transaction, from the board as
// it was.
std::optional<Uuid> CanvasViewModel::createAutoLayoutGroup(const std::string& title, const std::set<Uuid>& with, FolderLayout layout,
    std::optional<int64_t> gridColumnCount, FolderAppearance appearance, const std::optional<std::vector<Uuid>>& preferredOrder,
    const std::optional<Uuid>& anchorId, const std::optional<Uuid>& targetId, std::optional<GroupDropSide> side)
{
    if (with.size() < 2)
        return std::nullopt;
    const std::set<Uuid> eligible = eligibleGroupingIds(with);
    if (eligible.size() < 2 || refusesMembers(eligible, currentFolderId.get()))
        return std::nullopt;
    const GroupOrder::CardsById cardsById = cardsByIdOf(cards());
    const std::optional<Uuid> target = targetId && eligible.contains(*targetId) ? targetId : std::nullopt;
    std::vector<Uuid> order = memberOrder(cards(), cardsById, eligible, layout, preferredOrder, target, side);
    // The anchor is the drop target, else anchorId if it is a member, else the first member.
    // front() is valid because at least two cards are eligible. The group is created at the
    // anchor's position.
    const Uuid stackAnchor = target ? *target : (anchorId && std::ranges::find(order, *anchorId) != order.end() ? *anchorId : order.front());
    const CanvasCard* anchorCard = card(stackAnchor);
    const Point origin = anchorCard ? anchorCard->position : canvasCenter;

    // A title of whitespace alone becomes "Group"; any other is kept with its spaces.
    const bool blankTitle = unicode::trimmingWhitespace(title).empty();
    CardData data = newGroupData(blankTitle ? std::string(defaultGroupTitle) : title, FolderNodeRole::group, layout, appearance);
    // A grid stores the bare order with its column count, the other layouts a stack that also
    // names the anchor. order is moved from in both branches and must not be read afterwards.
    if (layout == FolderLayout::grid) {
        data.setGridColumnCount(GridGroupLayout::clampedGridColumnCount(gridColumnCount));
        data.setOrderedChildIDs(std::move(order));
    } else {
        data.setGroupStacks({ { GroupLayoutShared::axis(layout), stackAnchor, std::move(order), 0 } });
    }
    // Taken before data is moved into the card.
    const Uuid groupId = data.id;
    CanvasCard group(std::move(data), origin, currentFolderId.get(), historyNow());
    // Read before the reparenting overwrites the parentIDs by which the groups left behind are
    // found.
    const std::set<Uuid> previousParents = GroupMembership::parentIds(cards(), eligible);

    withHistoryTransaction("Create Group", std::nullopt, HistoryMergeMode::none(), [&] {
        runLayoutPass(std::nullopt, [&](MutationScope& scope) {
            // Appended first, so that the reparenting and the layout find the group among the
            // cards.
            scope.append(std::move(group));
            GroupMembership::reparentCards(scope, eligible, groupId, true);
            // The pass also puts the group one below its lowest member.
            return FolderLayoutDriver::applyFolderLayout(scope, groupId, layout, { stackAnchor }, stackAnchor, std::nullopt);
        });
        // Inside the transaction, so that one undo step also covers the groups that lost members.
        refreshGroups(eligible, previousParents, groupId);
    });
    return groupId;
}

// Makes a group, or a folder if isVisualGroup is false, around a centre point. Ids without a card
// are dropped and repeats merged, and the list may be empty. Only an empty title is replaced here;
// one of spaces stays.
std::optional<Uuid> CanvasViewModel::createFreeformGroup(const std::string& title, Point center, Size size, FolderAppearance appearance,
    const RawCardColor& color, const std::vector<Uuid>& childIds, bool isVisualGroup)
{
    std::vector<Uuid> kept;
    std::ranges::copy_if(childIds, std::back_inserter(kept), [&](const Uuid& id) { return card(id) != nullptr; });
    const std::set<Uuid> children(kept.begin(), kept.end());
    if (refusesMembers(children, currentFolderId.get()))
        return std::nullopt;
    CardData data = newGroupData(title.empty() ? std::string(defaultGroupTitle) : title, isVisualGroup ? FolderNodeRole::group : FolderNodeRole::folder,
        FolderLayout::freeform, appearance);
    data.setGroupColor(color);
    // The minimum first, so that a side that is no number gives the minimum.
    const Size placed { std::max(minWidth(data), size.width), std::max(minHeight(data), size.height) };
    const Uuid groupId = data.id;
    // The position is the top left corner, so a centre of (500, 400) with a size of 300 by 200
    // gives (350, 300).
    CanvasCard created(std::move(data), { center.x - placed.width / 2, center.y - placed.height / 2 }, currentFolderId.get(), historyNow());
    created.actualWidth = placed.width;
    created.actualHeight = placed.height;
    const std::set<Uuid> previousParents = GroupMembership::parentIds(cards(), children);

    withHistoryTransaction("Create Group", std::nullopt, HistoryMergeMode::none(), [&] {
        mutateCards(std::nullopt, [&](MutationScope& scope) {
            scope.append(std::move(created));
            GroupMembership::reparentCards(scope, children, groupId, true);
        });
        // Only a visual group is laid out with its children; for a folder this step is left out.
        if (isVisualGroup) {
            std::unordered_set<Uuid> visited;
            applyFolderLayoutIfNeeded(groupId, children, std::nullopt, std::nullopt, visited);
        }
        // Runs after the reparenting, because the depth is taken from the group's members.
        mutateCards(std::nullopt, [&](MutationScope& scope) { placeBelowMembers(scope, groupId); });
        // The new card is spared the prune: a group asked for with fewer than two children stays.
        refreshGroups(children, previousParents, groupId, groupId);
    });
    return groupId;
}

// Draws the group around its members' present frames, whose common frame gives the centre and
// size. Where a minimum size is larger, the other overload widens the group evenly about that
// centre.
std::optional<Uuid> CanvasViewModel::createFreeformGroup(const std::string& title, const std::set<Uuid>& with, FolderAppearance appearance)
{
    const std::set<Uuid> eligible = eligibleGroupingIds(with);
    if (eligible.size() < 2)
        return std::nullopt;
    std::vector<Rect> frames;
    for (const auto& placed : cards()) {
        if (eligible.contains(placed->id))
            frames.push_back(CardConstraintSystem::frame(*placed));
    }
    const auto frame = GroupLayoutShared::groupFrame(frames);
    if (!frame)
        return std::nullopt;
    return createFreeformGroup(title, { frame->midX(), frame->midY() }, frame->size, appearance, GroupColorPreset::gray().color,
        { eligible.begin(), eligible.end() }, true);
}

// Returns the position the group is to keep when a card is put in beside targetId, or nothing when
// the card would come before the leading member. A missing group, one without auto layout and one
// without members give nothing too.
std::optional<Point> CanvasViewModel::preservedOriginForGroupInsertion(const Uuid& into, const Uuid& targetId, GroupDropSide side) const
{
    const CanvasCard* group = card(into);
    if (!group || !group->card.isAutoLayoutGroupNode())
        return std::nullopt;
    const GroupMembers members = groupMembers(cards(), into);
    if (members.isEmpty())
        return std::nullopt;
    if (group->card.folderLayout() == FolderLayout::grid) {
        const std::vector<Uuid> order = GroupOrder::normalizedGridOrder(group->card.orderedChildIDs(), members.ids, members.cardsById, std::nullopt);
        const auto found = std::ranges::find(order, targetId);
        // A target that isn't a member leaves the group's position as it is; the stack branch
        // below does the same.
        if (found == order.end())
            return group->position;
        // Before the first member the index is 0 + 0, which gives no position; after it, 0 + 1
        // keeps the group in place.
        const auto insertion = (found - order.begin()) + (insertsAfter(side) ? 1 : 0);
        if (insertion == 0)
            return std::nullopt;
        return group->position;
    }
    const auto target = members.cardsById.find(targetId);
    if (target == members.cardsById.end())
        return group->position;
    const Rect frame = CardConstraintSystem::frame(*target->second);
    // Finds the smallest x and y among the members. Only a drop to the left of a card on the left
    // edge, or above one on the top edge, gives up the position; originTolerance allows for small
    // differences. A drop on the right or bottom always keeps it.
    double minX = frame.minX(), minY = frame.minY();
    for (const auto& [id, member] : members.cardsById) {
        minX = std::min(minX, member->position.x);
        minY = std::min(minY, member->position.y);
    }
    if (side == GroupDropSide::left && std::abs(frame.minX() - minX) <= FolderLayoutDriver::originTolerance)
        return std::nullopt;
    if (side == GroupDropSide::top && std::abs(frame.minY() - minY) <= FolderLayoutDriver::originTolerance)
        return std::nullopt;
    return group->position;
}

// Looks only at the direct parent: a card in a plain folder that lies in such a group gives
// nothing.
std::optional<Uuid> CanvasViewModel::autoLayoutGroupId(const Uuid& containing) const
{
    const CanvasCard* found = card(containing);
    if (!found || !found->parentID)
        return std::nullopt;
    const CanvasCard* parent = card(*found->parentID);
    if (!parent || !parent->card.isAutoLayoutGroupNode())
        return std::nullopt;
    return found->parentID;
}

// Changes the layout and carries the present order over to it. True means that the group was
// found, even if it had that layout already.
bool CanvasViewModel::setGroupLayout(const Uuid& groupId, FolderLayout layout, std::optional<int64_t> gridColumnCount)
{
    const CanvasCard* group = card(groupId);
    if (!group || !group->card.isGroupNode())
        return false;
    withHistoryTransaction("Set Group Layout", std::nullopt, HistoryMergeMode::none(), [&] {
        mutateCards(std::nullopt, [&](MutationScope& scope) {
            const GroupMembers members = groupMembers(scope.cards(), groupId);
            const auto index = scope.indexOf(groupId);
            if (!index)
                return;
            // Must come before the edits below, which replace the layout and clear both stored
            // orders.
            std::vector<Uuid> order = GroupOrder::orderedChildIDsForGroup(*scope.cards()[*index], members.ids, members.cardsById);
            CardData& data = scope.edit(*index).card;
            data.setFolderLayout(layout);
            data.setGridColumnCount(layout == FolderLayout::grid ? std::optional(GridGroupLayout::clampedGridColumnCount(gridColumnCount)) : std::nullopt);
            // Both stores are emptied first, so that an order from the former layout can't remain
            // beside the new one. Freeform ends with neither.
            data.setOrderedChildIDs({});
            data.setGroupStacks({});
            if (layout == FolderLayout::grid) {
                data.setOrderedChildIDs(std::move(order));
                return;
            }
            if (layout == FolderLayout::freeform)
                return;
            const GroupStackAxis axis = GroupLayoutShared::axis(layout);
            // When the group yields no order, its members are sorted by position along the new
            // axis.
            if (order.empty())
                order = GroupLayoutShared::sortIdsByAxis({ members.ids.begin(), members.ids.end() }, axis, GroupOrder::positionsById(members.cardsById));
            // Without members there is no front() to take as the anchor, so the group gets no
            // stack.
            if (order.empty())
                return;
            const Uuid anchor = order.front();
            data.setGroupStacks({ { axis, anchor, std::move(order), 0 } });
        });
        // A second step of the same transaction, run once the new layout data is on the board.
        std::unordered_set<Uuid> visited;
        applyFolderLayoutIfNeeded(groupId, {}, std::nullopt, std::nullopt, visited);
    });
    return true;
}

// Sorts the members by title or by creation date, ascending, and lays the group out again. Groups
// without auto layout and those with fewer than two children are refused.
bool CanvasViewModel::sortGroup(const Uuid& groupId, GroupSortCriterion by)
{
    const CanvasCard* group = card(groupId);
    if (!group || !group->card.isAutoLayoutGroupNode() || childCount(groupId) < 2)
        return false;
    // Copied now, as group points into a board that the transaction below changes.
    const Point origin = group->position;
    const auto byTitle = [](const CanvasCard* a, const CanvasCard* b) { return localizedCaseInsensitiveCompare(a->card.title, b->card.title); };
    const auto byDate = [](const CanvasCard* a, const CanvasCard* b) { return a->createdAt <=> b->createdAt; };
    // The criterion not chosen breaks ties, and the id settles what is still equal, so the same
    // members give the same order each time. By name, of two cards titled Notes the older stands
    // first; by date, cards of the same moment stand by title.
    const auto comesFirst = [&](const CanvasCard* a, const CanvasCard* b) {
        const std::weak_ordering first = by == GroupSortCriterion::name ? byTitle(a, b) : byDate(a, b);
        if (first != 0)
            return first < 0;
        const std::weak_ordering second = by == GroupSortCriterion::name ? byDate(a, b) : byTitle(a, b);
        if (second != 0)
            return second < 0;
        return a->id < b->id;
    };
    withHistoryTransaction("Sort Group", std::nullopt, HistoryMergeMode::none(), [&] {
        mutateCards(std::nullopt, [&](MutationScope& scope) {
            const auto index = scope.indexOf(groupId);
            if (!index)
                return;
            const GroupMembers members = groupMembers(scope.cards(), groupId);
            std::vector<const CanvasCard*> sorted;
            // at() relies on the ids being those of members, since it throws for an unknown one.
            for (const auto& id : GroupOrder::orderedChildIDsForGroup(*scope.cards()[*index], members.ids, members.cardsById))
                sorted.push_back(members.cardsById.at(id));
            std::ranges::stable_sort(sorted, comesFirst);
            std::vector<Uuid> order;
            for (const CanvasCard* member : sorted)
                order.push_back(member->id);
            CardData& data = scope.edit(*index).card;
            // The order goes into the store that belongs to the layout, and the other is emptied.
            if (data.folderLayout() == FolderLayout::grid) {
                data.setOrderedChildIDs(std::move(order));
                data.setGroupStacks({});
                return;
            }
            data.setOrderedChildIDs({});
            // Copied before order is moved into the stack; the first member after sorting becomes
            // the anchor.
            const Uuid anchor = order.front();
            data.setGroupStacks({ { GroupLayoutShared::axis(data.folderLayout()), anchor, std::move(order), 0 } });
        });
        std::unordered_set<Uuid> visited;
        // Passes on the position the group had before sorting, where setGroupLayout passes none.
        applyFolderLayoutIfNeeded(groupId, {}, std::nullopt, origin, visited);
    });
    return true;
}

} // namespace tolvin::desktop
