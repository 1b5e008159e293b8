// The placed cards of one open board, shared copy-on-write, with what is derived from
// them (the index, child counts, the visible cards of a folder), the selection and the
// switches the undo history reads.
//
// Every change of the cards is one assignment (assignCards, or a MutationScope that ends
// in one): it announces the change, stores the list, raises `cardsVersion` and then runs
// the owner's reaction with the old and the new list. Derived caches remember the
// version they were built from. Main thread only; the caches are filled while reading.
#pragma once

#include "Model/Document/CardIdHash.hpp"
#include "Model/Models/CanvasCard.hpp"
#include "Model/Services/CanvasHistory/CanvasHistoryRecords.hpp"
#include "Platform/Published.hpp"
#include "Platform/Uuid.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace tolvin::desktop {

// How the undo step of a change is named: its label, merge key and merge mode.
struct HistoryOverride {
    std::optional<std::string> label {};
    std::optional<std::string> mergeKey {};
    HistoryMergeMode mergeMode = HistoryMergeMode::none();

    bool operator==(const HistoryOverride&) const = default;
};

class BoardDocument {
public:
    // Runs after every assignment with the list it replaced and the new one.
    using CardsReaction = std::function<void(const CanvasCardList& before, const CanvasCardList& after)>;

    // `owner` announces each change of the cards and the selection before it happens.
    explicit BoardDocument(ObservableObject& owner);
    // The cards and their indexes are memory only: at the process's exit they are left to
    // the system (ProcessExit).
    ~BoardDocument();
    BoardDocument(const BoardDocument&) = delete;
    BoardDocument& operator=(const BoardDocument&) = delete;

    void setCardsReaction(CardsReaction reaction) { m_cardsReaction = std::move(reaction); }

    const CanvasCardList& cards() const { return m_cards; }
    int64_t cardsVersion() const { return m_cardsVersion; }
    // The one way to change the cards. Equal lists are assigned too. `sameIdsInOrder`
    // says the new list has the ids of the old one in the same order, so that the index
    // carries over.
    void assignCards(CanvasCardList cards, bool sameIdsInOrder = false);

    // Where the card with `id` stands in cards(); with a repeated id, the first.
    std::optional<size_t> cardIndex(const Uuid& id) const;
    const CanvasCard* card(const Uuid& id) const;
    SharedCanvasCard sharedCard(const Uuid& id) const;
    // Cards of every kind whose parent is `parentId`, hidden chats included.
    int64_t childCount(const Uuid& parentId) const;
    // What a folder shows (none: the board root): its direct children, each group
    // followed by its members in stacking order, a slider group showing only its active
    // member at the group's origin + (24, 48), hidden chats and empty top-level groups
    // left out. Cached per folder and version.
    const CanvasCardList& visibleCards(const std::optional<Uuid>& folderId) const;
    // The same, uncached, with a chosen member shown for some slider groups (an override
    // that names no member of its group is ignored).
    CanvasCardList computedVisibleCards(const std::optional<Uuid>& folderId,
        const std::unordered_map<Uuid, Uuid>& sliderActiveOverrides = {}) const;

    // MARK: Selection.
    const std::set<Uuid>& selectedCardIds() const { return m_selectedCardIds.get(); }
    // Keeps only ids of cards that exist and are no hidden chat, then brings the
    // selection order and the anchor in step.
    void setSelectedCardIds(std::set<Uuid> ids);
    Signal<const std::set<Uuid>&>& selectedCardIdsPublisher() { return m_selectedCardIds.publisher; }
    const std::vector<Uuid>& selectedCardOrder() const { return m_selectedCardOrder; }
    void setSelectedCardOrder(std::vector<Uuid> order) { m_selectedCardOrder = std::move(order); }
    const std::optional<Uuid>& selectionAnchorCardId() const { return m_selectionAnchorCardId; }
    void setSelectionAnchorCardId(std::optional<Uuid> id) { m_selectionAnchorCardId = id; }
    // The recorded order filtered to ids still selected, then the other selected ids in
    // card order.
    std::vector<Uuid> orderedSelectedCardIds() const;
    // The anchor a selection should have given the one it had: none for an empty
    // selection, the one card of a single selection, the old anchor while selected, else
    // the most recently selected card.
    std::optional<Uuid> normalizedSelectionAnchor(const std::optional<Uuid>& previous, const std::set<Uuid>& current) const;

    // MARK: What the history reads when a change is recorded.
    std::optional<HistoryOverride> historyOverride {};
    int historyTransactionDepth = 0;
    bool isHistorySuppressed = false;

private:
    void synchronizeSelectionOrder(const std::set<Uuid>& previous, const std::set<Uuid>& current);
    void rebuildCardIndexIfNeeded() const;
    void rebuildChildCountIndexIfNeeded() const;

    ObservableObject& m_owner;
    CardsReaction m_cardsReaction;
    CanvasCardList m_cards;
    int64_t m_cardsVersion = 0;

    Published<std::set<Uuid>> m_selectedCardIds;
    std::vector<Uuid> m_selectedCardOrder;
    std::optional<Uuid> m_selectionAnchorCardId;

    mutable CardIdMap<size_t> m_cachedCardIndexById;
    mutable int64_t m_cachedCardIndexVersion = -1;
    mutable CardIdMap<int64_t> m_cachedChildCountByParent;
    mutable int64_t m_cachedChildCountVersion = -1;
    mutable CanvasCardList m_cachedVisibleCards;
    mutable int64_t m_cachedVisibleVersion = -1;
    mutable std::optional<Uuid> m_cachedVisibleFolderId;
};

// One user operation's change of the cards: edits collect on a working copy (each card
// copied once, when first edited) and end in exactly one assignment, named by `step`
// when given (as withHistoryOverride would name it). A scope that changed nothing
// assigns nothing; one left by an exception assigns nothing either.
class MutationScope {
public:
    explicit MutationScope(BoardDocument& document, std::optional<HistoryOverride> step = std::nullopt);
    ~MutationScope();
    MutationScope(const MutationScope&) = delete;
    MutationScope& operator=(const MutationScope&) = delete;

    const CanvasCardList& cards() const { return m_working; }
    std::optional<size_t> indexOf(const Uuid& id) const;
    // A card of the working copy to change in place.
    CanvasCard& edit(size_t index);
    // None when no card has `id`.
    CanvasCard* edit(const Uuid& id);
    void append(CanvasCard card);
    void insert(size_t index, CanvasCard card);
    void remove(size_t index);
    void replaceAll(CanvasCardList cards);

    // Assigns the working copy when anything changed; later calls do nothing.
    void commit();

private:
    BoardDocument& m_document;
    std::optional<HistoryOverride> m_step;
    CanvasCardList m_working;
    // The copies made for editing, by the address they have in the working copy.
    std::unordered_map<const CanvasCard*, std::shared_ptr<CanvasCard>> m_editable;
    bool m_changed = false;
    bool m_reordered = false;
    bool m_done = false;
    int m_uncaughtExceptions;
};

} // namespace tolvin::desktop
