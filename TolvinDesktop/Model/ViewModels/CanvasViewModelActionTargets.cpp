// Which cards an action on the selection works on.
#include "Model/ViewModels/CanvasViewModel.hpp"

namespace tolvin::desktop {

// Resolves the selection to cards in the order of orderedSelectedCardIds, skipping ids with no
// card on the board, so the result can be shorter than the selection. The single-card and group
// lookups give nothing unless exactly one id is selected and resolves.
CanvasCardList CanvasViewModel::actionCardsForSelection() const
{
    CanvasCardList targets;
    for (const auto& id : orderedSelectedCardIds()) {
        if (const auto index = cardIndex(id))
            targets.push_back(cards()[*index]);
    }
    return targets;
}

std::vector<Uuid> CanvasViewModel::actionCardIdsForSelection() const
{
    std::vector<Uuid> ids;
    for (const auto& card : actionCardsForSelection())
        ids.push_back(card->id);
    return ids;
}

const CanvasCard* CanvasViewModel::selectedSingleCardIfAny() const
{
    return selectedCardIds().size() == 1 ? card(*selectedCardIds().begin()) : nullptr;
}

std::optional<Uuid> CanvasViewModel::selectedGroupIdIfAny() const
{
    const CanvasCard* single = selectedSingleCardIfAny();
    return single && single->card.isGroupNode() ? std::optional(single->id) : std::nullopt;
}

} // namespace tolvin::desktop
