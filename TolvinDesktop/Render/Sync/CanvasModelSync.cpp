/*
 * Finds what changed on the board by comparing the inputs with copies from the previous call, in
 * the order version, folder, shown snapshots, visible set, selection. A difference updates its
 * copy and is noted in the outcome, and the layers are told along the way which cards to drop. The
 * folder test comes before the visible-set test because its result decides how departed cards lose
 * their layers. The index is rebuilt last, once, however many differences asked for it.
 */
#include "Render/Sync/CanvasModelSync.hpp"

namespace tolvin::desktop {

namespace {

bool isDrawnLive(CardKind kind)
{
    return kind == CardKind::html || kind == CardKind::browser || kind == CardKind::video;
}

} // namespace

ModelSyncOutcome CanvasModelSync::sync(const ModelSyncInputs& model, CardFrameIndex& frames, SnapshotLayers& layers)
{
    ModelSyncOutcome outcome;
    bool needsRebuild = false;

    outcome.versionChanged = model.cardsVersion != m_lastCardsVersion;
    if (outcome.versionChanged) {
        m_lastCardsVersion = model.cardsVersion;
        CardIdSet allIds;
        allIds.reserve(model.cards.size());
        for (const auto& card : model.cards)
            allIds.insert(card->id);
        // Walks the old ids against the new ones, so it must run before the copy is replaced: with
        // A and B kept and B and C on the board, A is dropped and C needs nothing here.
        for (const auto& id : m_lastAllCardIds) {
            if (!allIds.contains(id)) {
                layers.dropSurfaceOfRemovedCard(id);
                outcome.removedIds.push_back(id);
            }
        }
        m_lastAllCardIds = std::move(allIds);
        needsRebuild = true;
    }

    outcome.folderChanged = model.currentFolderId != m_lastFolderId;
    if (outcome.folderChanged) {
        m_lastFolderId = model.currentFolderId;
        outcome.forceImmediateSnapshotRender = true;
        layers.cancelAll();
        needsRebuild = true;
    }

    // A shown card whose applied snapshot is out of date asks for an immediate render.
    if (outcome.versionChanged && !outcome.folderChanged) {
        for (const auto& card : model.visibleCards) {
            if (!layers.layers().layer(card->id) || isDrawnLive(card->card.kind) || model.editableCardId == card->id)
                continue;
            if (layers.ledger().appliedSignature(card->id) != layers.signature(*card)) {
                outcome.forceImmediateSnapshotRender = true;
                // One stale card is enough, as the flag is not per card.
                break;
            }
        }
    }

    CardIdSet current;
    current.reserve(model.visibleCards.size());
    for (const auto& card : model.visibleCards)
        current.insert(card->id);
    if (current != m_lastCardIds) {
        for (const auto& id : m_lastCardIds) {
            if (current.contains(id))
                continue;
            // A shown card deleted from the board can be in this list and in removedIds, so a
            // reader of both may meet its id twice.
            outcome.leftIds.push_back(id);
            if (outcome.folderChanged)
                layers.hideForDeferredCleanup(id);
            else
                layers.recycle(id);
        }
        m_lastCardIds = std::move(current);
        needsRebuild = true;
    }

    outcome.selectionChanged = model.selectedCardIds != m_lastSelectedIds || model.editableCardId != m_lastEditableId
        || model.selectedImageCardId != m_lastSelectedImageId;
    if (outcome.selectionChanged) {
        m_lastSelectedIds = model.selectedCardIds;
        m_lastEditableId = model.editableCardId;
        m_lastSelectedImageId = model.selectedImageCardId;
    }
    if (needsRebuild) {
        frames.rebuild(model.visibleCards);
        outcome.rebuiltIndex = true;
    }
    m_hasSynced = true;
    return outcome;
}

} // namespace tolvin::desktop
