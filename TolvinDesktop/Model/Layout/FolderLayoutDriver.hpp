// The layout passes of one container, each inside one change of the cards: an automatic
// (grid or stack) layout with its group frame, keeping a group's top-left corner where a
// caller wants it, and fitting a freeform group's frame around its members. The walk up
// the parent chain, the undo steps and the notifications are the canvas model's.
#pragma once

#include "Model/Document/BoardDocument.hpp"
#include "Model/Layout/FrameChange.hpp"
#include "Model/Models/CardData.hpp"
#include "Platform/Geometry.hpp"
#include "Platform/Uuid.hpp"

#include <optional>
#include <set>
#include <vector>

namespace tolvin::desktop::FolderLayoutDriver {

// Origins closer than this on both axes count as kept.
inline constexpr double originTolerance = 0.001;

// Lays the group's members out by `layout` (grid, else stacks), moves them to the
// preserved origin when given, repairs the slider state and sets the group's frame: around
// its members, or (in slider mode) the slider frame's size at its position. The group ends
// below its members. Nothing for a group without members; the frame change when the group
// is there.
std::optional<FrameChange> applyFolderLayout(MutationScope& scope, const Uuid& folderId, FolderLayout layout, const std::set<Uuid>& lockedIds,
    const std::optional<Uuid>& primaryId, const std::optional<Point>& preservedGroupOrigin);

// Moves the members (with what member groups hold) so that the group frame around them
// starts at `desiredOrigin`, and puts the group card there.
void preserveAutoLayoutGroupOrigin(MutationScope& scope, const Uuid& folderId, const std::vector<size_t>& childIndices, Point desiredOrigin);

// Fits a freeform group's frame around its members, which stay where they are; none when
// it is not a freeform group, has no members or already fits.
std::optional<FrameChange> fitFreeformGroupFrame(MutationScope& scope, const Uuid& groupId);

} // namespace tolvin::desktop::FolderLayoutDriver
