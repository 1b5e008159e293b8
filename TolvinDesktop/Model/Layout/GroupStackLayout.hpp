// Places the members of stacks on a table of layout cards: each stack packed along its
// axis around its anchor, aligned on its cross line, then moved as a whole so that its
// reference member (a locked or primary card, else the leading one) stays where it was.
// Pure functions of their arguments; only the table changes.
#pragma once

#include "Model/Models/GroupStack.hpp"
#include "Platform/Geometry.hpp"
#include "Platform/Uuid.hpp"

#include <optional>
#include <unordered_map>
#include <set>
#include <unordered_set>
#include <vector>

namespace tolvin::desktop::GroupStackLayout {

// One member as the layout sees it; only `position` changes.
struct LayoutCard {
    Uuid id {};
    Point position {};
    Size size {};

    bool operator==(const LayoutCard&) const = default;
};

using LayoutCardsById = std::unordered_map<Uuid, LayoutCard>;

// A stack is moved back onto its reference member only when that is off by more than this.
inline constexpr double shiftThreshold = 0.1;

// Each stack in order on the same table; a card in two stacks ends where the later puts it.
void layout(const std::vector<GroupStack>& stacks, LayoutCardsById& cardsById, double gap, const std::set<Uuid>& lockedIds,
    const std::optional<Uuid>& primaryId);

// Ids without a layout card are skipped; a stack whose anchor has none, or is not among
// its ids, is left as it is.
void layoutStack(const GroupStack& stack, LayoutCardsById& cardsById, double gap, const std::set<Uuid>& lockedIds,
    const std::optional<Uuid>& primaryId);

} // namespace tolvin::desktop::GroupStackLayout
