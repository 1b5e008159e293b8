// Groups shown one member at a time: display order, the active member and its status,
// stepping through members, switching a group's display mode, the dropbox flag, and the
// HTML runtimes kept alive around a slider's active member.
#include "Model/Layout/GroupMembers.hpp"
#include "Model/Layout/SliderGroupLayout.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"

#include <algorithm>

namespace tolvin::desktop {

// The one order used by the status, by stepping and by the choice of HTML neighbors, so that
// positions agree between them. An unknown group gives an empty list.
std::vector<Uuid> CanvasViewModel::orderedChildIDsForDisplay(const Uuid& groupId) const
{
    const CanvasCard* group = card(groupId);
    if (!group)
        return {};
    const GroupMembers members = groupMembers(cards(), groupId);
    return GroupOrder::orderedChildIDsForGroup(*group, members.ids, members.cardsById);
}

// Nullopt unless the group is in slider mode. The active member is resolved against the present
// members instead of being read straight from the card.
std::optional<Uuid> CanvasViewModel::activeChildID(const Uuid& groupId) const
{
    const CanvasCard* group = card(groupId);
    if (!group || group->card.groupDisplayMode() != GroupDisplayMode::slider)
        return std::nullopt;
    const GroupMembers members = groupMembers(cards(), groupId);
    return SliderGroupLayout::resolvedActiveChildIDForGroup(*group, members.ids, members.cardsById);
}

// The position counts from zero: with members A, B and C and C active it is 2 of 3. If the active
// member is not in the order, the position falls back to 0. A slider without members has no
// status.
std::optional<GroupSliderStatus> CanvasViewModel::groupSliderStatus(const Uuid& groupId) const
{
    const CanvasCard* group = card(groupId);
    if (!group || group->card.groupDisplayMode() != GroupDisplayMode::slider)
        return std::nullopt;
    const std::vector<Uuid> ordered = orderedChildIDsForDisplay(groupId);
    if (ordered.empty())
        return std::nullopt;
    const std::optional<Uuid> active = activeChildID(groupId);
    const auto place = active ? std::ranges::find(ordered, *active) : ordered.end();
    return GroupSliderStatus { active, place == ordered.end() ? 0 : place - ordered.begin(), static_cast<int64_t>(ordered.size()) };
}

// Neither side is ever below 1, whatever the card holds. An ID that is not on the board gets a
// fixed fallback size.
Size CanvasViewModel::groupFrameSize(const Uuid& id) const
{
    const CanvasCard* found = card(id);
    if (!found)
        return { 360, 280 };
    return { std::max(found->actualWidth, 1.0), std::max(found->actualHeight, 1.0) };
}

// Takes hidden members out of the selection, so the user can't act on cards that are out of sight.
// With selectWhenEmpty the group itself is selected if nothing remains, also when nothing was
// selected before.
void CanvasViewModel::selectGroupIfMembersHidden(const Uuid& groupId, const std::vector<Uuid>& hiddenIds, bool selectWhenEmpty)
{
    std::set<Uuid> selection = selectedCardIds();
    for (const auto& id : hiddenIds)
        selection.erase(id);
    setSelectedCardIds(std::move(selection));
    if (selectWhenEmpty && selectedCardIds().empty())
        setSelectedCardIds({ groupId });
}

// Checks the group and the membership first, so a refused call leaves no history step. The group
// need not be a slider yet: applying the item turns it into one.
bool CanvasViewModel::setActiveGroupItem(const Uuid& groupId, const Uuid& childId)
{
    const auto groupIndex = cardIndex(groupId);
    if (!groupIndex || !cards()[*groupIndex]->card.isGroupNode())
        return false;
    const std::vector<Uuid> ordered = orderedChildIDsForDisplay(groupId);
    if (std::ranges::find(ordered, childId) == ordered.end())
        return false;
    withHistoryTransaction("Set Slider Item", std::nullopt, HistoryMergeMode::none(), [&] { applyActiveGroupItem(*groupIndex, ordered, childId); });
    return true;
}

// Opens no history transaction; the caller chooses between recording and suppressing. Callers have
// already checked that childId is in the ordered list.
void CanvasViewModel::applyActiveGroupItem(size_t groupIndex, const std::vector<Uuid>& ordered, const Uuid& childId)
{
    if (groupIndex >= cards().size())
        return;
    // Copied by value because the layout pass edits the group, and a reference into the old card
    // might not outlive that.
    const Uuid groupId = cards()[groupIndex]->id;
    runLayoutPass(std::nullopt, [&](MutationScope& scope) {
        CardData& group = scope.edit(groupIndex).card;
        // Mode and active member are set before the fit, so the frame is worked out for the member
        // about to be shown.
        group.setGroupDisplayMode(GroupDisplayMode::slider);
        group.setActiveChildID(childId);
        return SliderGroupLayout::fitSliderGroupFrame(scope, groupId);
    });
    std::vector<Uuid> hidden;
    std::ranges::copy_if(ordered, std::back_inserter(hidden), [&](const Uuid& id) { return id != childId; });
    selectGroupIfMembersHidden(groupId, hidden, true);
}

// Stops at the last member instead of wrapping: with A, B and C, B leads to C, and C returns
// false. Without an active member the first counts as current, so a group not yet in slider mode
// becomes a slider showing its second member.
bool CanvasViewModel::showNextGroupItem(const Uuid& groupId)
{
    const std::vector<Uuid> ordered = orderedChildIDsForDisplay(groupId);
    if (ordered.empty())
        return false;
    const Uuid current = activeChildID(groupId).value_or(ordered.front());
    const auto place = std::ranges::find(ordered, current);
    if (place == ordered.end() || place + 1 == ordered.end())
        return false;
    return setActiveGroupItem(groupId, *(place + 1));
}

// Stops at the first member. Without an active member the first counts as current, so there is
// nothing before it and the result is false.
bool CanvasViewModel::showPreviousGroupItem(const Uuid& groupId)
{
    const std::vector<Uuid> ordered = orderedChildIDsForDisplay(groupId);
    if (ordered.empty())
        return false;
    const Uuid current = activeChildID(groupId).value_or(ordered.front());
    const auto place = std::ranges::find(ordered, current);
    if (place == ordered.end() || place == ordered.begin())
        return false;
    return setActiveGroupItem(groupId, *(place - 1));
}

std::optional<GroupDisplayMode> CanvasViewModel::groupDisplayMode(const Uuid& id) const
{
    const CanvasCard* found = card(id);
    if (!found || !found->card.isGroupNode())
        return std::nullopt;
    return found->card.groupDisplayMode();
}

// False only if the ID is not a group. Once a change of mode is made, the edit, the layout and the
// selection share one transaction and are undone together.
bool CanvasViewModel::setGroupDisplayMode(const Uuid& groupId, GroupDisplayMode mode)
{
    const auto groupIndex = cardIndex(groupId);
    if (!groupIndex || !cards()[*groupIndex]->card.isGroupNode())
        return false;
    // Asking for the current mode again still repairs the slider state and lays the group out
    // afresh, but opens no transaction here.
    if (cards()[*groupIndex]->card.groupDisplayMode() == mode) {
        repairSliderState(groupId);
        if (mode == GroupDisplayMode::slider)
            fitSliderGroupFrame(groupId);
        else
            applyFolderLayoutIfNeeded(groupId);
        return true;
    }
    const bool entering = mode == GroupDisplayMode::slider;
    withHistoryTransaction(entering ? "Enter Slider Mode" : "Exit Slider Mode", std::nullopt, HistoryMergeMode::none(), [&] {
        runLayoutPass(std::nullopt, [&](MutationScope& scope) -> std::optional<FrameChange> {
            scope.edit(*groupIndex).card.setGroupDisplayMode(mode);
            // The repair comes between setting the mode and fitting, so the fit works on a settled
            // active member. Leaving slider mode fits nothing here; the folder layout after the
            // pass takes care of the frame.
            SliderGroupLayout::repairSliderState(scope, groupId);
            if (!entering)
                return std::nullopt;
            return SliderGroupLayout::fitSliderGroupFrame(scope, groupId);
        });
        if (!entering)
            return applyFolderLayoutIfNeeded(groupId);
        // Looked up again because the pass may have replaced the card. The active ID is read after
        // the repair; if there is none, every member counts as hidden.
        const CanvasCard* group = card(groupId);
        const std::optional<Uuid> active = group ? group->card.activeChildID() : std::nullopt;
        std::vector<Uuid> hidden;
        for (const auto& member : cards()) {
            if (member->parentID == groupId && member->id != active)
                hidden.push_back(member->id);
        }
        // Without this check, a group with no hidden members would be selected whenever the
        // selection happened to be empty.
        if (!hidden.empty())
            selectGroupIfMembersHidden(groupId, hidden, true);
    });
    return true;
}

// Also true when the flag already has the wanted value; the card is then not touched, so no
// needless update arises.
bool CanvasViewModel::setGroupDropbox(const Uuid& groupId, bool isDropbox)
{
    const CanvasCard* group = card(groupId);
    if (!group || !group->card.isGroupNode())
        return false;
    if (group->card.isDropbox() != isDropbox)
        updateCard(groupId, [&](CardData& data) { data.setIsDropbox(isDropbox); });
    return true;
}

// Looks at the direct parent only; a slide group further up does not count.
bool CanvasViewModel::isCardInSlideVisualGroup(const Uuid& id) const
{
    const CanvasCard* found = card(id);
    if (!found || !found->parentID)
        return false;
    const CanvasCard* parent = card(*found->parentID);
    return parent && parent->card.isSlideGroupNode();
}

// Keeps the HTML cards among the seeds and, for each seed that is a slider, the HTML members near
// its active one. Below a distance of 1 only the seeds themselves are considered, so not even a
// slider's active member is added.
std::set<Uuid> CanvasViewModel::retainedHTMLRuntimeCardIds(const std::set<Uuid>& seedCardIds, int neighborDistance) const
{
    const auto isHTML = [this](const Uuid& id) {
        const CanvasCard* found = card(id);
        return found && found->card.kind == CardKind::html;
    };
    std::set<Uuid> retained;
    std::ranges::copy_if(seedCardIds, std::inserter(retained, retained.end()), isHTML);
    if (neighborDistance < 1)
        return retained;
    const auto distance = static_cast<std::ptrdiff_t>(neighborDistance);
    for (const auto& seed : seedCardIds) {
        const CanvasCard* group = card(seed);
        if (!group || !group->card.isGroupNode() || group->card.groupDisplayMode() != GroupDisplayMode::slider)
            continue;
        const std::vector<Uuid> ordered = orderedChildIDsForDisplay(seed);
        const std::optional<Uuid> active = activeChildID(seed);
        const auto place = active ? std::ranges::find(ordered, *active) : ordered.end();
        if (place == ordered.end())
            continue;
        // Signed on purpose, so that the start can fall below zero and be clamped. With five
        // members, the active one at 1 and a distance of 2, the range -1 to 3 becomes 0 to 3.
        // Members that aren't HTML use up a place in this range but are not retained.
        const std::ptrdiff_t p = place - ordered.begin();
        const std::ptrdiff_t last = static_cast<std::ptrdiff_t>(ordered.size()) - 1;
        for (std::ptrdiff_t i = std::max<std::ptrdiff_t>(p - distance, 0); i <= std::min(p + distance, last); ++i) {
            if (isHTML(ordered[static_cast<size_t>(i)]))
                retained.insert(ordered[static_cast<size_t>(i)]);
        }
    }
    return retained;
}

} // namespace tolvin::desktop
