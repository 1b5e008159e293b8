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

struct Tables {
    std::unordered_map<Uuid, const CanvasCard*> cardsById;
    std::unordered_map<Uuid, Children> childrenByParent;
    // Only the frames a step has read or written: every other card keeps its own.
    FramesById frames;
    const std::set<Uuid>& lockedIds;
    const std::optional<Uuid>& primaryId;

    // The card's working frame, starting at its layout frame; `id` names a card.
    Rect& frame(const Uuid& id)
    {
        const auto found = frames.find(id);
        if (found != frames.end())
            return found->second;
        return frames.emplace(id, CardConstraintSystem::frame(*cardsById.at(id))).first->second;
    }
};

Size clamped(Size size, const CardData& card)
{
    return { std::max(size.width, CanvasViewModel::minWidth(card)), std::max(size.height, CanvasViewModel::minHeight(card)) };
}

int hierarchyDepth(const Uuid& id, const Tables& tables)
{
    int depth = 0;
    IdSet met { id };
    const auto card = tables.cardsById.find(id);
    std::optional<Uuid> parent = card == tables.cardsById.end() ? std::nullopt : card->second->parentID;
    while (parent && met.insert(*parent).second) {
        ++depth;
        const auto found = tables.cardsById.find(*parent);
        if (found == tables.cardsById.end())
            break;
        parent = found->second->parentID;
    }
    return depth;
}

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
            Rect& frame = tables.frame(child->id);
            frame = frame.offsetBy(offset.width, offset.height);
            moved.insert(child->id);
            if (queued.insert(child->id).second)
                pending.push_back(child->id);
        }
    }
    return moved;
}

void fitGroupFrame(const Uuid& groupId, const Children& children, Tables& tables)
{
    std::vector<Rect> frames;
    frames.reserve(children.size());
    for (const CanvasCard* child : children)
        frames.push_back(tables.frame(child->id));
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
        Rect& frame = tables.frame(child->id);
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

IdSet layoutGridGroup(const CanvasCard& parent, const Children& children, Tables& tables)
{
    IdSet childIds;
    GroupLayoutShared::PositionsById positions;
    for (const CanvasCard* child : children) {
        childIds.insert(child->id);
        positions.emplace(child->id, tables.frame(child->id).origin);
    }
    const std::vector<Uuid> order = GroupOrder::normalizedGridOrder(parent.card.orderedChildIDs(), childIds, positions, tables.primaryId);
    if (order.empty())
        return {};
    const size_t count = order.size();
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
    auto anchor = primary != order.end() && isLocked(*primary) ? primary : std::ranges::find_if(order, isLocked);
    if (anchor == order.end())
        anchor = primary != order.end() ? primary : order.begin();
    const Point anchorOffset = offsetOf(static_cast<size_t>(anchor - order.begin()));
    const Point anchorOrigin = tables.frame(*anchor).origin;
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
        const Rect& frame = tables.frame(child->id);
        childIds.insert(child->id);
        positions.emplace(child->id, frame.origin);
        layoutCards.emplace(child->id, GroupStackLayout::LayoutCard { child->id, frame.origin, frame.size });
    }
    const std::vector<GroupStack> stacks =
        GroupLayoutShared::normalizedStacks(parent.card.groupStacks(), childIds, positions, parent.card.folderLayout(), tables.primaryId);
    GroupStackLayout::layout(stacks, layoutCards, GroupLayoutShared::memberGap, tables.lockedIds, tables.primaryId);
    GroupLayoutShared::PositionsById origins;
    for (const auto& [id, layoutCard] : layoutCards)
        origins.emplace(id, layoutCard.position);
    IdSet moved = placeMembers(children, origins, tables);
    fitGroupFrame(parent.id, children, tables);
    return moved;
}

IdSet applyParentLayoutIfNeeded(const Uuid& parentId, Tables& tables)
{
    const auto found = tables.cardsById.find(parentId);
    if (found == tables.cardsById.end() || !found->second->card.isGroupNode())
        return {};
    const auto members = tables.childrenByParent.find(parentId);
    if (members == tables.childrenByParent.end() || members->second.empty())
        return {};
    const CanvasCard& parent = *found->second;
    const Children& children = members->second;
    IdSet changed { parentId };
    for (const CanvasCard* child : children)
        changed.insert(child->id);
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
    Tables tables { .lockedIds = lockedIds, .primaryId = primaryId };
    tables.cardsById.reserve(cards.size());
    for (const auto& card : cards) {
        tables.cardsById.emplace(card->id, card.get());
        if (card->parentID)
            tables.childrenByParent[*card->parentID].push_back(card.get());
    }

    IdSet affectedParentIds;
    for (const auto& [id, mutation] : mutationsByCardId) {
        const auto found = tables.cardsById.find(id);
        if (found == tables.cardsById.end())
            continue;
        Rect& frame = tables.frame(id);
        frame = { mutation.origin.value_or(frame.origin), mutation.size ? clamped(*mutation.size, found->second->card) : frame.size };
        IdSet walked;
        for (std::optional<Uuid> parent = found->second->parentID; parent && walked.insert(*parent).second;) {
            affectedParentIds.insert(*parent);
            const auto parentCard = tables.cardsById.find(*parent);
            parent = parentCard == tables.cardsById.end() ? std::nullopt : parentCard->second->parentID;
        }
    }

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
    const auto put = [&](const Uuid& id, bool mutated) {
        const auto frame = tables.frames.find(id);
        if (frame == tables.frames.end())
            return;
        if (mutated || frame->second != CardConstraintSystem::frame(*tables.cardsById.at(id)))
            result.emplace(id, frame->second);
    };
    for (const auto& [id, mutation] : mutationsByCardId)
        put(id, true);
    for (const auto& id : changed)
        put(id, false);
    return result;
}

} // namespace tolvin::desktop::InteractionLayoutPreview
