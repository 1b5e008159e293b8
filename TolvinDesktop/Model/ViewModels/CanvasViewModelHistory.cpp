/*
 * Turns changes of the board into undo steps and puts recorded snapshots back. A card change
 * arrives as the lists before and after it; both become snapshots with canonical stacking and go
 * to m_history under a label and a merge key. The with... wrappers steer this through state in
 * m_document or an open history group, which recordCardsChange consults, and restore that state
 * when their body ends. Undo and redo run the other way, through applySnapshot, and then schedule
 * a write of the history. The canonical card list is cached together with the board version it
 * belongs to, and the two must change together.
 */
#include "Model/ViewModels/CanvasViewModel.hpp"

#include "Model/ViewModels/GroupZOrderCanonicalizer.hpp"

namespace tolvin::desktop {

namespace {

// The prefix does two jobs: it builds the merge key of an edited card, and a key that starts with
// it gets the label "Edit Card" when no label was given.
constexpr std::string_view editMergeKeyPrefix = "edit-";

// A change that records no undo step moves the canonical cards on as well when that is
// cheap (no group's stacking changed), so the next recorded change of a large board does
// not canonicalise it whole again; otherwise they are dropped.
void carryCanonicalCards(int64_t& canonicalVersion, CanvasCardList& canonicalCards, const CanvasCardList& before,
    std::optional<int64_t> beforeVersion, const CanvasCardList& after, std::optional<int64_t> afterVersion)
{
    // The cached list can be moved on only if it belongs to the board before the change; otherwise
    // the update would start from the wrong cards, and the cache is left as it is.
    if (!beforeVersion || !afterVersion || canonicalVersion != *beforeVersion)
        return;
    std::optional<CanvasCardList> updated = GroupZOrderCanonicalizer::updatedAfterChange(before, std::move(canonicalCards), after);
    // The list was moved into the call above, so both outcomes assign it again. Version -1 goes
    // with the emptied list and relies on no board version being -1.
    canonicalVersion = updated ? *afterVersion : -1;
    canonicalCards = updated ? std::move(*updated) : CanvasCardList {};
}

} // namespace

// Without a version the canonical cache is neither read nor changed, so this also suits a list
// that is not the board's own, such as the cards prepared for a save.
CanvasHistorySnapshot CanvasViewModel::currentSnapshot(const CanvasCardList& cards) const
{
    return snapshotOf(cards, std::nullopt);
}

// Only the cards come from the argument; selection, folder, background, guide card and affinities
// are those of the model at the time of the call. `previous` is the list of the version just
// before `version` and only helps to avoid a full pass.
CanvasHistorySnapshot CanvasViewModel::snapshotOf(const CanvasCardList& cards, std::optional<int64_t> version, const CanvasCardList* previous) const
{
    CanvasHistorySnapshot snapshot {
        .selectedCardIds = selectedCardIds(),
        .currentFolderId = currentFolderId.get(),
        .backgroundStyle = backgroundStyle(),
        .boardAgentGuideCardId = boardAgentGuideCardId(),
        .agentAffinityByScope = agentAffinityByScope(),
    };
    if (!version) {
        snapshot.cards = GroupZOrderCanonicalizer::canonicalized(cards);
        return snapshot;
    }
    // With the cache at version 7, a request for 8 that brings the previous list updates it, a
    // request for 12 canonicalises everything, and a second request for 7 reuses it.
    if (*version != m_canonicalVersion) {
        // A change of a large board mostly leaves the stacking as it was.
        m_canonicalCards = previous && m_canonicalVersion == *version - 1
            ? GroupZOrderCanonicalizer::canonicalizedAfterChange(*previous, std::move(m_canonicalCards), cards)
            : GroupZOrderCanonicalizer::canonicalized(cards);
        m_canonicalVersion = *version;
    }
    snapshot.cards = m_canonicalCards;
    return snapshot;
}

void CanvasViewModel::recordHistoryIfNeeded(const CanvasCardList& before, const CanvasCardList& after)
{
    recordCardsChange(before, std::nullopt, after, std::nullopt);
}

void CanvasViewModel::recordCardsChange(const CanvasCardList& before, std::optional<int64_t> beforeVersion, const CanvasCardList& after,
    std::optional<int64_t> afterVersion)
{
    // A change made while a snapshot is applied or inside a group must not become a step of its
    // own: the group is closed with one snapshot that covers it. The cache is still carried along
    // here.
    if (!m_history.isRecordingEnabled || m_history.isApplying || m_history.isGrouping() || m_document.isHistorySuppressed) {
        carryCanonicalCards(m_canonicalVersion, m_canonicalCards, before, beforeVersion, after, afterVersion);
        return;
    }

    const auto& override = m_document.historyOverride;
    std::optional<std::string> label;
    std::optional<std::string> mergeKey;
    HistoryMergeMode mergeMode = HistoryMergeMode::none();
    // An override with a merge key is taken whole. One without a key still supplies its label and
    // mode, but the key then comes from the card being edited, if there is one.
    if (override && override->mergeKey) {
        label = override->label;
        mergeKey = override->mergeKey;
        mergeMode = override->mergeMode;
    } else {
        if (const auto& editing = editableCardId.get())
            mergeKey = std::string(editMergeKeyPrefix) + editing->uppercaseString();
        if (override) {
            label = override->label;
            mergeMode = override->mergeMode;
        } else if (editableCardId.get()) {
            // While a card is edited and nothing overrides it, changes share the key "edit-" plus
            // the card's id and may merge within the default window.
            mergeMode = HistoryMergeMode::timeBound(CanvasHistoryController::defaultMergeWindow);
        }
    }
    if (!label)
        label = mergeKey && mergeKey->starts_with(editMergeKeyPrefix) ? "Edit Card" : "Update Cards";

    // The order matters: the first call brings the cache to beforeVersion, which lets the second
    // one start from it when afterVersion is the next number.
    CanvasHistorySnapshot beforeSnapshot = snapshotOf(before, beforeVersion);
    CanvasHistorySnapshot afterSnapshot = snapshotOf(after, afterVersion, beforeVersion ? &before : nullptr);
    m_history.record(*label, std::move(beforeSnapshot), std::move(afterSnapshot), std::move(mergeKey), mergeMode);
}

void CanvasViewModel::recordHistoryForBackgroundStyle(CanvasBackgroundStyle before, CanvasBackgroundStyle after)
{
    if (!m_history.isRecordingEnabled || m_history.isApplying || m_history.isGrouping() || before == after)
        return;
    // The model may hold either style by now, so both are set explicitly on copies of one
    // snapshot, and the cards are canonicalised at most once.
    CanvasHistorySnapshot beforeSnapshot = snapshotOf(cards(), cardsVersion());
    CanvasHistorySnapshot afterSnapshot = beforeSnapshot;
    beforeSnapshot.backgroundStyle = before;
    afterSnapshot.backgroundStyle = after;
    if (beforeSnapshot.contentSignature() == afterSnapshot.contentSignature())
        return;
    m_history.pushEntry({ .label = "Change Background", .before = std::move(beforeSnapshot), .after = std::move(afterSnapshot), .timestamp = historyNow() });
}

void CanvasViewModel::withHistoryOverride(std::optional<std::string> label, std::optional<std::string> mergeKey, HistoryMergeMode mergeMode,
    const std::function<void()>& body)
{
    // A nested override replaces the outer one entirely rather than filling its gaps. The
    // destructor puts the outer one back even when the body throws.
    auto saved = std::exchange(m_document.historyOverride, HistoryOverride { std::move(label), std::move(mergeKey), mergeMode });
    struct Restore {
        BoardDocument& document;
        std::optional<HistoryOverride>& saved;
        ~Restore() { document.historyOverride = std::move(saved); }
    } restore { m_document, saved };
    body();
}

void CanvasViewModel::withHistoryTransaction(const std::string& label, std::optional<std::string> mergeKey, HistoryMergeMode mergeMode,
    const std::function<void()>& body)
{
    // Inside an open transaction or group the body simply runs as part of it, and the inner label,
    // merge key and mode are not used.
    if (m_document.historyTransactionDepth >= 1 || m_history.isGrouping())
        return body();
    // Taken before the body runs, as it is the state that undoing the whole group returns to.
    CanvasHistorySnapshot before = snapshotOf(cards(), cardsVersion());
    m_document.historyTransactionDepth = 1;
    struct Close {
        CanvasViewModel& model;
        ~Close()
        {
            model.m_history.endGroup(model.snapshotOf(model.cards(), model.cardsVersion()));
            model.m_document.historyTransactionDepth = 0;
        }
    };
    if (!m_history.isApplying)
        m_history.beginGroup(label, std::move(before), std::move(mergeKey), mergeMode);
    // Declared after the group is opened and before the body, so the closing snapshot is taken on
    // leaving the scope, also when the body throws.
    Close close { *this };
    body();
}

void CanvasViewModel::withHistorySuppressed(const std::function<void()>& body)
{
    // The earlier value is kept instead of resetting to false, so leaving a nested call does not
    // end the suppression of the outer one.
    const bool saved = std::exchange(m_document.isHistorySuppressed, true);
    struct Restore {
        BoardDocument& document;
        bool saved;
        ~Restore() { document.isHistorySuppressed = saved; }
    } restore { m_document, saved };
    body();
}

void CanvasViewModel::undo()
{
    m_history.undo([this](const CanvasHistorySnapshot& snapshot) { applySnapshot(snapshot); });
    persistCurrentProjectHistoryState(HistoryPersistenceMode::asynchronous);
}

void CanvasViewModel::redo()
{
    m_history.redo([this](const CanvasHistorySnapshot& snapshot) { applySnapshot(snapshot); });
    persistCurrentProjectHistoryState(HistoryPersistenceMode::asynchronous);
}

void CanvasViewModel::publishUndoAvailability()
{
    if (canUndo.get() != m_history.canUndo())
        canUndo = m_history.canUndo();
    if (canRedo.get() != m_history.canRedo())
        canRedo = m_history.canRedo();
}

void CanvasViewModel::applySnapshot(const CanvasHistorySnapshot& snapshot)
{
    const std::optional<Uuid> editing = editableCardId.get();
    // Kept before setCards replaces the list, because the resource hook below needs the cards as
    // they were.
    const CanvasCardList previousCards = cards();

    setCards(GroupZOrderCanonicalizer::canonicalized(snapshot.cards));
    setSelectedCardIds(snapshot.selectedCardIds);
    currentFolderId = snapshot.currentFolderId;
    setBackgroundStyle(snapshot.backgroundStyle);
    setBoardAgentGuideCardId(snapshot.boardAgentGuideCardId);
    setAgentAffinityByScope(normalizedDedicatedAgentAffinities(snapshot.agentAffinityByScope, currentDedicatedAgentChatIds()));
    if (hooks.reconcileProjectResourcesAfterSnapshot)
        hooks.reconcileProjectResourcesAfterSnapshot(previousCards);

    // Editing goes on only for an HTML card that is still on the board. It then becomes the whole
    // selection, replacing the one just taken from the snapshot.
    const CanvasCard* stillEditing = editing ? card(*editing) : nullptr;
    if (stillEditing && stillEditing->card.kind == CardKind::html) {
        setSelectedCardIds({ *editing });
    } else {
        editableCardId = std::nullopt;
    }
    // Fullscreen and the active chat survive if their card does; the selected image is dropped in
    // either case.
    if (fullscreenCardId.get() && !card(*fullscreenCardId.get()))
        fullscreenCardId = std::nullopt;
    selectedImageCardId = std::nullopt;
    if (activeChatCardId.get() && !card(*activeChatCardId.get()))
        activeChatCardId = std::nullopt;
    hideActionInput();
    syncMaxZIndex();

    if (hooks.indexCardsForOpenQuickly) {
        // The posted work may run after the model is gone, so it holds a weak reference and then
        // does nothing. It indexes the cards of the moment it runs, not those of this snapshot.
        std::weak_ptr<CanvasViewModel*> self = m_self;
        m_mainExecutor.post([self] {
            if (const auto model = self.lock())
                (*model)->hooks.indexCardsForOpenQuickly((*model)->cards(), "history_snapshot");
        });
    }
}

} // namespace tolvin::desktop
