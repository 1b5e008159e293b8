// The edits that make cards members of a container inside one change of the cards (a
// MutationScope): taking the cards in, rewriting the container's stored member order
// (a grid's order, a row or column group's stacks) for members that came or went, and
// placing cards added to a freeform group beside its rightmost member.
#pragma once

#include "Model/Document/BoardDocument.hpp"
#include "Model/Layout/GroupDropSide.hpp"
#include "Platform/Uuid.hpp"

#include <optional>
#include <set>
#include <vector>

namespace tolvin::desktop::GroupMembership {

// The gap between a freeform group's rightmost member and a block of cards added to it.
inline constexpr double freeformAddGap = 36;

// The parents the cards have now (cards without one, or missing, add nothing).
std::set<Uuid> parentIds(const CanvasCardList& cards, const std::set<Uuid>& ids);

// In card-list order the cards join `parent` (none: the board root) and lose their snap
// constraints; with `clearTemplateMarks` link cards also lose their template mark.
void reparentCards(MutationScope& scope, const std::set<Uuid>& ids, const std::optional<Uuid>& parent, bool clearTemplateMarks);

// The group's members go to the group's parent (losing their snap constraints, keeping
// their places) and the group card goes; gives the members in card-list order.
std::vector<Uuid> dissolveGroup(MutationScope& scope, const Uuid& groupId);

// When the container already holds a template link card that did not just arrive, the
// arriving link cards lose their template mark; otherwise nothing changes.
void clearConflictingTemplates(MutationScope& scope, const std::set<Uuid>& movedIds, const Uuid& targetGroupId);

// The container's stored order brought in line with its members, without `movedIds`: a
// grid's order normalised (and no stacks), any other layout's stacks normalised. Only a
// change is written.
void cleanStoredOrder(MutationScope& scope, const Uuid& containerId, const std::set<Uuid>& movedIds);

// The incoming members (already children) placed in the stored order before or after the
// target: a grid's order, or for stacks the first stack of the side's axis that holds the
// target (a new one anchored at the target when there is none).
void insertIntoStoredOrder(MutationScope& scope, const Uuid& groupId, const std::set<Uuid>& incoming, const Uuid& targetId, GroupDropSide side);

// The stored order of a group whose only members are the incoming ones: a grid in reading
// order, else one stack along the group's axis anchored at its first card.
void storeFirstMembersOrder(MutationScope& scope, const Uuid& groupId, const std::set<Uuid>& incoming);

// Moves the incoming cards of a freeform group, as one block, 36 points right of the
// member with the greatest right edge (then the smallest top, then the smallest id),
// level with its top, snapped to its right side; member groups carry their contents.
// Nothing when the group has no other member.
void placeBesideRightmostMember(MutationScope& scope, const Uuid& groupId, const std::set<Uuid>& incoming);

} // namespace tolvin::desktop::GroupMembership
