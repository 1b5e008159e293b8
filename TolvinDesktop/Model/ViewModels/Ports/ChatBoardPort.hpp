// What the chat side needs of the open board: its project, its cards, selection, folder,
// viewport and active chat, opening a chat, changes of one card's data in place, chat
// drafts, a forced save, and the board's dedicated agents.
#pragma once

#include "Model/Document/BoardDocument.hpp"
#include "Model/Models/CanvasCard.hpp"
#include "Model/ViewModels/Ports/ChatDedicatedAgentPort.hpp"
#include "Platform/Geometry.hpp"

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tolvin::desktop {

class ChatBoardPort {
public:
    virtual ~ChatBoardPort() = default;

    virtual std::string projectIdValue() const = 0;
    virtual const std::filesystem::path& projectURL() const = 0;
    // The chat card the chat panel shows.
    virtual std::optional<Uuid> activeChatCardIdValue() const = 0;
    virtual const CanvasCardList& cards() const = 0;
    // The chat card updated last (hidden ones only when asked); ties: the earlier card.
    virtual std::optional<Uuid> latestChatCardId(bool includeInvisible) const = 0;
    virtual const CanvasCard* card(const Uuid& id) const = 0;
    virtual const std::set<Uuid>& selectedCardIds() const = 0;
    // The folder the canvas shows; none at the board's root.
    virtual std::optional<Uuid> currentFolderIdValue() const = 0;
    // Edits the card data of the first card with `id`; nothing when there is none.
    virtual void updateCard(const Uuid& id, const std::function<void(CardData&)>& update) = 0;
    // Writes the board now and waits, even when nothing changed since the last save; the
    // undo history is not written. False when the write was refused or failed.
    virtual bool forceSaveProject() = 0;
    // Shows the chat in the chat panel, without adding it to the selection unless asked.
    virtual void openChat(const Uuid& chatId, bool includeInSelection) = 0;
    virtual void bringToFront(const std::set<Uuid>& cardIds) = 0;
    // The viewport centre the board stored last; none before it stored one.
    virtual std::optional<Point> savedViewportCenterValue() const = 0;
    virtual Point currentViewportCenter() const = 0;
    // Stores a chat card's unsent draft when it differs, without an undo step; nothing for
    // other cards.
    virtual void setChatDraft(const Uuid& chatId, const std::string& text, const std::vector<std::string>& imagePaths) = 0;
    // The board's dedicated agents; null on a board that keeps none.
    virtual ChatDedicatedAgentPort* dedicatedAgents() { return nullptr; }
};

} // namespace tolvin::desktop
