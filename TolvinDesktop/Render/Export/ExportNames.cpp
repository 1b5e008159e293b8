/*
 * Builds the names that stand for cards in export messages and works out which slider member an
 * export page shows. The slider lookup reads the member order from the view model but prefers what
 * the page itself holds, so the counter matches the exported picture and not the board's current
 * position.
 */
#include "Render/Export/ExportNames.hpp"

#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>

namespace tolvin::desktop {

namespace {

std::string titleOr(const CanvasCard& card, std::string_view blankPrefix)
{
    if (auto title = unicode::trimmedUnlessBlank(std::string_view(card.card.title)))
        return std::move(*title);
    return std::string(blankPrefix) + card.id.uppercaseString().substr(0, 8);
}

} // namespace

std::string groupExportDisplayName(const CanvasCard& card)
{
    return titleOr(card, card.card.isGroupNode() ? "Group " : "Card ");
}

std::string htmlExportDisplayName(const CanvasCard& card)
{
    return titleOr(card, "HTML Card ");
}

std::unordered_map<Uuid, GroupSliderStatus> groupExportSliderStatusOverrides(const CanvasCardList& page,
    const CanvasViewModel& viewModel)
{
    std::unordered_map<Uuid, GroupSliderStatus> overrides;
    for (const auto& group : page) {
        if (!group->card.isSliderGroupNode())
            continue;
        const std::vector<Uuid> children = viewModel.orderedChildIDsForDisplay(group->id);
        if (children.empty())
            continue;
        // A member counts only if its copy on the page still has this group as its parent.
        const auto exported = [&](const Uuid& child) {
            return std::ranges::any_of(page, [&](const SharedCanvasCard& card) { return card->id == child && card->parentID == group->id; });
        };
        const auto shown = std::ranges::find_if(children, exported);
        const Uuid active = shown != children.end() ? *shown : viewModel.activeChildID(group->id).value_or(children.front());
        const auto place = std::ranges::find(children, active);
        // The index is zero-based: with members A, B, C and only B on the page, it is 1 of 3. An
        // active member missing from the list gets index 0.
        overrides[group->id] = GroupSliderStatus { active, place == children.end() ? 0 : place - children.begin(),
            static_cast<int64_t>(children.size()) };
    }
    return overrides;
}

} // namespace tolvin::desktop
