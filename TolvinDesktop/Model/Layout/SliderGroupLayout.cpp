/*
 * Decides which member a slider group shows and how large its frame must be, and writes either
 * through the mutation scope only when it differs from what is stored. The search for the leading
 * member is the fallback of the active member's resolution, whose result repairSliderState
 * compares with the stored id. In the same way fitSliderGroupFrame compares the frame computed
 * from the members' sizes with the stored one. Both functions that take a scope look the group up
 * first and do nothing for a missing id or a card that is not a group.
 */
#include "Model/Layout/SliderGroupLayout.hpp"

#include "Model/Layout/CardConstraintSystem.hpp"
#include "Model/Layout/GroupMembers.hpp"

#include <algorithm>

namespace tolvin::desktop::SliderGroupLayout {

namespace {

// The frame a group had before a fit: its position and stored size, each side at least 1.
Rect storedFrame(const CanvasCard& group) { return { group.position, { std::max(group.actualWidth, 1.0), std::max(group.actualHeight, 1.0) } }; }

} // namespace

std::optional<Uuid> leadingChildIDForGroup(const CanvasCard& group, const std::unordered_set<Uuid>& childIds, const GroupOrder::CardsById& cardsById)
{
    std::optional<Uuid> leading;
    // Meaningful only once `leading` is set; the condition below tests that first, so the zero
    // point never competes with a card.
    Point best {};
    for (const auto& id : GroupOrder::orderedChildIDsForGroup(group, childIds, cardsById)) {
        const auto found = cardsById.find(id);
        if (found == cardsById.end() || !found->second)
            continue;
        const Point position = found->second->position;
        // Strictly smaller only, so the earlier member in display order wins a tie.
        if (!leading || position.x < best.x || (position.x == best.x && position.y < best.y)) {
            leading = id;
            best = position;
        }
    }
    return leading;
}

std::optional<Uuid> resolvedActiveChildIDForGroup(const CanvasCard& group, const std::unordered_set<Uuid>& childIds,
    const GroupOrder::CardsById& cardsById)
{
    // Membership alone decides here: a stored id in `childIds` is kept even when `cardsById` has
    // no card for it, while the fallback needs a card with a position.
    if (const auto stored = group.card.activeChildID(); stored && childIds.contains(*stored))
        return stored;
    return leadingChildIDForGroup(group, childIds, cardsById);
}

std::optional<Rect> sliderGroupFrame(Point origin, const std::unordered_set<Uuid>& childIds, const GroupOrder::CardsById& cardsById)
{
    std::optional<Size> largest;
    for (const auto& id : childIds) {
        const auto found = cardsById.find(id);
        if (found == cardsById.end() || !found->second)
            continue;
        const Size size = CardConstraintSystem::size(*found->second);
        // Width and height grow separately, so the result may match no single member: 300 x 100
        // and 200 x 250 give 300 x 250, and a frame of 348 x 358. The set's unspecified order does
        // not matter to a maximum.
        largest = Size { std::max(largest ? largest->width : size.width, size.width), std::max(largest ? largest->height : size.height, size.height) };
    }
    if (!largest)
        return std::nullopt;
    return Rect { origin,
        { std::max(largest->width + frameExtraWidth, frameMinimumSide), std::max(largest->height + frameExtraHeight, frameMinimumSide) } };
}

void repairSliderState(MutationScope& scope, const Uuid& groupId)
{
    const auto groupIndex = scope.indexOf(groupId);
    if (!groupIndex || !scope.cards()[*groupIndex]->card.isGroupNode())
        return;
    const CanvasCard& group = *scope.cards()[*groupIndex];
    const std::optional<Uuid> stored = group.card.activeChildID();
    // A group in another display mode drops its active id, so a later switch to slider mode starts
    // from the leading member unless one is stored in between.
    if (group.card.groupDisplayMode() != GroupDisplayMode::slider) {
        if (stored)
            scope.edit(*groupIndex).card.setActiveChildID(std::nullopt);
        return;
    }
    const GroupMembers members = groupMembers(scope.cards(), groupId);
    // A group without members resolves to no id, which clears a stale stored one.
    const std::optional<Uuid> resolved = resolvedActiveChildIDForGroup(group, members.ids, members.cardsById);
    if (resolved != stored)
        scope.edit(*groupIndex).card.setActiveChildID(resolved);
}

std::optional<FrameChange> fitSliderGroupFrame(MutationScope& scope, const Uuid& groupId)
{
    const auto groupIndex = scope.indexOf(groupId);
    if (!groupIndex)
        return std::nullopt;
    const CanvasCard& group = *scope.cards()[*groupIndex];
    if (!group.card.isGroupNode() || group.card.groupDisplayMode() != GroupDisplayMode::slider)
        return std::nullopt;
    const GroupMembers members = groupMembers(scope.cards(), groupId);
    if (members.isEmpty())
        return std::nullopt;
    const Rect previous = storedFrame(group);
    const auto target = sliderGroupFrame(group.position, members.ids, members.cardsById);
    // Both rectangles share the group's position, so only the size can differ. A stored side below
    // 1 counts as 1 in `previous`, still under the 48 minimum of the target, so such a group is
    // always resized.
    if (!target || *target == previous)
        return std::nullopt;
    CanvasCard& fitted = scope.edit(*groupIndex);
    fitted.actualWidth = target->width();
    fitted.actualHeight = target->height();
    // Reached only after a resize; a frame that already fits returns above without touching the
    // z-order.
    ensureGroupZOrder(scope, groupId);
    return FrameChange { groupId, previous, *target };
}

} // namespace tolvin::desktop::SliderGroupLayout
