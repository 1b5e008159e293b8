/*
 * Works on private copies of card frames: it writes the proposed changes into them, finds the
 * groups above the changed cards, lays those groups out from the deepest outwards, and returns the
 * resulting frames. One Tables value is the state the helpers share; they read and write its
 * working frames, and the layout steps hand back the ids they may have changed. The mutations must
 * be written before a layout runs, since a layout places members by their working sizes. When a
 * layout moves a member group, the same offset passes down to what that group contains.
 */
#include "Model/ViewModels/InteractionLayoutPreview.hpp"

#include "Model/Layout/CardConstraintSystem.hpp"
#include "Model/Layout/GroupLayoutShared.hpp"
#include "Model/Layout/GroupOrder.hpp"
#include "Model/Layout/GroupStackLayout.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <vector>

namespace tolvin::desktop::InteractionLayoutPreview {

namespace {

// Moves closer than this on both axes leave a member group's contents where they are.
constexpr double moveTolerance = 0.001;

using Children = std::vector<const CanvasCard*>;
using IdSet = std::unordered_set<Uuid>;

// Holds references to the arguments of one previewFrames call, so it must not outlive that call.
struct Tables {
    const CanvasCardList& cards;
    // The cards a parent walk or a layout looks up by id: every folder card (groups and
    // folders are folder cards) and the mutated cards; the rest are reached through their
    // parents. The whole board is indexed only when an id is not found there.
    std::unordered_map<Uuid, const CanvasCard*> cardsById;
    bool indexesEveryCard = false;
    std::unordered_map<Uuid, Children> childrenByParent;
    // Only the frames a step has read or written: every other card keeps its own.
    struct WorkingFrame {
        Rect frame;
        const CanvasCard* card;
    };
    // A reference handed out by frame() stays valid while other frames are added, because
    // unordered_map does not move its elements when it grows.
    std::unordered_map<Uuid, WorkingFrame> frames;
    const std::set<Uuid>& lockedIds;
    const std::optional<Uuid>& primaryId;

    const CanvasCard* find(const Uuid& id)
    {
        if (const auto found = cardsById.find(id); found != cardsById.end())
            return found->second;
        // The first miss sets the flag, indexes the whole board and asks again; a second miss
        // finds the flag set and returns null. So the recursion is at most one level deep, even
        // for an id that names no card.
        if (std::exchange(indexesEveryCard, true))
            return nullptr;
        for (const auto& card : cards)
            cardsById.emplace(card->id, card.get());
        return find(id);
    }

    // The card's working frame, starting at its layout frame.
    Rect& frame(const CanvasCard& card)
    {
        const auto [working, added] = frames.try_emplace(card.id, WorkingFrame { {}, &card });
        // Only a newly added entry is filled from the card, so a frame that an earlier step
        // changed is not reset.
        if (added)
            working->second.frame = CardConstraintSystem::frame(card);
        return working->second.frame;
    }

    // `id` names a card.
    Rect& frame(const Uuid& id)
    {
        if (const auto found = frames.find(id); found != frames.end())
            return found->second.frame;
        return frame(*find(id));
    }
};

Size clamped(Size size, const CardData& card)
{
    return { std::max(size.width, CanvasViewModel::minWidth(card)), std::max(size.height, CanvasViewModel::minHeight(card)) };
}

// Counts the parent links above a card: 0 without a parent, 2 inside a group that is itself in a
// top-level group. A parent id that names no card still counts as a level, and `met` ends the walk
// when parents form a cycle.
int hierarchyDepth(const Uuid& id, Tables& tables)
{
    int depth = 0;
    IdSet met { id };
    const CanvasCard* card = tables.find(id);
    std::optional<Uuid> parent = card ? card->parentID : std::nullopt;
    while (parent && met.insert(*parent).second) {
        ++depth;
        const CanvasCard* found = tables.find(*parent);
        if (!found)
            break;
        parent = found->parentID;
    }
    return depth;
}

// Shifts the cards beneath the group, at every level, and returns their ids; moving the group's
// own frame is left to the caller.
IdSet translateGroupDescendants(const Uuid& groupId, Size offset, Tables& tables)
{
    IdSet moved;
    if (std::abs(offset.width) <= moveTolerance && std::abs(offset.height) <= moveTolerance)
        return moved;
    std::vector<Uuid> pending { groupId };
    IdSet queued { groupId };
    while (!pending.empty()) {
        const Uuid parent = pending.back();
        pending.pop_back();
        const auto children = tables.childrenByParent.find(parent);
        if (children == tables.childrenByParent.end())
            continue;
        for (const CanvasCard* child : children->second) {
            Rect& frame = tables.frame(*child);
            frame = frame.offsetBy(offset.width, offset.height);
            moved.insert(child->id);
            // Each parent is queued once, so a cycle of parent ids ends instead of shifting its
            // cards again and again.
            if (queued.insert(child->id).second)
                pending.push_back(child->id);
        }
    }
    return moved;
}

// Reads the members' working frames, so it must run after they are placed. The group keeps its
// frame when groupFrame yields none.
void fitGroupFrame(const Uuid& groupId, const Children& children, Tables& tables)
{
    std::vector<Rect> frames;
    frames.reserve(children.size());
    for (const CanvasCard* child : children)
        frames.push_back(tables.frame(*child));
    if (const auto frame = GroupLayoutShared::groupFrame(frames))
        tables.frame(groupId) = *frame;
}

// Puts each member at its new origin (size kept) and carries member groups' contents along.
IdSet placeMembers(const Children& children, const GroupLayoutShared::PositionsById& origins, Tables& tables)
{
    IdSet moved;
    for (const CanvasCard* child : children) {
        const auto origin = origins.find(child->id);
        if (origin == origins.end())
            continue;
        Rect& frame = tables.frame(*child);
        // Copied before the origin is overwritten, because the contents move by the difference: a
        // group going from (100, 50) to (130, 50) passes (30, 0) down.
        const Point old = frame.origin;
        frame.origin = origin->second;
        if (!child->card.isGroupNode())
            continue;
        const Size offset { origin->second.x - old.x, origin->second.y - old.y };
        if (std::abs(offset.width) > moveTolerance || std::abs(offset.height) > moveTolerance)
            moved.merge(translateGroupDescendants(child->id, offset, tables));
    }
    return moved;
}

// Fills the grid row by row, each column as wide as its widest member and each row as tall as its
// tallest. One anchor member keeps its origin and the others are placed around it.
IdSet layoutGridGroup(const CanvasCard& parent, const Children& children, Tables& tables)
{
    IdSet childIds;
    GroupLayoutShared::PositionsById positions;
    for (const CanvasCard* child : children) {
        childIds.insert(child->id);
        positions.emplace(child->id, tables.frame(*child).origin);
    }
    const std::vector<Uuid> order = GroupOrder::normalizedGridOrder(parent.card.orderedChildIDs(), childIds, positions, tables.primaryId);
    if (order.empty())
        return {};
    const size_t count = order.size();
    // There are no more columns than members: five members with a stored 3 give 3 columns and (5 +
    // 3 - 1) / 3 = 2 rows, while a single member gets one column.
    const size_t columns = std::max<size_t>(1, std::min<size_t>(static_cast<size_t>(clampedGridColumnCount(parent.card.gridColumnCount())), count));
    const size_t rows = (count + columns - 1) / columns;
    std::vector<double> widths(columns, 0), heights(rows, 0);
    for (size_t i = 0; i < count; ++i) {
        const Rect& frame = tables.frame(order[i]);
        widths[i % columns] = std::max(widths[i % columns], frame.width());
        heights[i / columns] = std::max(heights[i / columns], frame.height());
    }
    std::vector<double> columnOffsets(columns, 0), rowOffsets(rows, 0);
    for (size_t c = 1; c < columns; ++c)
        columnOffsets[c] = columnOffsets[c - 1] + widths[c - 1] + GroupLayoutShared::memberGap;
    for (size_t r = 1; r < rows; ++r)
        rowOffsets[r] = rowOffsets[r - 1] + heights[r - 1] + GroupLayoutShared::memberGap;
    const auto offsetOf = [&](size_t i) { return Point { columnOffsets[i % columns], rowOffsets[i / columns] }; };

    const auto isLocked = [&](const Uuid& id) { return tables.lockedIds.contains(id); };
    const auto primary = tables.primaryId ? std::ranges::find(order, *tables.primaryId) : order.end();
    // The anchor is the primary card if it is locked, else the first locked member in grid order,
    // else the primary card, else the first member.
    auto anchor = primary != order.end() && isLocked(*primary) ? primary : std::ranges::find_if(order, isLocked);
    if (anchor == order.end())
        anchor = primary != order.end() ? primary : order.begin();
    const Point anchorOffset = offsetOf(static_cast<size_t>(anchor - order.begin()));
    const Point anchorOrigin = tables.frame(*anchor).origin;
    // Chosen so that the anchor lands where it already is: at (300, 100) with a grid offset of
    // (120, 0) the shift is (180, 100), and adding the offset gives (300, 100) again.
    const Point shift { anchorOrigin.x - anchorOffset.x, anchorOrigin.y - anchorOffset.y };

    GroupLayoutShared::PositionsById origins;
    for (size_t i = 0; i < count; ++i)
        origins.emplace(order[i], Point { shift.x + offsetOf(i).x, shift.y + offsetOf(i).y });
    IdSet moved = placeMembers(children, origins, tables);
    fitGroupFrame(parent.id, children, tables);
    return moved;
}

IdSet layoutAutoGroup(const CanvasCard& parent, const Children& children, Tables& tables)
{
    if (parent.card.folderLayout() == FolderLayout::grid)
        return layoutGridGroup(parent, children, tables);
    IdSet childIds;
    GroupLayoutShared::PositionsById positions;
    GroupStackLayout::LayoutCardsById layoutCards;
    for (const CanvasCard* child : children) {
        const Rect& frame = tables.frame(*child);
        childIds.insert(child->id);
        positions.emplace(child->id, frame.origin);
        layoutCards.emplace(child->id, GroupStackLayout::LayoutCard { child->id, frame.origin, frame.size });
    }
    const std::vector<GroupStack> stacks =
        GroupLayoutShared::normalizedStacks(parent.card.groupStacks(), childIds, positions, parent.card.folderLayout(), tables.primaryId);
    GroupStackLayout::layout(stacks, layoutCards, GroupLayoutShared::memberGap, tables.lockedIds, tables.primaryId);
    // The layout leaves the new positions in layoutCards, so they are collected only after it has
    // run.
    GroupLayoutShared::PositionsById origins;
    for (const auto& [id, layoutCard] : layoutCards)
        origins.emplace(id, layoutCard.position);
    IdSet moved = placeMembers(children, origins, tables);
    fitGroupFrame(parent.id, children, tables);
    return moved;
}

// Returns the group and its members as possibly changed, even when nothing moved; previewFrames
// later drops those whose frame is the same. An unknown id, a card that is not a group or a group
// without members gives an empty set and keeps its frame.
IdSet applyParentLayoutIfNeeded(const Uuid& parentId, Tables& tables)
{
    const CanvasCard* found = tables.find(parentId);
    if (!found || !found->card.isGroupNode())
        return {};
    const auto members = tables.childrenByParent.find(parentId);
    if (members == tables.childrenByParent.end() || members->second.empty())
        return {};
    const CanvasCard& parent = *found;
    const Children& children = members->second;
    IdSet changed { parentId };
    for (const CanvasCard* child : children)
        changed.insert(child->id);
    // Tested first, so a slide group does not reach the branches below; in a mode other than free
    // its frames stay as they are.
    if (parent.card.isSlideGroupNode()) {
        if (parent.card.slideLayoutMode() == SlideLayoutMode::free)
            fitGroupFrame(parentId, children, tables);
    } else if (parent.card.isFreeformGroupNode()) {
        fitGroupFrame(parentId, children, tables);
    } else if (parent.card.isAutoLayoutGroupNode()) {
        changed.merge(layoutAutoGroup(parent, children, tables));
    }
    return changed;
}

} // namespace

int64_t clampedGridColumnCount(std::optional<int64_t> stored) { return std::clamp<int64_t>(stored.value_or(2), 2, 5); }

FramesById previewFrames(const CanvasCardList& cards, const std::unordered_map<Uuid, InteractionLayoutMutation>& mutationsByCardId,
    const std::set<Uuid>& lockedIds, const std::optional<Uuid>& primaryId)
{
    if (mutationsByCardId.empty())
        return {};
    Tables tables { .cards = cards, .lockedIds = lockedIds, .primaryId = primaryId };
    for (const auto& card : cards) {
        if (card->card.isFolder() || mutationsByCardId.contains(card->id))
            tables.cardsById.emplace(card->id, card.get());
        if (card->parentID)
            tables.childrenByParent[*card->parentID].push_back(card.get());
    }

    // A set, because mutated cards can share ancestors and each group is to be laid out once.
    IdSet affectedParentIds;
    for (const auto& [id, mutation] : mutationsByCardId) {
        const CanvasCard* found = tables.find(id);
        if (!found)
            continue;
        Rect& frame = tables.frame(*found);
        frame = { mutation.origin.value_or(frame.origin), mutation.size ? clamped(*mutation.size, found->card) : frame.size };
        IdSet walked;
        // The walk starts at the parent, so a mutated group is not laid out on its own account. It
        // goes on to the top because a refitted group changes the size its own parent has to
        // arrange.
        for (std::optional<Uuid> parent = found->parentID; parent && walked.insert(*parent).second;) {
            affectedParentIds.insert(*parent);
            const CanvasCard* parentCard = tables.find(*parent);
            parent = parentCard ? parentCard->parentID : std::nullopt;
        }
    }

    // With a changed card in group B and B in top-level group A, B has depth 1 and A depth 0, so B
    // is fitted before A reads its size. The id breaks ties, which keeps the order independent of
    // how the set iterates.
    std::vector<std::pair<int, Uuid>> ordered;
    ordered.reserve(affectedParentIds.size());
    for (const auto& id : affectedParentIds)
        ordered.emplace_back(hierarchyDepth(id, tables), id);
    // Deepest first; Uuid orders as its upper-case text does.
    std::ranges::sort(ordered, [](const auto& a, const auto& b) { return a.first != b.first ? a.first > b.first : a.second < b.second; });
    IdSet changed;
    for (const auto& [depth, id] : ordered)
        changed.merge(applyParentLayoutIfNeeded(id, tables));

    FramesById result;
    // A mutated card is reported even when its frame came out unchanged; another card only when
    // its frame differs from its layout frame. An id without a working frame, such as a mutation
    // of no card, is skipped.
    const auto put = [&](const Uuid& id, bool mutated) {
        const auto working = tables.frames.find(id);
        if (working == tables.frames.end())
            return;
        const auto& [frame, card] = working->second;
        if (mutated || frame != CardConstraintSystem::frame(*card))
            result.emplace(id, frame);
    };
    // Mutated ids go first, so one that is also in `changed` is reported in either case. Its frame
    // is the one after the layouts, which may have moved it from the proposed origin.
    for (const auto& [id, mutation] : mutationsByCardId)
        put(id, true);
    for (const auto& id : changed)
        put(id, false);
    return result;
}

} // namespace tolvin::desktop::InteractionLayoutPreview
