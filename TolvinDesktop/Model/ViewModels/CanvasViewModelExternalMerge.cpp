// Merging cards another program changed on disk with the user's unsaved edits, card by
// card and field by field, against the baseline of what was last saved or loaded: a field
// changed on one side only takes that side's value; a field changed on both sides to
// different values is a conflict, which refuses every save until the user chooses.
#include "Model/ViewModels/CanvasViewModel.hpp"

#include "Model/Models/StoredCardForm.hpp"

#include <algorithm>
#include <unordered_set>

namespace tolvin::desktop {

using State = ExternalSyncPersistedCardState;
using Field = ExternalSyncChangedField;

// Picks out the fields that take part in the merge. The creation date and the unreadable reason
// are not among them, so a difference there is neither a change nor a conflict.
ExternalSyncPersistedCardState CanvasViewModel::persistedCardState(const CanvasCard& card)
{
    return State { .title = card.card.title,
        .shadowEnabled = card.card.shadowEnabled,
        .payload = card.card.payload,
        .parentID = card.parentID,
        .position = card.position,
        .zIndex = card.zIndex,
        .actualWidth = card.actualWidth,
        .actualHeight = card.actualHeight,
        .snapConstraints = card.snapConstraints,
        .responsibleAgentChatId = card.card.responsibleAgentChatId };
}

std::optional<ExternalSyncPersistedCardState> CanvasViewModel::persistedCardState(const ExternalCardDelta& delta)
{
    // A delta lacking its node or its layout stands for a card that is gone, and nullopt carries
    // that meaning through the code below.
    if (!delta.node || !delta.layout)
        return std::nullopt;
    return State { .title = delta.node->title,
        .shadowEnabled = delta.node->shadowEnabled,
        .payload = delta.node->payload,
        .parentID = delta.node->parentID,
        .position = delta.layout->position.cgPoint(),
        .zIndex = delta.layout->zIndex,
        .actualWidth = delta.layout->actualWidth,
        .actualHeight = delta.layout->actualHeight,
        .snapConstraints = delta.layout->snapConstraints,
        .responsibleAgentChatId = delta.node->responsibleAgentChatId };
}

ExternalSyncPersistedCardState CanvasViewModel::storedCardState(State state, const Uuid& cardId, const FilesystemBindings& bindings)
{
    const auto binding = bindings.find(cardId);
    return storedCardState(std::move(state), cardId, binding == bindings.end() ? nullptr : &binding->second);
}

ExternalSyncPersistedCardState CanvasViewModel::storedCardState(State state, const Uuid& cardId, const FilesystemCardBinding* binding)
{
    // Title, payload and responsible chat are the parts a stored form can alter; parent, position,
    // size, depth and constraints pass through as they are. With no stored form the state comes
    // back unchanged.
    auto stored = StoredCardForm::of(CardData(cardId, state.title, state.shadowEnabled, state.responsibleAgentChatId, state.payload), binding);
    if (stored) {
        state.title = std::move(stored->title);
        state.payload = std::move(stored->payload);
        state.responsibleAgentChatId = stored->responsibleAgentChatId;
    }
    return state;
}

// Uses the binding remembered with the baseline card, not the present one, so a later change of
// binding does not alter what the baseline stands for.
ExternalSyncPersistedCardState CanvasViewModel::storedCardState(const PersistedCard& persisted)
{
    return storedCardState(persistedCardState(*persisted.card), persisted.card->id, persisted.binding ? &*persisted.binding : nullptr);
}

// Keeps the shared card and a copy of its binding; the stored form is worked out when a comparison
// asks for it. If an id occurs twice, the first card is kept.
CanvasViewModel::PersistedCardStates CanvasViewModel::persistedCardStatesBaseline(const CanvasCardList& cards,
    const FilesystemBindings& bindings)
{
    PersistedCardStates states;
    states.reserve(cards.size());
    for (const auto& card : cards) {
        const auto binding = bindings.find(card->id);
        states.emplace(card->id, PersistedCard { card, binding == bindings.end() ? std::nullopt : std::optional(binding->second) });
    }
    return states;
}

// Returns one bit per differing field, so that two sets of changes can be intersected or
// subtracted with plain bit operations.
ExternalSyncChangedFields CanvasViewModel::changedFields(const State& from, const State& to)
{
    ExternalSyncChangedFields changes = 0;
    const auto flag = [&](bool differs, ExternalSyncChangedFields field) {
        if (differs)
            changes |= field;
    };
    flag(from.title != to.title, Field::title);
    flag(from.shadowEnabled != to.shadowEnabled, Field::shadowEnabled);
    // The payload is compared as a whole: edits to two different parts of one payload still count
    // as changes to the same field.
    flag(!(from.payload == to.payload), Field::payload);
    flag(from.parentID != to.parentID, Field::parentID);
    // Both coordinates form one field. A card moved sideways here and downwards on disk has its
    // position changed on both sides.
    flag(from.position.x != to.position.x || from.position.y != to.position.y, Field::position);
    flag(from.zIndex != to.zIndex, Field::zIndex);
    flag(from.actualWidth != to.actualWidth, Field::actualWidth);
    flag(from.actualHeight != to.actualHeight, Field::actualHeight);
    flag(from.snapConstraints != to.snapConstraints, Field::snapConstraints);
    flag(from.responsibleAgentChatId != to.responsibleAgentChatId, Field::responsibleAgentChatId);
    return changes;
}

// The change sets say who touched a field, and the states say whether the results differ. If both
// sides rename a card to "Plan", the title is in the overlap but the states agree, so there is no
// conflict; "Plan" against "Draft" is one.
bool CanvasViewModel::hasConflictingChanges(ExternalSyncChangedFields localChanges, ExternalSyncChangedFields externalChanges,
    const State& localState, const State& externalState)
{
    const ExternalSyncChangedFields overlap = localChanges & externalChanges;
    // Both sides changed these; the same value on both is no conflict.
    return (overlap & changedFields(localState, externalState)) != 0;
}

// Copies the flagged fields and leaves the others in the target as they are. A field added to the
// state needs a line both here and in changedFields; otherwise its changes go unnoticed or are not
// carried over.
void CanvasViewModel::apply(ExternalSyncChangedFields changes, const State& from, State& to)
{
    if (changes & Field::title)
        to.title = from.title;
    if (changes & Field::shadowEnabled)
        to.shadowEnabled = from.shadowEnabled;
    if (changes & Field::payload)
        to.payload = from.payload;
    if (changes & Field::parentID)
        to.parentID = from.parentID;
    if (changes & Field::position)
        to.position = from.position;
    if (changes & Field::zIndex)
        to.zIndex = from.zIndex;
    if (changes & Field::actualWidth)
        to.actualWidth = from.actualWidth;
    if (changes & Field::actualHeight)
        to.actualHeight = from.actualHeight;
    if (changes & Field::snapConstraints)
        to.snapConstraints = from.snapConstraints;
    if (changes & Field::responsibleAgentChatId)
        to.responsibleAgentChatId = from.responsibleAgentChatId;
}

// Lists the cards whose disk form differs from the baseline: new ones, changed ones and missing
// ones. The board's own cards are not consulted; weighing them is the task of
// classifyExternalCardDeltas.
std::vector<ExternalCardDelta> CanvasViewModel::externalCardDeltas(const ProjectDocument& document, const PersistedCardStates& baseline,
    const FilesystemBindings& bindings)
{
    // Holds pointers into document.layouts, so the map may not outlive the document. For a
    // repeated id the first layout counts.
    std::unordered_map<Uuid, const CardLayout*> layouts;
    for (const auto& layout : document.layouts)
        layouts.emplace(layout.id, &layout);
    std::vector<ExternalCardDelta> deltas;
    std::unordered_set<Uuid> onDisk;
    for (const auto& node : document.nodes) {
        // A repeated node id is skipped, so the first node decides and a card yields at most one
        // delta.
        if (!onDisk.insert(node.id).second)
            continue;
        const auto layout = layouts.find(node.id);
        ExternalCardDelta delta { node.id, node, layout == layouts.end() ? std::nullopt : std::optional(*layout->second) };
        // The disk form goes through the same repair a load applies, so an unchanged card
        // compares equal to its baseline.
        if (delta.node) {
            CardData repaired = normalizePersistedCardData(CardData(node.id, node.title, node.shadowEnabled, node.responsibleAgentChatId, node.payload));
            delta.node->title = repaired.title;
            delta.node->payload = repaired.payload;
        }
        const auto disk = persistedCardState(delta);
        const auto persisted = baseline.find(node.id);
        // Reported when the baseline lacks the card, when the node has no layout, or when the two
        // stored forms differ. Both sides are compared in stored form, so a difference that saving
        // would drop anyway is not taken for an edit.
        if (persisted == baseline.end() || !disk || !(storedCardState(persisted->second) == storedCardState(*disk, node.id, bindings)))
            deltas.push_back(std::move(delta));
    }
    for (const auto& [id, persisted] : baseline) {
        // Cards the baseline knows but the document no longer lists get an empty delta, which
        // means deletion. A node without a layout is in onDisk already and is not reported again.
        if (!onDisk.contains(id))
            deltas.push_back(ExternalCardDelta { id, std::nullopt, std::nullopt });
    }
    return deltas;
}

// Weighs three states of each card: the baseline, the board now and the disk. Deltas that can be
// taken as they are go to diskSafe, those needing a combined result to mergeable, and the rest to
// conflicting. Nothing is applied here; preparePendingExternalCardDeltasForSave does that.
ExternalCardDeltaResolution CanvasViewModel::classifyExternalCardDeltas(const std::vector<ExternalCardDelta>& deltas) const
{
    const FilesystemBindings& bindings = m_projectStore->filesystemBindingsByCardID();
    std::unordered_map<Uuid, const CanvasCard*> current;
    // This list must stay alive for the whole method, because the map below holds plain pointers
    // to its cards.
    const CanvasCardList prepared = cardsPreparedForSave().cards;
    for (const auto& card : prepared)
        current.emplace(card->id, card.get());
    ExternalCardDeltaResolution resolution;
    for (const auto& delta : deltas) {
        const auto baselineEntry = m_lastPersistedCardStates->find(delta.cardId);
        const auto localEntry = current.find(delta.cardId);
        const std::optional<State> baselineState
            = baselineEntry == m_lastPersistedCardStates->end() ? std::nullopt : std::optional(storedCardState(baselineEntry->second));
        const State* baseline = baselineState ? &*baselineState : nullptr;
        // Each side as it is (what a merge takes) and in its stored state (what is compared).
        const auto stored = [&](const std::optional<State>& state) {
            return state ? std::optional(storedCardState(*state, delta.cardId, bindings)) : std::nullopt;
        };
        const std::optional<State> localValue = localEntry == current.end() ? std::nullopt : std::optional(persistedCardState(*localEntry->second));
        const std::optional<State> diskValue = persistedCardState(delta);
        const std::optional<State> local = stored(localValue);
        const std::optional<State> disk = stored(diskValue);

        const auto safe = [&] { resolution.diskSafe.push_back(delta); };
        const auto conflict = [&] { resolution.conflicting.push_back(delta); };
        // Without a baseline the card was never saved or loaded here. It is taken from disk if the
        // board lacks it or holds the same state; two different cards under one id are a conflict.
        if (!baseline) {
            if (!local || (disk && *local == *disk))
                safe();
            else
                conflict();
            continue;
        }
        if (!local) {
            // Deleted here. Gone on disk too: nothing to decide. Unchanged on disk: the
            // deletion stands (the disk's copy is the baseline, no newer edit to keep).
            // Changed on disk: both sides changed the card.
            if (!disk)
                safe();
            else if (*disk == *baseline)
                resolution.mergeable.push_back({ delta, ExternalCardDelta { delta.cardId, std::nullopt, std::nullopt } });
            else
                conflict();
            continue;
        }
        // The mirror case: deleted on disk. The deletion is taken if the card is unchanged here,
        // but an edit made here would be lost by it, so that is a conflict.
        if (!disk) {
            if (*local == *baseline)
                safe();
            else
                conflict();
            continue;
        }
        // With no edit here, or the same result on both sides, the disk's version can be taken
        // whole. Past this point the board has an edit and differs from the disk.
        if (*local == *baseline || *disk == *local) {
            safe();
            continue;
        }
        // Both change sets are measured from the same baseline. A title edited here and a position
        // moved on disk give separate bits, do not overlap and can be merged.
        const ExternalSyncChangedFields localChanges = changedFields(*baseline, *local);
        const ExternalSyncChangedFields externalChanges = changedFields(*baseline, *disk);
        if (hasConflictingChanges(localChanges, externalChanges, *local, *disk)) {
            conflict();
            continue;
        }
        // The board's card with the fields changed only on disk taken from there: what
        // starting from the baseline and applying both sides gives, keeping what the
        // comparison leaves out (a note's file address, row ids, the responsible chat) as
        // the board has it.
        State merged = *localValue;
        // Fields changed here are masked out and keep the board's value. If the disk changed them
        // as well, the check above has shown that both stored values agree. In the example the
        // title stays the board's and the position comes from diskValue.
        apply(externalChanges & ~localChanges, *diskValue, merged);
        ExternalCardDelta mergedDelta { delta.cardId,
            ProjectNode { .id = delta.cardId,
                .parentID = merged.parentID,
                .title = merged.title,
                .shadowEnabled = merged.shadowEnabled,
                .payload = merged.payload,
                .responsibleAgentChatId = merged.responsibleAgentChatId,
                .createdAt = delta.node->createdAt,
                // Whether the card's file reads is the disk's to say.
                .unreadableReason = delta.node->unreadableReason },
            CardLayout(delta.cardId, merged.position, merged.zIndex, merged.actualWidth, merged.actualHeight, merged.snapConstraints) };
        // The original travels along with the merged delta because the two have different uses:
        // the merged one goes to the board, the original into the baseline.
        resolution.mergeable.push_back({ delta, std::move(mergedDelta) });
    }
    return resolution;
}

// Returns whether the save may go on. Whatever can be settled is applied even if another card
// conflicts, so a false result does not mean that the board was left unchanged.
bool CanvasViewModel::preparePendingExternalCardDeltasForSave()
{
    if (m_pendingExternalCardDeltas.empty()) {
        m_lastProjectSaveBlockReason.reset();
        m_lastNotifiedSaveBlock.reset();
        return true;
    }
    // The deltas are copied out, since entries are erased from the map further down.
    std::vector<ExternalCardDelta> pending;
    for (const auto& [id, delta] : m_pendingExternalCardDeltas)
        pending.push_back(delta);
    ExternalCardDeltaResolution resolution = classifyExternalCardDeltas(pending);
    if (!resolution.diskSafe.empty()) {
        applyCardOnlyExternalDeltas(resolution.diskSafe, false);
        // The board and the baseline both take the disk's state, so these cards no longer count as
        // changed on either side. Just then are they dropped from the pending deltas.
        updatePersistedCardStatesBaseline(resolution.diskSafe);
        for (const auto& delta : resolution.diskSafe)
            m_pendingExternalCardDeltas.erase(delta.cardId);
    }
    if (!resolution.mergeable.empty()) {
        std::vector<ExternalCardDelta> merged;
        std::vector<ExternalCardDelta> originals;
        for (auto& candidate : resolution.mergeable) {
            merged.push_back(std::move(candidate.merged));
            originals.push_back(std::move(candidate.original));
        }
        applyCardOnlyExternalDeltas(merged, false);
        // The baseline gets the disk's version, not the merged one. The fields edited here
        // therefore still differ from it and still count as unsaved changes; the merged state
        // would hide them.
        updatePersistedCardStatesBaseline(originals);
        for (const auto& delta : originals)
            m_pendingExternalCardDeltas.erase(delta.cardId);
    }
    if (!resolution.conflicting.empty()) {
        ProjectSaveBlockReason reason;
        // What was settled is already erased, so the map is rebuilt with the conflicts alone. They
        // are classified afresh on the next call, which keeps refusing as long as one remains.
        m_pendingExternalCardDeltas.clear();
        for (auto& delta : resolution.conflicting) {
            reason.unresolvedExternalCardConflicts.insert(delta.cardId);
            m_pendingExternalCardDeltas.insert_or_assign(delta.cardId, std::move(delta));
        }
        m_lastProjectSaveBlockReason = std::move(reason);
        return false;
    }
    // Reached when all pending deltas were settled. The record of the last notified block is
    // cleared on the paths that return true, not when a conflict is found.
    m_lastProjectSaveBlockReason.reset();
    m_lastNotifiedSaveBlock.reset();
    return true;
}

// Applies the deltas to the cards they name and to nothing else. Changed cards keep their
// place in the list, new ones join at the end, and cards created here since the last save
// stay (building the list from the saved node list alone would drop them).
void CanvasViewModel::applyCardOnlyExternalDeltas(const std::vector<ExternalCardDelta>& deltas, bool markAsLoaded)
{
    isApplyingExternalProjectUpdate = true;
    // The former recording state is remembered and put back at the end, so a call made while
    // recording was off does not switch it on.
    const bool recording = std::exchange(m_history.isRecordingEnabled, false);
    isLoadingProject = true;

    CanvasCardList list = cards();
    for (const auto& delta : deltas) {
        const auto position = std::ranges::find_if(list, [&](const SharedCanvasCard& card) { return card->id == delta.cardId; });
        // An incomplete delta removes the card; if the board does not have it, nothing happens.
        if (!delta.node || !delta.layout) {
            if (position != list.end())
                list.erase(position);
            continue;
        }
        // The board's present card, if there is one, is handed over together with the node. The
        // new card is built in full before it replaces the old one in the list, so that pointer is
        // still valid here.
        CanvasCard card = placedCardFromNode(*delta.node, &*delta.layout, position == list.end() ? nullptr : position->get());
        if (position != list.end())
            *position = makeSharedCard(std::move(card));
        else
            list.push_back(makeSharedCard(std::move(card)));
    }
    // The list passes through the same preparation that classifyExternalCardDeltas applies to the
    // board before comparing, and it is set once, after all deltas are in.
    setCards(cardsPreparedForSave(&list).cards);

    // Runs after the new list is set, because a delta may have removed cards that are still
    // referred to.
    forgetMissingCardReferences();

    isLoadingProject = false;
    // The history is reset while recording is still off, and the former recording state comes back
    // afterwards, so this update leaves no undo step of its own.
    m_history.reset();
    m_history.isRecordingEnabled = recording;
    isApplyingExternalProjectUpdate = false;
    if (markAsLoaded)
        markLoaded();
    // The incoming cards bring depths of their own, so the highest one is brought up to date once
    // they are all in place.
    syncMaxZIndex();
}

void CanvasViewModel::updatePersistedCardStatesBaseline(const std::vector<ExternalCardDelta>& deltas)
{
    // A new baseline, not a change of the one a worker may be comparing with.
    auto updated = std::make_shared<PersistedCardStates>(*m_lastPersistedCardStates);
    const FilesystemBindings& bindings = m_projectStore->filesystemBindingsByCardID();
    for (const auto& delta : deltas) {
        const auto state = persistedCardState(delta);
        // A card gone from disk leaves the baseline too. If it stayed, the next comparison would
        // report the same deletion again.
        if (!state) {
            updated->erase(delta.cardId);
            continue;
        }
        // The card as the disk holds it: what the baseline compares is all it carries.
        CanvasCard card(CardData(delta.cardId, state->title, state->shadowEnabled, state->responsibleAgentChatId, state->payload),
            state->position, state->parentID, delta.node->createdAt);
        card.zIndex = state->zIndex;
        card.actualWidth = state->actualWidth;
        card.actualHeight = state->actualHeight;
        card.snapConstraints = state->snapConstraints;
        card.unreadableReason = delta.node->unreadableReason;
        // The binding in force now is stored beside the card, and later comparisons with this
        // entry use it to work out the stored form.
        const auto binding = bindings.find(delta.cardId);
        updated->insert_or_assign(delta.cardId,
            PersistedCard { makeSharedCard(std::move(card)), binding == bindings.end() ? std::nullopt : std::optional(binding->second) });
    }
    // Replaces the shared pointer in one step at the end; whoever still holds the old baseline
    // goes on reading an unchanged map.
    m_lastPersistedCardStates = std::move(updated);
}

// The order is that of the map, not of the board, so a caller that needs the board's order has to
// restore it.
CanvasCardList CanvasViewModel::lastPersistedCards() const
{
    CanvasCardList cards;
    cards.reserve(m_lastPersistedCardStates->size());
    for (const auto& [id, persisted] : *m_lastPersistedCardStates)
        cards.push_back(persisted.card);
    return cards;
}

} // namespace tolvin::desktop
