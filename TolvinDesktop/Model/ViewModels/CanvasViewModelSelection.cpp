// The selection: which cards are selected, in which order they were, and the anchor a
// range grows from. The board document keeps the three in step on every assignment;
// what is here are the user's ways of changing them.
#include "Model/ViewModels/CanvasViewModel.hpp"

namespace tolvin::desktop {

void CanvasViewModel::selectCard(const Uuid& id, bool addToSelection)
{
    if (const CanvasCard* found = card(id); found && found->card.isInvisibleChat()) {
        if (selectedCardIds().contains(id)) {
            std::set<Uuid> selection = selectedCardIds();
            selection.erase(id);
            setSelectedCardIds(std::move(selection));
        }
        return;
    }
    if (editableCardId.get() && *editableCardId.get() != id) {
        editableCardId = std::nullopt;
        selectedImageCardId = std::nullopt;
    }
    if (isActionInputVisible.get())
        hideActionInput();
    if (!addToSelection) {
        setSelectedCardIds({ id });
        setSelectionAnchorCardId(id);
        return;
    }
    std::set<Uuid> selection = selectedCardIds();
    if (selection.erase(id) > 0) {
        // The document moves an anchor that was this card.
        setSelectedCardIds(std::move(selection));
        return;
    }
    selection.insert(id);
    setSelectedCardIds(std::move(selection));
    setSelectionAnchorCardId(id);
}

void CanvasViewModel::endCardToolModes()
{
    editableCardId = std::nullopt;
    selectedImageCardId = std::nullopt;
    imagePencilModeActive = false;
    imageCropModeActive = false;
    if (isActionInputVisible.get())
        hideActionInput();
}

void CanvasViewModel::deselectAll()
{
    setSelectedCardIds({});
    setSelectionAnchorCardId(std::nullopt);
    endCardToolModes();
}

void CanvasViewModel::selectAll()
{
    std::set<Uuid> ids;
    for (const auto& card : visibleCards())
        ids.insert(card->id);
    setSelectedCardIds(std::move(ids));
    endCardToolModes();
}

} // namespace tolvin::desktop
