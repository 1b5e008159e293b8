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

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tolvin::desktop::testing {

// Dedicated agents as the cards store them: a chat with an identity is one. New agents
// are named "agent-1", "agent-2", … in order, all blue.
class FakeDedicatedAgents final : public ChatDedicatedAgentPort {
public:
    explicit FakeDedicatedAgents(ChatBoardPort& board) : m_board(board) { }

    std::map<Uuid, Uuid> chatIdByRunID;
    // The phases the chats' task indicators were moved to, in order.
    std::vector<std::pair<Uuid, DelegatedActionTaskVisualState::Phase>> taskPhases;

    bool ensureDedicatedAgentForRunningChat(const Uuid& chatId, const std::string& inputModeRawValue) override
    {
        const CanvasCard* card = m_board.card(chatId);
        if (!card || !card->card.isChat())
            return false;
        if (!card->card.chatDedicatedAgent())
            m_board.updateCard(chatId, [&](CardData& data) {
                data.setChatDedicatedAgent(DedicatedAgentMetadata {
                    .handle = "agent-" + std::to_string(++m_created), .accentID = "blue", .inputModeRawValue = inputModeRawValue });
            });
        return true;
    }

    std::optional<DedicatedAgentDescriptor> dedicatedAgentDescriptor(const std::optional<Uuid>& chatId) const override
    {
        const CanvasCard* card = chatId ? m_board.card(*chatId) : nullptr;
        const auto identity = card ? card->card.chatDedicatedAgent() : std::nullopt;
        if (!identity)
            return std::nullopt;
        return DedicatedAgentDescriptor { *chatId, identity->handle, identity->displayName, identity->accentID, identity->inputModeRawValue,
            card->card.isInvisibleChat() };
    }

    void registerDedicatedAgentRun(const Uuid& runID, const Uuid& chatId) override
    {
        if (dedicatedAgentDescriptor(chatId))
            chatIdByRunID[runID] = chatId;
    }

    void clearDedicatedAgentRun(const Uuid& runID) override { chatIdByRunID.erase(runID); }

    void updateDedicatedAgentInputMode(const Uuid& chatId, const std::string& inputModeRawValue) override
    {
        const auto agent = dedicatedAgentDescriptor(chatId);
        if (!agent || agent->inputModeRawValue == inputModeRawValue)
            return;
        m_board.updateCard(chatId, [&](CardData& data) {
            auto identity = data.chatDedicatedAgent();
            identity->inputModeRawValue = inputModeRawValue;
            data.setChatDedicatedAgent(identity);
        });
    }

    void updateDelegatedActionTask(const Uuid& chatId, DelegatedActionTaskVisualState::Phase phase) override
    {
        taskPhases.emplace_back(chatId, phase);
    }

private:
    ChatBoardPort& m_board;
    int m_created = 0;
};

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
        if (m_depth == 0)
            steps.push_back(step && step->label ? *step->label : "");
        MutationScope scope(m_document, std::move(step));
        change(scope);
        scope.commit();
    }

    void withHistoryTransaction(const std::string& label, std::optional<std::string>, HistoryMergeMode,
        const std::function<void()>& body) override
    {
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
        ++forcedSaves;
        return saveSucceeds;
    }
    ChatDedicatedAgentPort* dedicatedAgents() override { return keepsDedicatedAgents ? &agents : nullptr; }

    std::optional<Uuid> latestChatCardId(bool includeInvisible) const override
    {
        const CanvasCard* latest = nullptr;
        for (const auto& card : cards()) {
            if (card->card.kind != CardKind::chat || (!includeInvisible && card->card.isInvisibleChat()))
                continue;
            if (!latest || card->card.chatUpdatedAt() > latest->card.chatUpdatedAt())
                latest = card.get();
        }
        return latest ? std::optional(latest->id) : std::nullopt;
    }

    void updateCard(const Uuid& id, const std::function<void(CardData&)>& update) override
    {
        mutateCards(std::nullopt, [&](MutationScope& scope) {
            if (CanvasCard* card = scope.edit(id))
                update(card->card);
        });
    }

private:
    BoardDocument m_document { *this };
    int m_depth = 0;
};

} // namespace tolvin::desktop::testing
