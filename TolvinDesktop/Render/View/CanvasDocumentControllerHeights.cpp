// Measured sizes reaching the board: the height observer, the write-back of one
// measurement (at once or queued for the next turn's flush), the flush with its one group
// re-layout, and the geometry refreshes that follow a card's frame (the position observer
// among them).
#include "Render/View/CanvasDocumentController.hpp"

#include "Model/Kit/CanvasNotifications.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Model/ViewModels/CardLayoutUpdates.hpp"

#include <cmath>
#include <vector>

namespace tolvin::desktop {

// Both callbacks hold a weak reference to m_self and lock it on each call, so a notification that
// arrives after that handle is gone does nothing instead of reaching a controller that no longer
// exists.
void CanvasDocumentController::setUpHeightObservers()
{
    const auto weak = std::weak_ptr(m_self);
    m_heightChangeObserver = m_notificationCenter.addObserver(CanvasNotifications::cardHeightChanged, nullptr, [weak](const Notification& note) {
        if (const auto self = weak.lock())
            (*self)->handleHeightNotification(note);
    });
    m_positionChangeObserver = m_notificationCenter.addObserver(CanvasNotifications::cardPositionChanged, nullptr, [weak](const Notification& note) {
        if (const auto self = weak.lock())
            (*self)->handlePositionNotification(note);
    });
}

void CanvasDocumentController::ensureSnapshotLayer(const CanvasCard& card)
{
    updateLayerAppearance(card, m_viewModel && m_viewModel->selectedCardIds().contains(card.id), std::nullopt);
    m_layers.ensure(card);
}

// Takes one of two paths. A note with a card id, a height and a signature is one card's
// measurement and goes through updateCardHeightIfNeeded; the width may be missing. A note lacking
// one of those three says only that something changed, so the card being edited is refreshed from
// its visible copy and the viewport is recomputed.
void CanvasDocumentController::handleHeightNotification(const Notification& note)
{
    using Key = CanvasNotifications::Key;
    const Uuid* id = note.userInfo.get<Uuid>(Key::cardId);
    const double* height = note.userInfo.get<double>(Key::height);
    const int64_t* reported = note.userInfo.get<int64_t>(Key::signature);
    if (id && height && reported) {
        const double* width = note.userInfo.get<double>(Key::width);
        const Uuid cardId = *id;
        // Written back at once, with no override for the group layout, so the choice falls to
        // whether a resize is in progress.
        const auto result = updateCardHeightIfNeeded(cardId, *height, width ? std::optional(*width) : std::nullopt, *reported, false);
        if (result && result->didChangeGeometry) {
            invalidateSnapshot(cardId);
            // The live-resize view follows the card being resized; a card being edited has
            // none (its editor shows it and follows its frame).
            if (m_resizingCardId != cardId)
                ensureSnapshotLayer(result->card);
            else if (m_viewModel && m_viewModel->editableCardId.get() != cardId)
                ensureResizeLiveView(result->card);
        }
        // Runs for each complete measurement, even one that was rejected or left the size
        // unchanged.
        resizeHandleNeedsUpdate.emit();
        updateDebugOverlay();
        return;
    }
    if (!m_viewModel)
        return;
    // Without numbers in the note, the frame and the signature are both taken again from the card
    // itself.
    if (const auto editable = m_viewModel->editableCardId.get()) {
        if (const CanvasCard* card = visibleCard(*editable)) {
            const CanvasCard copy = *card;
            m_frames.update(copy);
            m_heightSignatureById.insert_or_assign(copy.id, signature(copy));
            invalidateSnapshot(copy.id);
        }
    }
    onViewportChanged();
}

// Returns nothing when there is no model, the numbers are not finite or the card is unknown;
// otherwise the card and whether its geometry changes. With deferModelWriteback the returned card
// still has its old size, although the flag is already true, because the model is written only by
// the flush.
std::optional<CanvasDocumentController::CardHeightUpdateResult> CanvasDocumentController::updateCardHeightIfNeeded(const Uuid& id,
    double height, std::optional<double> width, int64_t signature, bool deferModelWriteback, std::optional<bool> suppressGroupLayoutOverride)
{
    if (!m_viewModel)
        return std::nullopt;
    // A measurement that is not a number says nothing about the card.
    if (!std::isfinite(height) || (width && !std::isfinite(*width)))
        return std::nullopt;
    CanvasViewModel& model = *m_viewModel;
    const auto index = model.cardIndex(id);
    if (!index)
        return std::nullopt;
    // Without an override, a resize of any card holds back the group layout, not only a resize of
    // the card measured here.
    const bool suppressGroupLayout = suppressGroupLayoutOverride.value_or(m_resizingCardId.has_value());
    const CanvasCard card = *model.cards()[*index];

    std::optional<double> targetWidth;
    if (width)
        targetWidth = std::round(std::max(*width, CanvasViewModel::minWidth(card.card)));
    const auto stored = m_heightSignatureById.find(id);
    const bool signatureMatches = stored != m_heightSignatureById.end() && stored->second == signature;
    // Sizes are stored as whole points with a height of at least 1: a reading of 0.3 becomes 1,
    // and 120.6 becomes 121. Against a stored 120 that 121 is a change, while a reading of 120.4
    // rounds to 120 and is not. The half-point tolerance also leaves a stored 120.3 alone when the
    // target is 120.
    const double targetHeight = std::round(std::max(height, 1.0));
    const bool heightChanged = std::abs(card.actualHeight - targetHeight) > 0.5;
    const bool widthChanged = targetWidth && std::abs(card.actualWidth - *targetWidth) > 0.5;
    // A new signature is recorded even when the size stays the same, so the stored one belongs to
    // the latest measured content.
    if (!heightChanged && !widthChanged) {
        if (!signatureMatches)
            m_heightSignatureById.insert_or_assign(id, signature);
        return CardHeightUpdateResult { card, false };
    }
    // A dimension that did not change is passed on empty, so only the changed one is handed to the
    // layout update.
    const std::optional<double> newHeight = heightChanged ? std::optional(targetHeight) : std::nullopt;
    const std::optional<double> newWidth = widthChanged ? targetWidth : std::nullopt;

    // The unrounded reading is queued, not the targets computed above. The flush calls this method
    // again, which applies the limits and compares with whatever size the card has by then.
    if (deferModelWriteback) {
        m_heightSignatureById.insert_or_assign(id, signature);
        scheduleSnapshotGeometryUpdate(id, height, width, signature, suppressGroupLayout);
        return CardHeightUpdateResult { card, true };
    }

    updateCardLayout(model, id, newHeight, newWidth, suppressGroupLayout);
    // Reads the card back after the write, first from the visible set and then from the model. If
    // it is in neither, the copy taken before the write is used.
    const auto readCard = [&]() -> std::optional<CanvasCard> {
        if (const CanvasCard* shown = visibleCard(id))
            return *shown;
        const auto again = model.cardIndex(id);
        return again ? std::optional(*model.cards()[*again]) : std::nullopt;
    };
    const CanvasCard updated = readCard().value_or(card);
    m_heightSignatureById.insert_or_assign(id, signature);
    m_frames.update(updated);
    const Rect frame = m_frames.frameForCard(updated);
    // The layer, the open editors and the loading view each keep their own frame, so each one
    // belonging to this card has to be moved separately.
    if (CardLayer* layer = m_layers.layers().layer(id))
        layer->frame = frame;
    if (m_editorCardId == id)
        updateActiveEditorGeometry(updated);
    if (m_groupTitleEditor && m_groupTitleEditor->cardId == id)
        updateActiveGroupTitleEditorGeometry(updated);
    if (m_transitionEditor && m_transitionEditor->cardId == id)
        updateTransitionEditorGeometry(updated);
    if (const auto loading = m_loadingViews.find(id); loading != m_loadingViews.end()) {
        loading->second = frame;
        surfacesChanged();
    }
    // Skipped when the caller will lay the groups out itself, as the flush does once for its whole
    // batch.
    if (!suppressGroupLayout)
        model.reflowGroups({ id }, { id }, id);
    // The index is looked up again because the layout steps above may have changed the card list.
    // The parent's whole subtree is refreshed, since a new size for one child can shift its
    // siblings.
    if (const auto again = model.cardIndex(id)) {
        const auto& parentId = model.cards()[*again]->parentID;
        if (parentId) {
            const CanvasCard* parent = visibleCard(*parentId);
            if (parent && parent->card.isGroupNode())
                refreshVisibleGroupSubtreeGeometry(*parentId);
        }
    }
    needsDisplay.emit();
    return CardHeightUpdateResult { updated, true };
}

void CanvasDocumentController::invalidateHeightSignature(const Uuid& id)
{
    m_heightSignatureById.erase(id);
}

// Keeps one entry for each card, and a later reading replaces an earlier one: heights of 200 and
// then 240 before the flush lead to a single write of 240.
void CanvasDocumentController::scheduleSnapshotGeometryUpdate(const Uuid& id, double height, std::optional<double> width, int64_t signature,
    bool suppressGroupLayout)
{
    m_pendingSnapshotGeometryUpdatesById.insert_or_assign(id, PendingSnapshotGeometryUpdate { height, width, signature, suppressGroupLayout });
    scheduleSnapshotGeometryUpdateFlushIfNeeded();
}

// The flag limits the queue to one posted flush, however many cards report before it runs.
void CanvasDocumentController::scheduleSnapshotGeometryUpdateFlushIfNeeded()
{
    if (m_isSnapshotGeometryFlushScheduled)
        return;
    m_isSnapshotGeometryFlushScheduled = true;
    m_executor.post([weak = std::weak_ptr(m_self)] {
        if (const auto self = weak.lock())
            (*self)->flushPendingSnapshotGeometryUpdates();
    });
}

void CanvasDocumentController::flushPendingSnapshotGeometryUpdates()
{
    // Cleared before any work, so that a measurement queued during this flush can post the next
    // one.
    m_isSnapshotGeometryFlushScheduled = false;
    if (m_pendingSnapshotGeometryUpdatesById.empty())
        return;
    // The batch is moved out first: entries added while the loop runs land in the emptied map and
    // do not disturb the iteration.
    const auto pending = std::exchange(m_pendingSnapshotGeometryUpdatesById, {});
    std::set<Uuid> targets;
    for (const auto& [id, update] : pending) {
        // A card can be deleted between its measurement and the flush; its entry is then dropped.
        if (!m_viewModel || !m_viewModel->cardIndex(id))
            continue;
        // The last argument holds back the group layout for each single write. Cards that changed,
        // and whose layout was not suppressed when they were queued, are gathered for the one
        // re-layout below.
        const auto result = updateCardHeightIfNeeded(id, update.height, update.width, update.signature, false, true);
        if (result && result->didChangeGeometry && !update.suppressGroupLayout)
            targets.insert(id);
    }
    if (!targets.empty() && m_viewModel) {
        // The third argument names a card only when exactly one changed: targets of A alone pass
        // A, while A and B together pass nothing.
        m_viewModel->reflowGroups(targets, targets, targets.size() == 1 ? std::optional(*targets.begin()) : std::nullopt);
        // A set, so two changed siblings refresh their shared group once.
        std::set<Uuid> parents;
        for (const auto& id : targets) {
            const auto index = m_viewModel->cardIndex(id);
            if (index && m_viewModel->cards()[*index]->parentID)
                parents.insert(*m_viewModel->cards()[*index]->parentID);
        }
        for (const auto& parent : parents)
            refreshVisibleGroupSubtreeGeometry(parent);
    }
    // If queuing the new entry has already posted a flush, the flag makes this call do nothing.
    if (!m_pendingSnapshotGeometryUpdatesById.empty())
        scheduleSnapshotGeometryUpdateFlushIfNeeded();
}

// Passes a card's frame on to what is placed by it: the loading view, the live surface, the slider
// controls and whichever editor is open on the card. Unlike updateCardHeightIfNeeded, it writes
// nothing to the model.
void CanvasDocumentController::refreshVisibleCanvasGeometry(const CanvasCard& card)
{
    const Rect frame = m_frames.frameForCard(card);
    m_frames.update(card);
    updateLayerAppearance(card, m_viewModel && m_viewModel->selectedCardIds().contains(card.id), std::nullopt);
    if (const auto loading = m_loadingViews.find(card.id); loading != m_loadingViews.end() && loading->second != frame) {
        loading->second = frame;
        surfacesChanged();
    }
    moveDirectLiveSurface(card.id, frame);
    updateGroupSliderControlsFrame(card.id, frame);
    if (m_editorCardId == card.id)
        updateActiveEditorGeometry(card);
    if (m_groupTitleEditor && m_groupTitleEditor->cardId == card.id)
        updateActiveGroupTitleEditorGeometry(card);
    if (m_transitionEditor && m_transitionEditor->cardId == card.id)
        updateTransitionEditorGeometry(card);
}

void CanvasDocumentController::refreshVisibleGroupSubtreeGeometry(const Uuid& rootGroupId)
{
    if (!m_viewModel)
        return;
    const CanvasCardList& cards = m_viewModel->cards();
    // Walks down from the group with an explicit stack. If G holds A and H, and H holds B, all
    // four are visited. Each step scans the whole card list, so the cost is the size of the
    // subtree times the number of cards.
    std::vector<Uuid> stack { rootGroupId };
    std::set<Uuid> visited;
    while (!stack.empty()) {
        const Uuid id = stack.back();
        stack.pop_back();
        // Skipping ids already seen also ends the walk if parent links form a loop.
        if (!visited.insert(id).second)
            continue;
        for (const auto& card : cards) {
            if (card->parentID == id)
                stack.push_back(card->id);
        }
    }
    bool touchesSelection = false;
    for (const auto& id : visited) {
        if (const CanvasCard* shown = visibleCard(id)) {
            const CanvasCard copy = *shown;
            refreshVisibleCanvasGeometry(copy);
        }
        // Counts selected cards that are not visible too, so the surfaces are told even when the
        // selected card itself was not refreshed.
        touchesSelection = touchesSelection || m_viewModel->selectedCardIds().contains(id);
    }
    if (touchesSelection)
        surfacesChanged();
    needsDisplay.emit();
}

// Follows a moved card that is in the visible set. Only placement is updated: this handler does
// not itself discard the card's picture or touch its stored signature.
void CanvasDocumentController::handlePositionNotification(const Notification& note)
{
    const Uuid* id = note.userInfo.get<Uuid>(CanvasNotifications::Key::cardId);
    if (!m_viewModel || !id)
        return;
    const CanvasCard* shown = visibleCard(*id);
    if (!shown)
        return;
    const CanvasCard card = *shown;
    m_frames.update(card);
    const Rect frame = m_frames.frameForCard(card);
    if (CardLayer* layer = m_layers.layers().layer(card.id))
        layer->frame = frame;
    if (m_editorCardId == card.id)
        updateActiveEditorGeometry(card);
    if (m_groupTitleEditor && m_groupTitleEditor->cardId == card.id)
        updateActiveGroupTitleEditorGeometry(card);
    if (m_transitionEditor && m_transitionEditor->cardId == card.id)
        updateTransitionEditorGeometry(card);
    if (const auto loading = m_loadingViews.find(card.id); loading != m_loadingViews.end()) {
        loading->second = frame;
        surfacesChanged();
    }
    // The move may have carried the card into or out of view, so the viewport is recomputed after
    // its frame is in place.
    onViewportChanged();
    if (m_viewModel && m_viewModel->selectedCardIds().contains(card.id))
        resizeHandleNeedsUpdate.emit();
}

} // namespace tolvin::desktop
