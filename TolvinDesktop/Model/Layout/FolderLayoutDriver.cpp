/*
 * Runs the layout passes for one group and then makes the group card's frame agree with its
 * members. An automatic layout places the members, optionally shifts them to a wanted origin,
 * repairs the slider state, fits the frame and settles the z-order, in that order, because the fit
 * reads the positions the earlier steps wrote. The freeform pass leaves the members alone and only
 * refits the frame. All edits go through the caller's mutation scope, and the frame change is
 * returned for the caller to act on.
 */
#include "Model/Layout/FolderLayoutDriver.hpp"

#include "Model/Layout/CardConstraintSystem.hpp"
#include "Model/Layout/GridGroupLayout.hpp"
#include "Model/Layout/GroupLayoutShared.hpp"
#include "Model/Layout/GroupMembers.hpp"
#include "Model/Layout/SliderGroupLayout.hpp"
#include "Model/Layout/StackGroupLayout.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin::desktop::FolderLayoutDriver {

namespace {

// Reads the frames as they are at the time of the call, so it has to be called again after members
// move. The indices must still be valid for `cards`.
std::vector<Rect> memberFrames(const CanvasCardList& cards, const std::vector<size_t>& indices)
{
    std::vector<Rect> frames;
    frames.reserve(indices.size());
    for (const size_t index : indices)
        frames.push_back(CardConstraintSystem::frame(*cards[index]));
    return frames;
}

// The group's frame from its members after the layout: around them, or in slider mode
// the slider frame's size at the group's position.
void fitGroupFrame(MutationScope& scope, const Uuid& folderId, size_t groupIndex, const std::vector<size_t>& childIndices)
{
    const CanvasCard& group = *scope.cards()[groupIndex];
    // Outside slider mode the frame follows the members and may move the group; in slider mode the
    // position is kept and only the size is written.
    if (group.card.groupDisplayMode() != GroupDisplayMode::slider) {
        const auto frame = GroupLayoutShared::groupFrame(memberFrames(scope.cards(), childIndices));
        if (!frame)
            return;
        CanvasCard& fitted = scope.edit(groupIndex);
        fitted.position = frame->origin;
        fitted.actualWidth = frame->width();
        fitted.actualHeight = frame->height();
        return;
    }
    const GroupMembers members = groupMembers(scope.cards(), folderId);
    const auto frame = SliderGroupLayout::sliderGroupFrame(group.position, members.ids, members.cardsById);
    if (!frame)
        return;
    CanvasCard& fitted = scope.edit(groupIndex);
    fitted.actualWidth = frame->width();
    fitted.actualHeight = frame->height();
}

} // namespace

std::optional<FrameChange> applyFolderLayout(MutationScope& scope, const Uuid& folderId, FolderLayout layout, const std::set<Uuid>& lockedIds,
    const std::optional<Uuid>& primaryId, const std::optional<Point>& preservedGroupOrigin)
{
    // These indices are used again after the layout, so no step in between may add, remove or
    // reorder cards.
    const std::vector<size_t> childIndices = groupMembers(scope.cards(), folderId).indices;
    if (childIndices.empty())
        return std::nullopt;
    // Taken before the layout, which may overwrite the group's frame. Without a group card there
    // is no previous frame to report.
    std::optional<Rect> previous;
    if (const auto index = scope.indexOf(folderId))
        previous = CardConstraintSystem::frame(*scope.cards()[*index]);
    if (layout == FolderLayout::grid)
        GridGroupLayout::layoutGridGroup(scope, folderId, lockedIds, primaryId);
    else
        StackGroupLayout::layoutGroupStacks(scope, folderId, lockedIds, primaryId);
    // Must come before the frame fit: the fit measures the shifted members, or in slider mode
    // starts from the group position set here.
    if (preservedGroupOrigin)
        preserveAutoLayoutGroupOrigin(scope, folderId, childIndices, *preservedGroupOrigin);
    const auto groupIndex = scope.indexOf(folderId);
    if (!groupIndex)
        return std::nullopt;
    SliderGroupLayout::repairSliderState(scope, folderId);
    fitGroupFrame(scope, folderId, *groupIndex, childIndices);
    ensureGroupZOrder(scope, folderId);
    if (!previous)
        return std::nullopt;
    const CanvasCard& group = *scope.cards()[*groupIndex];
    return FrameChange { folderId, *previous, { group.position, { group.actualWidth, group.actualHeight } } };
}

void preserveAutoLayoutGroupOrigin(MutationScope& scope, const Uuid& folderId, const std::vector<size_t>& childIndices, Point desiredOrigin)
{
    if (childIndices.empty())
        return;
    // Starting from a real member keeps a default rectangle at the origin out of the union;
    // uniting the first frame with itself in the loop changes nothing.
    Rect united = CardConstraintSystem::frame(*scope.cards()[childIndices.front()]);
    for (const auto& frame : memberFrames(scope.cards(), childIndices))
        united = united.unionWith(frame);
    // The group frame starts one margin left of and above its members. Were the horizontal margin
    // 20, members starting at x 100 would give 80, and a desired x of 50 would shift them by -30.
    const Point current { united.minX() - GroupLayoutShared::frameMarginHorizontal, united.minY() - GroupLayoutShared::frameMarginTop };
    const double dx = desiredOrigin.x - current.x;
    const double dy = desiredOrigin.y - current.y;
    // Both axes must be within tolerance to skip the move; the members and the group card are then
    // left unedited.
    if (std::abs(dx) <= originTolerance && std::abs(dy) <= originTolerance)
        return;
    const std::unordered_set<Uuid> placed = placedByLayout(folderId, groupMembers(scope.cards(), folderId));
    for (const size_t index : childIndices) {
        CanvasCard& child = scope.edit(index);
        child.position = { child.position.x + dx, child.position.y + dy };
        // A member group's contents have their own canvas positions, so they need the same shift
        // or they would stay behind.
        if (child.card.isGroupNode())
            translateDescendants(scope, child.id, { dx, dy }, placed);
    }
    // The lookup by id may find no group card; the members have been moved all the same.
    if (CanvasCard* group = scope.edit(folderId))
        group->position = desiredOrigin;
}

std::optional<FrameChange> fitFreeformGroupFrame(MutationScope& scope, const Uuid& groupId)
{
    const auto groupIndex = scope.indexOf(groupId);
    if (!groupIndex || !scope.cards()[*groupIndex]->card.isFreeformGroupNode())
        return std::nullopt;
    const std::vector<size_t> childIndices = groupMembers(scope.cards(), groupId).indices;
    if (childIndices.empty())
        return std::nullopt;
    const CanvasCard& group = *scope.cards()[*groupIndex];
    // Uses the stored sides with a floor of 1, not the layout size, whose 360 by 1200 fallback
    // would report a frame the card never had.
    const Rect previous { group.position, { std::max(group.actualWidth, 1.0), std::max(group.actualHeight, 1.0) } };
    const auto target = GroupLayoutShared::groupFrame(memberFrames(scope.cards(), childIndices));
    // An unchanged frame returns before any edit, so a group that already fits causes neither a
    // write nor a frame change.
    if (!target || *target == previous)
        return std::nullopt;
    CanvasCard& fitted = scope.edit(*groupIndex);
    fitted.position = target->origin;
    fitted.actualWidth = target->width();
    fitted.actualHeight = target->height();
    ensureGroupZOrder(scope, groupId);
    return FrameChange { groupId, previous, *target };
}

} // namespace tolvin::desktop::FolderLayoutDriver
