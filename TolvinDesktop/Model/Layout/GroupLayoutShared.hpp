// The geometry shared by the board's stack layouts and the live resize preview: ids
// ordered along an axis, a stack moved onto another anchor, a group's stored stacks
// cleaned against its current members, and a group's frame around its members. Pure
// functions of their arguments.
#pragma once

#include "Model/Models/CardData.hpp"
#include "Model/Models/GroupStack.hpp"
#include "Platform/Geometry.hpp"
#include "Platform/Uuid.hpp"

#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tolvin::desktop::GroupLayoutShared {

using PositionsById = std::unordered_map<Uuid, Point>;

// Members of grid and stack groups stand this far apart.
inline constexpr double memberGap = 36;
// A group's frame lies this far outside the union of its members.
inline constexpr double frameMarginHorizontal = 24;
inline constexpr double frameMarginTop = 48;
inline constexpr double frameMarginBottom = 60;

// Vertical for a vertical layout, horizontal for every other.
GroupStackAxis axis(FolderLayout layout);

// Along the axis, then across it, exactly; ids without a position after those with one,
// by their upper-case UUID text. Stable: cards at one position keep their given order.
std::vector<Uuid> sortIdsByAxis(std::vector<Uuid> ids, GroupStackAxis axis, const PositionsById& positionsById);

// The stack hung from `newAnchorId`, its cross line kept where both anchors have a
// position, else aligned on the new anchor (cross offset 0).
GroupStack reanchorStack(GroupStack stack, const Uuid& newAnchorId, const PositionsById& positionsById);

// The stored stacks with ids that are no members dropped (and repeats within a stack),
// emptied stacks removed and lost anchors replaced (the primary card, else the first
// kept id). With a fallback layout every member ends in a stack: all of them in one new
// stack when none survived, appended to the only stack, or in a new stack after two or more.
std::vector<GroupStack> normalizedStacks(const std::vector<GroupStack>& stacks, const std::unordered_set<Uuid>& childIds,
    const PositionsById& positionsById, std::optional<FolderLayout> fallbackLayout, const std::optional<Uuid>& primaryId);

// The union of the frames grown by the margins above; none for no frames.
std::optional<Rect> groupFrame(const std::vector<Rect>& frames);

} // namespace tolvin::desktop::GroupLayoutShared
