// The board's side of row and column groups: laying out a group's stacks on its members,
// and taking cards out of a list of stacks.
#pragma once

#include "Model/Document/BoardDocument.hpp"
#include "Model/Layout/GroupOrder.hpp"
#include "Model/Models/GroupStack.hpp"
#include "Platform/Uuid.hpp"

#include <optional>
#include <set>
#include <vector>

namespace tolvin::desktop::StackGroupLayout {

// Normalises the group's stored stacks against its members (storing them when they
// changed), then packs every member in its stack, 36 points apart, around the member that
// keeps its place; member groups carry their contents along and members lose their snap
// constraints. Nothing for a missing group or one without members. The group's own frame
// is left to the caller.
void layoutGroupStacks(MutationScope& scope, const Uuid& folderId, const std::set<Uuid>& lockedIds, const std::optional<Uuid>& primaryId);

// Drops the ids from every stack; a stack that lost its anchor is hung from its first
// remaining id (its cross line kept when both anchors are among `cardsById`, else 0), and
// emptied stacks (also ones empty before) are removed.
void removeCardsFromStacks(std::vector<GroupStack>& stacks, const std::set<Uuid>& removing, const GroupOrder::CardsById& cardsById);

} // namespace tolvin::desktop::StackGroupLayout
