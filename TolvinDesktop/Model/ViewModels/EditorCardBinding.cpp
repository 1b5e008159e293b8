#include "Model/ViewModels/EditorCardBinding.hpp"

#include "Platform/Log.hpp"

#include <memory>

namespace tolvin::desktop {

CanvasViewModel::CardBinding editorCardBinding(CanvasViewModel& model, const Uuid& cardId, CardData shown)
{
    if (auto binding = model.binding(cardId))
        return std::move(*binding);
    // Held by shared pointer so that copies of the getter read one card; the setter never changes
    // it.
    auto copy = std::make_shared<CardData>(std::move(shown));
    return {
        .get = [copy] { return *copy; },
        .set =
            [copy, cardId](const CardData&) {
                static const Logger log { "com.tolvin.desktop", "CanvasDocumentView" };
                log.error("editor_edit_dropped", { { "card_id", cardId.lowercaseString() }, { "reason", "card_not_on_board" } });
            },
    };
}

} // namespace tolvin::desktop
