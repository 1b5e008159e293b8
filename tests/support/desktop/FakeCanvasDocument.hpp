// An open board for tests of code that reaches the board through its ports: a
// BoardDocument without the canvas model, recording the steps it was asked to take.
//
//     FakeCanvasDocument board;
//     board.setCards({ card(...) });
//     ChatModel chat(board);          // takes a ChatBoardPort&
//     EXPECT_EQ(board.steps.size(), 1u);
#pragma once

#include "Model/Document/BoardDocument.hpp"
#include "Model/ViewModels/Ports/ChatBoardPort.hpp"
#include "Model/ViewModels/Ports/ICanvasDocument.hpp"
#include "Model/ViewModels/Ports/ToolBoardPort.hpp"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tolvin::desktop::testing {

// Dedicated agents as the cards store them: a chat with an identity is one. New agents
// are named "agent-1", "agent-2", … in order, all blue. Affinities are kept by key; a
// created agent chat is an invisible chat card at the end of the board.
class FakeDedicatedAgents final : public ChatDedicatedAgentPort {
public:
    // The board builds its agents from `*this` before its own document exists, so this only keeps
    // the reference. Calling the board here would reach a document that is not yet constructed.
    explicit FakeDedicatedAgents(ChatBoardPort& board) : m_board(board) { }

    // Holds runs only for chats that were agents when they registered; clearing a run removes its
    // entry.
    std::map<Uuid, Uuid> chatIdByRunID;
    // The phases the chats' task indicators were moved to, in order.
    std::vector<std::pair<Uuid, DelegatedActionTaskVisualState::Phase>> taskPhases;

    // Answers whether the chat is an agent afterwards. A missing card or one that is not a chat
    // gives false, and an existing agent is left as it is, including its input mode.
    bool ensureDedicatedAgentForRunningChat(const Uuid& chatId, const std::string& inputModeRawValue) override
    {
        const CanvasCard* card = m_board.card(chatId);
        if (!card || !card->card.isChat())
            return false;
        // Checked before the edit, so asking again for the same chat adds no step to the board and
        // uses up no number.
        if (!card->card.chatDedicatedAgent())
            m_board.updateCard(chatId, [&](CardData& data) {
                // The counter is raised before it is read, so the first handle is "agent-1".
                // Automatic chats draw on the same counter: one agent ensured here and one created
                // there become "agent-1" and "agent-2".
                data.setChatDedicatedAgent(DedicatedAgentMetadata {
                    .handle = "agent-" + std::to_string(++m_created), .accentID = "blue", .inputModeRawValue = inputModeRawValue });
            });
        return true;
    }

    // Reads the identity from the card on each call, so a descriptor reflects the board at that
    // moment. A null ID, a missing card and a chat without an identity all give nothing.
    std::optional<DedicatedAgentDescriptor> dedicatedAgentDescriptor(const std::optional<Uuid>& chatId) const override
    {
        const CanvasCard* card = chatId ? m_board.card(*chatId) : nullptr;
        const auto identity = card ? card->card.chatDedicatedAgent() : std::nullopt;
        if (!identity)
            return std::nullopt;
        // An identity can only come from a card that was found through the ID, so `*chatId` holds
        // a value here.
        return DedicatedAgentDescriptor { *chatId, identity->handle, identity->displayName, identity->accentID, identity->inputModeRawValue,
            card->card.isInvisibleChat() };
    }

    void registerDedicatedAgentRun(const Uuid& runID, const Uuid& chatId) override
    {
        // A run of a chat without an identity is dropped. Registering a run again points it at the
        // newer chat.
        if (dedicatedAgentDescriptor(chatId))
            chatIdByRunID[runID] = chatId;
    }

    void clearDedicatedAgentRun(const Uuid& runID) override { chatIdByRunID.erase(runID); }

    void updateDedicatedAgentInputMode(const Uuid& chatId, const std::string& inputModeRawValue) override
    {
        const auto agent = dedicatedAgentDescriptor(chatId);
        // An unchanged mode returns before the edit, so tests see no extra step for it.
        if (!agent || agent->inputModeRawValue == inputModeRawValue)
            return;
        m_board.updateCard(chatId, [&](CardData& data) {
            // Edits a copy and stores it back, which keeps the handle, display name and accent.
            // The dereference below relies on the descriptor found above, which exists only when
            // the card has an identity.
            auto identity = data.chatDedicatedAgent();
            identity->inputModeRawValue = inputModeRawValue;
            data.setChatDedicatedAgent(identity);
        });
    }

    void updateDelegatedActionTask(const Uuid& chatId, DelegatedActionTaskVisualState::Phase phase) override
    {
        // Recorded without looking the chat up, so phases for chats that are not on the board
        // appear too.
        taskPhases.emplace_back(chatId, phase);
    }

    // What the calls below recorded.
    std::map<std::string, Uuid> agentByScopeKey;
    // Keyed by card, with the agent's chat as the value; a later assignment replaces the earlier
    // one.
    std::map<Uuid, Uuid> responsibleAgentByCard;
    struct TaskIndicator {
        Uuid chatId;
        std::string query;
        std::set<Uuid> selectionIds;
        std::optional<Point> cursorPoint;
        std::optional<std::string> accentID;
        // Absent from the start of the task until it is finished, then its outcome.
        std::optional<bool> succeeded;
    };
    // Newest first, with at most one entry per chat, as long as only the calls below change it.
    std::vector<TaskIndicator> indicators;
    // The points new agent chats were created at, and whether they were opened.
    std::vector<std::pair<Point, bool>> creations;

    // Lists agents in board order, invisible chats included. The lookups by handle and by prefix
    // walk this list, so board order decides between several matches.
    std::vector<DedicatedAgentDescriptor> agents() const
    {
        std::vector<DedicatedAgentDescriptor> list;
        for (const auto& card : m_board.cards()) {
            if (auto agent = dedicatedAgentDescriptor(std::optional(card->id)))
                list.push_back(*agent);
        }
        return list;
    }

    std::optional<DedicatedAgentDescriptor> dedicatedAgentDescriptor(const std::optional<std::string>& handle) const override
    {
        const auto normalized = handle ? DedicatedAgentHandle::normalized(*handle) : std::nullopt;
        for (const auto& agent : agents()) {
            // Both sides are normalized, so spellings that normalize alike match. The first test
            // keeps a null or unusable handle from equalling a stored handle that does not
            // normalize either, since two empty optionals compare equal.
            if (normalized && DedicatedAgentHandle::normalized(agent.handle) == normalized)
                return agent;
        }
        return std::nullopt;
    }

    std::vector<DedicatedAgentDescriptor> dedicatedAgentPrefixMatches(const std::optional<std::string>& query) const override
    {
        // No query, or one that does not normalize, becomes the empty prefix. Every string starts
        // with that, so all agents match.
        const auto prefix = query ? DedicatedAgentHandle::normalized(*query).value_or("") : "";
        std::vector<DedicatedAgentDescriptor> matches;
        for (const auto& agent : agents()) {
            // The stored handle is compared as it is, while the title is normalized first. A title
            // that does not normalize counts as empty and matches only the empty prefix.
            if (agent.handle.starts_with(prefix) || DedicatedAgentHandle::normalized(agent.title()).value_or("").starts_with(prefix))
                matches.push_back(agent);
        }
        return matches;
    }

    // Tries an exact handle, then a prefix, then asks for a new agent. It only describes the
    // route; a create request changes nothing on the board.
    std::optional<DedicatedAgentRoutingRequest> dedicatedAgentRoutingRequest(const std::optional<DedicatedAgentLeadingTokenMatch>& token) const override
    {
        if (!token || !token->normalizedHandle)
            return std::nullopt;
        // The exact match must come first: with "agent-10" ahead of "agent-1" on the board, the
        // token "agent-1" would otherwise go to "agent-10" by prefix.
        if (const auto agent = dedicatedAgentDescriptor(token->normalizedHandle))
            return DedicatedAgentRoutingRequest(agent->chatId);
        if (const auto matches = dedicatedAgentPrefixMatches(token->typedHandle); !matches.empty())
            return DedicatedAgentRoutingRequest(matches.front().chatId);
        return DedicatedAgentRoutingRequest(DedicatedAgentCreateRequest { *token->normalizedHandle });
    }

    // Turns a selection into the text under which an agent is remembered. Remembering and looking
    // up must both use this form, or the lookup finds nothing.
    std::string dedicatedAgentScopeKey(const std::optional<std::set<Uuid>>& selectedIdsOverride, bool forceBoard) const override
    {
        // An override replaces the board's selection even when it is empty, so an empty set means
        // the whole board and does not fall back to the selected cards.
        const auto ids = selectedIdsOverride ? *selectedIdsOverride : m_board.selectedCardIds();
        if (forceBoard || ids.empty())
            return "board";
        if (ids.size() == 1)
            return "card:" + ids.begin()->uppercaseString();
        std::vector<std::string> names;
        for (const auto& id : ids)
            names.push_back(id.uppercaseString());
        // Orders the IDs by their text, so the key does not depend on how Uuid itself compares.
        std::ranges::sort(names);
        std::string key = "selection:";
        // The comma goes before each name but the first: names A and B give "selection:A,B".
        for (size_t index = 0; index < names.size(); ++index)
            key += (index ? "," : "") + names[index];
        return key;
    }

    void rememberDedicatedAgent(const Uuid& chatId, const std::optional<std::string>& scopeKey) override
    {
        // Without a key or an agent identity nothing is remembered. A scope keeps one agent, the
        // last one given.
        if (scopeKey && dedicatedAgentDescriptor(std::optional(chatId)))
            agentByScopeKey[*scopeKey] = chatId;
    }

    std::optional<DedicatedAgentDescriptor> preferredDedicatedAgentForSelection(const std::optional<std::set<Uuid>>& selectedIdsOverride,
        bool forceBoard) const override
    {
        const auto found = agentByScopeKey.find(dedicatedAgentScopeKey(selectedIdsOverride, forceBoard));
        // The remembered chat is looked up again, so one that has since left the board or lost its
        // identity gives nothing instead of an outdated descriptor.
        return found != agentByScopeKey.end() ? dedicatedAgentDescriptor(std::optional(found->second)) : std::nullopt;
    }

    void assignResponsibleAgent(const Uuid& chatId, const std::set<Uuid>& cardIds) override
    {
        // Only the chat is checked. The card IDs are recorded as given, whether or not the board
        // has them.
        if (!dedicatedAgentDescriptor(std::optional(chatId)))
            return;
        for (const auto& id : cardIds)
            responsibleAgentByCard[id] = chatId;
    }

    // Defined after FakeCanvasDocument, because the body calls a member of that class and needs
    // its full definition.
    std::optional<Uuid> createDedicatedAgentChat(const std::string& handle, const std::optional<std::string>& displayName,
        const std::string& inputModeRawValue, Point point, bool, bool, bool, bool openAfterCreation) override;

    std::optional<Uuid> createAutomaticDedicatedAgentChat(const std::string& inputModeRawValue, Point point, bool select, bool focus,
        bool placeAtCenter, bool openAfterCreation) override
    {
        // Each call takes a new number, even when the creation below ends up returning an existing
        // chat.
        return createDedicatedAgentChat("agent-" + std::to_string(++m_created), std::nullopt, inputModeRawValue, point, select, focus,
            placeAtCenter, openAfterCreation);
    }

    void beginDelegatedActionTask(const Uuid& chatId, const std::string& query, const std::set<Uuid>& selectionIds,
        const std::optional<Point>& cursorPoint, const std::optional<std::string>& accentID) override
    {
        // Starting again drops the chat's earlier indicator with its outcome, which keeps one
        // entry per chat and lets finishing find the current one.
        std::erase_if(indicators, [&](const auto& indicator) { return indicator.chatId == chatId; });
        indicators.insert(indicators.begin(), TaskIndicator { chatId, query, selectionIds, cursorPoint, accentID, std::nullopt });
    }

    void finishDelegatedActionTask(const Uuid& chatId, bool succeeded) override
    {
        // Finishing keeps the indicator in the list and only sets its outcome; a chat that never
        // began a task is ignored.
        const auto found = std::ranges::find_if(indicators, [&](const auto& indicator) { return indicator.chatId == chatId; });
        if (found != indicators.end())
            found->succeeded = succeeded;
    }

private:
    ChatBoardPort& m_board;
    int m_created = 0;
};

// One object stands behind all three ports, with a real BoardDocument holding the cards. Reads go
// straight to that document. Edits made through the ports pass through mutateCards, which logs a
// step unless a transaction already did. Cards placed with setCards bypass the log, so a test can
// fill the board and still start with empty steps.
class FakeCanvasDocument final : public ObservableObject, public ICanvasDocument, public ChatBoardPort, public ToolBoardPort {
public:
    // The labels of the steps taken, outermost transaction or scope step; "" for none.
    std::vector<std::string> steps;
    std::optional<Uuid> currentFolder;
    std::string projectId = "project-1";
    std::filesystem::path projectFolder = "/tmp/board";
    std::optional<Uuid> activeChat;
    FakeDedicatedAgents agents { *this };
    // Whether the board offers `agents` as its dedicated agents.
    bool keepsDedicatedAgents = false;
    // Forced saves asked for; each answers `saveSucceeds`.
    int forcedSaves = 0;
    bool saveSucceeds = true;

    void setCards(CanvasCardList cards) { m_document.assignCards(std::move(cards)); }
    BoardDocument& document() { return m_document; }

    const CanvasCardList& cards() const override { return m_document.cards(); }
    const CanvasCard* card(const Uuid& id) const override { return m_document.card(id); }
    const std::set<Uuid>& selectedCardIds() const override { return m_document.selectedCardIds(); }
    std::optional<Uuid> currentFolderIdValue() const override { return currentFolder; }

    void mutateCards(std::optional<HistoryOverride> step, const std::function<void(MutationScope&)>& change) override
    {
        // Inside a transaction the outer label is already logged, so edits add nothing: a
        // transaction "Move" with two edits leaves just "Move". The label must be read here,
        // before `step` is moved into the scope.
        if (m_depth == 0)
            steps.push_back(step && step->label ? *step->label : "");
        MutationScope scope(m_document, std::move(step));
        change(scope);
        scope.commit();
    }

    void withHistoryTransaction(const std::string& label, std::optional<std::string>, HistoryMergeMode,
        const std::function<void()>& body) override
    {
        // Tests the depth before raising it, so only the outermost transaction logs its label. The
        // merge key and mode are ignored: two transactions in a row give two entries even if they
        // ask to be merged.
        if (m_depth++ == 0)
            steps.push_back(label);
        body();
        --m_depth;
    }

    std::string projectIdValue() const override { return projectId; }
    const std::filesystem::path& projectURL() const override { return projectFolder; }
    std::optional<Uuid> activeChatCardIdValue() const override { return activeChat; }
    bool forceSaveProject() override
    {
        // Counts the request whatever the answer, so refused saves show up as well.
        ++forcedSaves;
        return saveSucceeds;
    }
    // Null unless a test opts in, so code under test must cope with a board that has no agents.
    ChatDedicatedAgentPort* dedicatedAgents() override { return keepsDedicatedAgents ? &agents : nullptr; }

    std::optional<Uuid> latestChatCardId(bool includeInvisible) const override
    {
        const CanvasCard* latest = nullptr;
        for (const auto& card : cards()) {
            if (card->card.kind != CardKind::chat || (!includeInvisible && card->card.isInvisibleChat()))
                continue;
            // The comparison is strict, so of two chats updated at the same time the one earlier
            // on the board wins.
            if (!latest || card->card.chatUpdatedAt() > latest->card.chatUpdatedAt())
                latest = card.get();
        }
        return latest ? std::optional(latest->id) : std::nullopt;
    }

    void updateCard(const Uuid& id, const std::function<void(CardData&)>& update) override
    {
        // Passes no label, so outside a transaction the step is logged as "". It is logged even
        // when the card does not exist and `update` never runs.
        mutateCards(std::nullopt, [&](MutationScope& scope) {
            if (CanvasCard* card = scope.edit(id))
                update(card->card);
        });
    }

    // The chats opened in the panel, in order, and the cards brought to the front.
    std::vector<Uuid> openedChats;
    std::vector<std::set<Uuid>> broughtToFront;
    std::optional<Point> savedViewportCenter;
    Point viewportCenter { 100, 200 };

    // Also makes the chat the active one, as later reads of the active chat expect. The flag is
    // ignored.
    void openChat(const Uuid& chatId, bool) override
    {
        openedChats.push_back(chatId);
        activeChat = chatId;
    }
    void bringToFront(const std::set<Uuid>& cardIds) override { broughtToFront.push_back(cardIds); }
    std::optional<Point> savedViewportCenterValue() const override { return savedViewportCenter; }
    Point currentViewportCenter() const override { return viewportCenter; }
    void setChatDraft(const Uuid& chatId, const std::string& text, const std::vector<std::string>& imagePaths) override
    {
        const CanvasCard* chat = card(chatId);
        // A draft equal in both text and images is not written again, so repeated saves of it add
        // no step.
        if (!chat || !chat->card.isChat() || (chat->card.chatDraftText() == text && chat->card.chatDraftImagePaths() == imagePaths))
            return;
        // Text and images change in a single edit, so a new draft counts as one step.
        updateCard(chatId, [&](CardData& data) {
            data.setChatDraftText(text);
            data.setChatDraftImagePaths(imagePaths);
        });
    }

private:
    BoardDocument m_document { *this };
    // The number of transactions now open; at zero the next edit logs its own step.
    int m_depth = 0;
};

inline std::optional<Uuid> FakeDedicatedAgents::createDedicatedAgentChat(const std::string& handle, const std::optional<std::string>& displayName,
    const std::string& inputModeRawValue, Point point, bool, bool, bool, bool openAfterCreation)
{
    // The normalized form is used for the search, for the stored handle and as the fallback title.
    // A handle that does not normalize creates nothing.
    const auto normalized = DedicatedAgentHandle::normalized(handle);
    if (!normalized)
        return std::nullopt;
    // Keeps handles unique: a taken handle returns the chat that has it, adds nothing to
    // `creations`, and still opens the chat when asked.
    if (const auto existing = dedicatedAgentDescriptor(normalized)) {
        if (openAfterCreation)
            m_board.openChat(existing->chatId, false);
        return existing->chatId;
    }
    // The ID in these parameters is also the one returned, so callers can find the new card by it.
    CardCreationParameters parameters;
    CardData data = CardData::create(CardKind::chat, displayName.value_or(*normalized), parameters);
    data.setIsInvisibleChat(true);
    data.setChatDedicatedAgent(DedicatedAgentMetadata {
        .handle = *normalized, .displayName = displayName, .accentID = "blue", .inputModeRawValue = inputModeRawValue });
    // The port cannot replace the card list, so this needs the concrete board. The cast holds only
    // while these agents belong to a FakeCanvasDocument; built over any other port, they must not
    // get this far.
    auto& board = static_cast<FakeCanvasDocument&>(m_board);
    // Takes a copy of the list, appends to it and hands it back whole, because the board exposes
    // its cards as const.
    auto cards = board.cards();
    cards.push_back(makeSharedCard(CanvasCard(std::move(data), point)));
    // Goes around mutateCards, so a created chat shows up in `creations` and not in `steps`.
    board.setCards(std::move(cards));
    creations.emplace_back(point, openAfterCreation);
    // Comes after the card is on the board, so the chat that becomes active can be looked up.
    if (openAfterCreation)
        m_board.openChat(parameters.id, false);
    return parameters.id;
}

} // namespace tolvin::desktop::testing
