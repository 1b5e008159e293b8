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

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tolvin::desktop::testing {

class FakeCanvasDocument final : public ObservableObject, public ICanvasDocument, public ChatBoardPort, public ToolBoardPort {
public:
    // The labels of the steps taken, outermost transaction or scope step; "" for none.
    std::vector<std::string> steps;
    std::optional<Uuid> currentFolder;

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
