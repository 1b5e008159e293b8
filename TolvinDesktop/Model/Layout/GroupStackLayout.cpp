/*
 * Packs the cards of each stack end to end along the stack's axis and writes the new positions
 * into the caller's table. It works in two passes: the first lays the cards out around the anchor,
 * the second shifts the whole stack so that one reference card returns to where it stood on entry.
 * The entry positions are therefore copied before anything is written. Stacks run one after
 * another on the same table, so a later stack starts from positions an earlier one may have
 * changed.
 */
#include "Model/Layout/GroupStackLayout.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin::desktop::GroupStackLayout {

namespace {

bool isHorizontal(const GroupStack& stack) { return stack.axis == GroupStackAxis::horizontal; }

// The member whose prior place the stack keeps: a locked primary card, the first locked
// card, the primary card, else the one first along the axis (the earliest on a tie).
size_t referenceIndex(const std::vector<LayoutCard*>& members, const std::vector<Point>& prior, bool horizontal,
    const std::set<Uuid>& lockedIds, const std::optional<Uuid>& primaryId)
{
    const auto indexOf = [&](const Uuid& id) -> std::optional<size_t> {
        for (size_t index = 0; index < members.size(); ++index) {
            if (members[index]->id == id)
                return index;
        }
        return std::nullopt;
    };
    // A locked primary card that belongs to another stack is not found here, and the choice falls
    // through to this stack's own locked cards.
    if (primaryId && lockedIds.contains(*primaryId)) {
        if (const auto index = indexOf(*primaryId))
            return *index;
    }
    for (size_t index = 0; index < members.size(); ++index) {
        if (lockedIds.contains(members[index]->id))
            return index;
    }
    if (primaryId) {
        if (const auto index = indexOf(*primaryId))
            return *index;
    }
    // Index 0 is the starting answer, so `members` must not be empty; layoutStack returns before
    // this call when it is. `prior` runs parallel to `members`.
    size_t leading = 0;
    for (size_t index = 1; index < members.size(); ++index) {
        const double main = horizontal ? prior[index].x : prior[index].y;
        const double best = horizontal ? prior[leading].x : prior[leading].y;
        if (main < best)
            leading = index;
    }
    return leading;
}

} // namespace

void layout(const std::vector<GroupStack>& stacks, LayoutCardsById& cardsById, double gap, const std::set<Uuid>& lockedIds,
    const std::optional<Uuid>& primaryId)
{
    for (const auto& stack : stacks)
        layoutStack(stack, cardsById, gap, lockedIds, primaryId);
}

void layoutStack(const GroupStack& stack, LayoutCardsById& cardsById, double gap, const std::set<Uuid>& lockedIds,
    const std::optional<Uuid>& primaryId)
{
    // These point into the table itself, so writing through them is the result. Nothing is
    // inserted or erased while they are held.
    std::vector<LayoutCard*> members;
    for (const auto& id : stack.orderedIds) {
        if (const auto found = cardsById.find(id); found != cardsById.end())
            members.push_back(&found->second);
    }
    if (members.empty())
        return;
    std::vector<Point> prior;
    prior.reserve(members.size());
    for (const LayoutCard* member : members)
        prior.push_back(member->position);
    const auto anchor = cardsById.find(stack.anchorId);
    if (anchor == cardsById.end())
        return;
    const auto anchorPlace = std::ranges::find_if(members, [&](const LayoutCard* member) { return member->id == stack.anchorId; });
    if (anchorPlace == members.end())
        return;
    const size_t k = static_cast<size_t>(anchorPlace - members.begin());
    const bool horizontal = isHorizontal(stack);
    const Point anchorPosition = anchor->second.position;
    // The cross offset applies to the anchor too: it moves off its own line with the rest, and
    // returns only if the shift below brings it back.
    const double crossLine = (horizontal ? anchorPosition.y : anchorPosition.x) + stack.crossOffset;
    const auto mainSize = [horizontal](const LayoutCard* member) { return horizontal ? member->size.width : member->size.height; };

    std::vector<double> start(members.size());
    start[k] = horizontal ? anchorPosition.x : anchorPosition.y;
    // Testing before decrementing keeps the unsigned index from wrapping, and skips the loop when
    // the anchor is first. With widths 100, 50 and 80, a gap of 36 and the middle card as anchor
    // at x 200, the first starts at 200 - 100 - 36 = 64 and the last at 200 + 50 + 36 = 286.
    for (size_t i = k; i-- > 0;)
        start[i] = start[i + 1] - mainSize(members[i]) - gap;
    for (size_t i = k + 1; i < members.size(); ++i)
        start[i] = start[i - 1] + mainSize(members[i - 1]) + gap;
    for (size_t i = 0; i < members.size(); ++i)
        members[i]->position = horizontal ? Point { start[i], crossLine } : Point { crossLine, start[i] };

    // In that example, a first card that stood at x 70 as reference gives dx = 6, and the row ends
    // at 70, 206 and 292.
    const size_t reference = referenceIndex(members, prior, horizontal, lockedIds, primaryId);
    const double dx = prior[reference].x - members[reference]->position.x;
    const double dy = prior[reference].y - members[reference]->position.y;
    if (std::abs(dx) <= shiftThreshold && std::abs(dy) <= shiftThreshold)
        return;
    for (LayoutCard* member : members)
        member->position = { member->position.x + dx, member->position.y + dy };
}

} // namespace tolvin::desktop::GroupStackLayout
