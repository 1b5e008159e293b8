/*
 * Brings a group's stored stacks in line with its present members and measures the frame around
 * them. normalizedStacks first filters the stored ids, then hands lost anchors to reanchorStack,
 * and last, when a fallback layout is given, finds a place for members in no stack, sorted by
 * sortIdsByAxis. A stack's crossOffset counts from its anchor's position, so anchor and offset
 * have to change together. The functions work on the values passed in and return new ones, sharing
 * no state.
 */
#include "Model/Layout/GroupLayoutShared.hpp"

#include <algorithm>

namespace tolvin::desktop::GroupLayoutShared {

namespace {

double crossCoordinate(Point point, GroupStackAxis axis) { return axis == GroupStackAxis::horizontal ? point.y : point.x; }

// The members in no stack, in the order the set gives them (sorting follows).
std::vector<Uuid> unplacedMembers(const std::vector<GroupStack>& stacks, const std::unordered_set<Uuid>& childIds)
{
    std::unordered_set<Uuid> placed;
    for (const auto& stack : stacks)
        placed.insert(stack.orderedIds.begin(), stack.orderedIds.end());
    std::vector<Uuid> unplaced;
    for (const auto& id : childIds) {
        if (!placed.contains(id))
            unplaced.push_back(id);
    }
    // The set's order is arbitrary: start from the id text so equal positions sort alike.
    std::ranges::sort(unplaced);
    return unplaced;
}

// `sorted` must hold at least one id, because front() is taken when the primary card is absent or
// not in the list; the callers check for emptiness beforehand.
Uuid anchorFor(const std::vector<Uuid>& sorted, const std::optional<Uuid>& primaryId)
{
    if (primaryId && std::ranges::find(sorted, *primaryId) != sorted.end())
        return *primaryId;
    return sorted.front();
}

} // namespace

GroupStackAxis axis(FolderLayout layout) { return layout == FolderLayout::vertical ? GroupStackAxis::vertical : GroupStackAxis::horizontal; }

std::vector<Uuid> sortIdsByAxis(std::vector<Uuid> ids, GroupStackAxis axis, const PositionsById& positionsById)
{
    // Uuid orders by its bytes, which is the order of its upper-case text.
    std::ranges::stable_sort(ids, [&](const Uuid& a, const Uuid& b) {
        const auto pa = positionsById.find(a);
        const auto pb = positionsById.find(b);
        const bool hasA = pa != positionsById.end();
        const bool hasB = pb != positionsById.end();
        if (hasA != hasB)
            return hasA;
        // Two ids without positions compare by id alone, which keeps the comparison a strict
        // ordering as the sort requires.
        if (!hasA)
            return a < b;
        // Pairs compare their second part only when the first is equal: along a horizontal axis
        // (10, 80) comes before (12, 0), but after (10, 50).
        const auto key = [axis](Point p) { return axis == GroupStackAxis::horizontal ? std::pair(p.x, p.y) : std::pair(p.y, p.x); };
        return key(pa->second) < key(pb->second);
    });
    return ids;
}

GroupStack reanchorStack(GroupStack stack, const Uuid& newAnchorId, const PositionsById& positionsById)
{
    const auto current = positionsById.find(stack.anchorId);
    const auto next = positionsById.find(newAnchorId);
    // The cross line is anchor coordinate plus offset, and it must come out the same from the new
    // anchor. In a horizontal stack with its anchor at y 100 and offset 20 the line is y 120; a
    // new anchor at y 90 gets offset 30.
    if (current != positionsById.end() && next != positionsById.end())
        stack.crossOffset = crossCoordinate(current->second, stack.axis) + stack.crossOffset - crossCoordinate(next->second, stack.axis);
    else
        stack.crossOffset = 0;
    stack.anchorId = newAnchorId;
    return stack;
}

std::vector<GroupStack> normalizedStacks(const std::vector<GroupStack>& stacks, const std::unordered_set<Uuid>& childIds,
    const PositionsById& positionsById, std::optional<FolderLayout> fallbackLayout, const std::optional<Uuid>& primaryId)
{
    std::vector<GroupStack> result;
    for (const auto& stored : stacks) {
        std::vector<Uuid> kept;
        std::unordered_set<Uuid> seen;
        for (const auto& id : stored.orderedIds) {
            if (childIds.contains(id) && seen.insert(id).second)
                kept.push_back(id);
        }
        if (kept.empty())
            continue;
        GroupStack stack = stored;
        stack.orderedIds = std::move(kept);
        // `seen` now holds exactly the kept ids, so an anchor that is still a member of the group
        // but not of this stack is replaced too.
        if (!seen.contains(stack.anchorId)) {
            const Uuid anchor = anchorFor(stack.orderedIds, primaryId);
            stack = reanchorStack(std::move(stack), anchor, positionsById);
        }
        result.push_back(std::move(stack));
    }
    if (!fallbackLayout)
        return result;
    const GroupStackAxis fallbackAxis = axis(*fallbackLayout);
    if (result.empty()) {
        if (childIds.empty())
            return result;
        std::vector<Uuid> sorted = sortIdsByAxis(unplacedMembers({}, childIds), fallbackAxis, positionsById);
        const Uuid anchor = anchorFor(sorted, primaryId);
        result.push_back({ .axis = fallbackAxis, .anchorId = anchor, .orderedIds = std::move(sorted), .crossOffset = 0 });
        return result;
    }
    std::vector<Uuid> unplaced = unplacedMembers(result, childIds);
    if (unplaced.empty())
        return result;
    // The leftovers are sorted along this stack's own axis, not the fallback one, and go behind
    // its cards whatever their position: a row A, B with leftovers at x 300 and x 50 becomes A, B,
    // the card at 50, the card at 300.
    if (result.size() == 1) {
        GroupStack& only = result.front();
        const std::vector<Uuid> sorted = sortIdsByAxis(std::move(unplaced), only.axis, positionsById);
        only.orderedIds.insert(only.orderedIds.end(), sorted.begin(), sorted.end());
        return result;
    }
    std::vector<Uuid> sorted = sortIdsByAxis(std::move(unplaced), fallbackAxis, positionsById);
    const Uuid anchor = anchorFor(sorted, primaryId);
    result.push_back({ .axis = fallbackAxis, .anchorId = anchor, .orderedIds = std::move(sorted), .crossOffset = 0 });
    return result;
}

std::optional<Rect> groupFrame(const std::vector<Rect>& frames)
{
    if (frames.empty())
        return std::nullopt;
    Rect united = frames.front();
    for (const auto& frame : frames)
        united = united.unionWith(frame);
    // The origin moves out by the left and top margins, so the size grows by both margins of each
    // direction: a union at (0, 0) of 100 by 50 gives a frame at (-24, -48) of 148 by 158.
    return Rect { united.minX() - frameMarginHorizontal, united.minY() - frameMarginTop, united.width() + 2 * frameMarginHorizontal,
        united.height() + frameMarginTop + frameMarginBottom };
}

} // namespace tolvin::desktop::GroupLayoutShared
