// The cards of one board as the read tools see them: in board order, shared by every tool
// of a run and never copied. What most calls need of a card (its id, parent, kind, title
// and search chunks) is at hand without building the card itself; whole cards are made
// when a call first asks for one, so a source backed by a board index builds only those.
#pragma once

#include "Agent/Workspace/Cards/WorkspaceCardModels.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tolvin {

class WorkspaceBoardCards {
public:
    // One board-search chunk of a card (WorkspaceCardToolkit::searchChunks with the board
    // search limits): its label, its text and the text in matching form
    // (cardtext::matchingForm, case folded). The views live as long as the source.
    struct Chunk {
        std::string_view label;
        std::string_view text;
        std::string_view matchingText;
    };

    WorkspaceBoardCards() = default;
    virtual ~WorkspaceBoardCards() = default;
    WorkspaceBoardCards(const WorkspaceBoardCards&) = delete;
    WorkspaceBoardCards& operator=(const WorkspaceBoardCards&) = delete;

    virtual size_t size() const = 0;
    virtual const Uuid& id(size_t index) const = 0;
    virtual const std::optional<Uuid>& parentID(size_t index) const = 0;
    virtual WorkspaceCardType type(size_t index) const = 0;
    virtual std::string_view title(size_t index) const = 0;
    // The whole card, made on first use; valid as long as the source.
    virtual const WorkspaceCard& card(size_t index) const = 0;
    // The card's chunks in chunk order.
    virtual std::vector<Chunk> chunks(size_t index) const = 0;
    // The same chunks' texts as UTF-16 (unicode::toUTF16), in chunk order, for searches
    // that count in UTF-16.
    virtual std::vector<std::u16string_view> utf16Texts(size_t index) const = 0;

    bool empty() const { return size() == 0; }
    // The place of the first card with this id (a board whose ids repeat answers with the
    // first); absent when no card has it.
    std::optional<size_t> indexOf(const Uuid& id) const;
    // The ids of the cards whose parent is `parent`, in board order, every card counted.
    const std::vector<Uuid>& childIDs(const Uuid& parent) const;

private:
    // Each made on first use: a call that looks up a few ids builds no map of children.
    mutable std::once_flag m_idsSorted;
    // Every card's id as two numbers (in some fixed order of ids, then places): the first
    // of each id answers.
    struct SortedID {
        uint64_t high = 0;
        uint64_t low = 0;
        size_t index = 0;

        auto operator<=>(const SortedID&) const = default;
    };
    mutable std::vector<SortedID> m_sortedIDs;
    mutable std::once_flag m_childrenMapped;
    mutable std::unordered_map<Uuid, std::vector<Uuid>> m_childIDsByParent;
};

// Cards held in memory, as loaded from the board. Chunks are cut the first time a card's
// are asked for and kept.
class WorkspaceCardList final : public WorkspaceBoardCards {
public:
    explicit WorkspaceCardList(std::vector<WorkspaceCard> cards);

    size_t size() const override { return m_cards.size(); }
    const Uuid& id(size_t index) const override { return m_cards[index].id; }
    const std::optional<Uuid>& parentID(size_t index) const override { return m_cards[index].parentID; }
    WorkspaceCardType type(size_t index) const override { return m_cards[index].type; }
    std::string_view title(size_t index) const override { return m_cards[index].title; }
    const WorkspaceCard& card(size_t index) const override { return m_cards[index]; }
    std::vector<Chunk> chunks(size_t index) const override;
    std::vector<std::u16string_view> utf16Texts(size_t index) const override;

    const std::vector<WorkspaceCard>& cards() const { return m_cards; }

private:
    struct CutChunks {
        std::once_flag cut;
        std::vector<std::string> labels;
        std::vector<std::string> texts;
        std::vector<std::string> matchingTexts;
        std::once_flag converted;
        std::vector<std::u16string> utf16Texts;
    };

    std::vector<WorkspaceCard> m_cards;
    std::unique_ptr<CutChunks[]> m_chunks;
};

} // namespace tolvin
