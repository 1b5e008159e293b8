// A card view's two-way binding to its card's data, and the two changes an HTML card's
// live page reports: its runtime state and text edited inline.
#include "Model/ViewModels/CanvasViewModel.hpp"

namespace tolvin::desktop {

std::optional<CanvasViewModel::CardBinding> CanvasViewModel::binding(const Uuid& id)
{
    if (!cardIndex(id))
        return std::nullopt;
    return CardBinding {
        .get = [this, id] {
            if (const CanvasCard* found = card(id))
                return found->card;
            // The card was deleted while its view still reads it.
            return CardData::create(CardKind::link, "");
        },
        .set = [this, id](const CardData& value) {
            const CanvasCard* found = card(id);
            if (!found || found->card == value)
                return;
            updateCard(id, [&](CardData& data) { data = value; });
        },
    };
}

void CanvasViewModel::updateHTMLPersistedState(const Uuid& cardId, std::optional<std::string> persistedStateJSON)
{
    const CanvasCard* found = card(cardId);
    if (!found || found->card.payloadKind() != CardKind::html || found->card.htmlPersistedStateJSON() == persistedStateJSON)
        return;
    withHistorySuppressed([&] {
        updateCard(cardId, [&](CardData& data) { data.setHtmlPersistedStateJSON(std::move(persistedStateJSON)); });
    });
}

void CanvasViewModel::applyHTMLInlineTextCommit(const Uuid& cardId, std::string updatedHTML, const std::optional<std::string>& blockId)
{
    const CanvasCard* found = card(cardId);
    if (!found || found->card.payloadKind() != CardKind::html || found->card.htmlDocument() == updatedHTML)
        return;
    const std::string label = blockId && !blockId->empty() ? "Edit HTML Text (" + *blockId + ")" : "Edit HTML Text";
    withHistoryOverride(label, "html-inline-" + cardId.uppercaseString(), HistoryMergeMode::timeBound(1.0), [&] {
        updateCard(cardId, [&](CardData& data) { data.setHtmlDocument(std::move(updatedHTML)); });
    });
}

} // namespace tolvin::desktop
