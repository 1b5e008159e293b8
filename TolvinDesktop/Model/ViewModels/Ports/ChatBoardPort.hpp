// What the chat side needs of the open board: find chat cards, read one, and change
// one card's data in place.
#pragma once

#include "Model/Models/CanvasCard.hpp"

#include <functional>
#include <optional>

namespace tolvin::desktop {

class ChatBoardPort {
public:
    virtual ~ChatBoardPort() = default;

    // The chat card updated last (hidden ones only when asked); ties: the earlier card.
    virtual std::optional<Uuid> latestChatCardId(bool includeInvisible) const = 0;
    virtual const CanvasCard* card(const Uuid& id) const = 0;
    // Edits the card data of the first card with `id`; nothing when there is none.
    virtual void updateCard(const Uuid& id, const std::function<void(CardData&)>& update) = 0;
};

} // namespace tolvin::desktop
