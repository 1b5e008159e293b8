// The floating editors of the canvas document view: the live editor of the edited card
// and its geometry under zoom, the group title field and outline, the editor's teardown
// with the transition editor kept until the fresh snapshot is on the layer, the loading
// placeholders of link cards, the card toolbar's size and place, contents scales, the
// debug regions and the paste anchor.
#include "Render/View/CanvasDocumentController.hpp"

#include "Model/Markdown/MarkdownEditorController.hpp"

#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Model/ViewModels/Scrolling/CanvasScrollModel.hpp"
#include "Render/Painters/CardPainter.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tolvin::desktop {

namespace {

// Keeps a contents scale between 1 and 5, so a backing scale of 0.5 becomes 1 and one of 8 becomes
// 5.
constexpr double clampedScale(double scale)
{
    return std::clamp(scale, 1.0, 5.0);
}

} // namespace

// MARK: Presentation geometry

FloatingOverlayPresentationMode CanvasDocumentController::editorPresentationMode(const CanvasCard& card)
{
    // Html cards keep their editor in document coordinates and zoom with the canvas. Other kinds
    // get an editor laid out in viewport points, whose frame has to be recomputed on each scroll
    // or zoom.
    return card.card.kind == CardKind::html ? FloatingOverlayPresentationMode::canvasScaled : FloatingOverlayPresentationMode::viewportPinned;
}

// The pinned bounds start at 0,0 and measure the visible document area in zoomed points: 800 by
// 600 document units at zoom 1.5 give 1200 by 900. Without a scroll view, or while the visible
// area is still empty, the canvas bounds stand in.
Rect CanvasDocumentController::floatingOverlayBounds(FloatingOverlayPresentationMode mode) const
{
    if (mode == FloatingOverlayPresentationMode::viewportPinned && m_scrollView) {
        const Rect visible = m_scrollView->documentVisibleRect();
        const double zoom = m_scrollView->magnification();
        const Rect bounds(0, 0, visible.width() * zoom, visible.height() * zoom);
        if (!bounds.isEmpty())
            return bounds;
    }
    return CanvasViewModel::canvasBounds();
}

// Maps document to viewport points by subtracting the visible origin and then scaling. With the
// visible origin at 100,50 and zoom 2, a card at 150,80 sized 200 by 100 lands at 100,60 sized 400
// by 200. Canvas-scaled surfaces already use document coordinates and pass through unchanged.
Rect CanvasDocumentController::convertDocumentRect(const Rect& rect, FloatingOverlayPresentationMode mode) const
{
    if (mode == FloatingOverlayPresentationMode::canvasScaled || !m_scrollView)
        return rect;
    const Rect visible = m_scrollView->documentVisibleRect();
    const double zoom = m_scrollView->magnification();
    return Rect((rect.minX() - visible.minX()) * zoom, (rect.minY() - visible.minY()) * zoom, rect.width() * zoom, rect.height() * zoom);
}

// Exact inverse of convertDocumentRect: it divides by the zoom first and then adds the visible
// origin, so 100,60 at zoom 2 returns to 150,80 in the example there. The two must change
// together, and the magnification must not be zero.
Rect CanvasDocumentController::convertOverlayRectToDocument(const Rect& rect, FloatingOverlayPresentationMode mode) const
{
    if (mode == FloatingOverlayPresentationMode::canvasScaled || !m_scrollView)
        return rect;
    const Rect visible = m_scrollView->documentVisibleRect();
    const double zoom = m_scrollView->magnification();
    return Rect(rect.minX() / zoom + visible.minX(), rect.minY() / zoom + visible.minY(), rect.width() / zoom, rect.height() / zoom);
}

Rect CanvasDocumentController::hostedEditorFrame(const Rect& documentFrame, FloatingOverlayPresentationMode mode) const
{
    return convertDocumentRect(documentFrame, mode);
}

// A pinned surface already has its on-screen size, so the zoom plays no part and the backing scale
// decides, with 2 assumed until one is known. A canvas-scaled surface takes the scale of the live
// views instead.
double CanvasDocumentController::floatingOverlayContentsScale(FloatingOverlayPresentationMode mode) const
{
    if (mode == FloatingOverlayPresentationMode::canvasScaled)
        return desiredLiveViewScale();
    return clampedScale(m_backingScale.value_or(2.0));
}

// Offsets from the model's highest card index put the editor above the cards: with a maximum of 40
// an ordinary card's editor sits at 1040 and a group's title field at 2040.
double CanvasDocumentController::editorSurfaceZPosition(const CanvasCard& card) const
{
    const double maxZ = m_viewModel ? static_cast<double>(m_viewModel->maxZIndex) : 0;
    return maxZ + (card.card.isGroupNode() ? 2000 : 1000);
}

// MARK: The live editor

void CanvasDocumentController::applyEditorStyling(HostedEditorSurface& surface, const CanvasCard& card) const
{
    // The scale is chosen from surface.mode, so the caller has to set the mode before styling.
    surface.contentsScale = floatingOverlayContentsScale(surface.mode);
    surface.zPosition = editorSurfaceZPosition(card);
    surface.backgroundColor = editorLayerBackgroundColor(card);
    surface.cornerRadius = cardCornerRadius;
    surface.editShadow = shouldRenderEditShadow(card);
}

void CanvasDocumentController::showSnapshotLayer(const Uuid& id)
{
    // A card without a layer is left alone, and then no repaint is requested either.
    if (CardLayer* layer = m_layers.layers().layer(id)) {
        layer->hidden = false;
        needsDisplay.emit();
    }
}

// Creates the live editor or brings the existing one up to date, so it may be called repeatedly
// for the same card. The surface and its viewId survive such calls; only a change of card makes a
// new one. Groups go to ensureGroupEditor, which opens a title field instead.
void CanvasDocumentController::ensureEditor(const CanvasCard& card)
{
    if (!m_viewModel)
        return;
    if (card.card.isGroupNode()) {
        ensureGroupEditor(card);
        return;
    }
    const FloatingOverlayPresentationMode mode = editorPresentationMode(card);
    // An empty id means "whichever card it belongs to", so title fields and transition editors of
    // other cards go too before this editor appears.
    clearGroupTitleEditor(std::nullopt);
    removeDirectLiveSurface(card.id, false);
    clearTransitionEditor(std::nullopt);
    // Dropping the old card's surface here is what makes the check below see a missing editor and
    // hand out a fresh viewId.
    if (m_editorCardId != card.id)
        m_editor.reset();
    m_editorCardId = card.id;
    const Rect documentFrame = m_frames.frameForCard(card);
    m_editorScaleState.update(viewportScaledEditorDisplayScale(mode));
    const bool created = !m_editor;
    if (created) {
        m_editor = HostedEditorSurface { .cardId = card.id, .viewId = m_nextViewId++, .mode = mode };
        // Focus is requested from a posted task, after this call has finished setting up the
        // surface. By then the editor may have been closed or replaced, so the task compares the
        // viewId, not just the card. It holds m_self weakly and does nothing once the controller
        // is gone.
        m_executor.post([weak = std::weak_ptr(m_self), id = card.id, viewId = m_editor->viewId] {
            const auto self = weak.lock();
            if (self && (*self)->m_editor && (*self)->m_editor->viewId == viewId)
                (*self)->editorWantsFocus.emit(id);
        });
    }
    // These fields are written for an existing editor as well, because the zoom, the card's frame
    // or its look may have changed since the last call. The mode comes first, since the styling
    // reads it.
    m_editor->mode = mode;
    m_editor->documentFrame = documentFrame;
    m_editor->frame = hostedEditorFrame(documentFrame, mode);
    m_editor->displayScale = viewportScaledEditorDisplayScale(mode);
    applyEditorStyling(*m_editor, card);

    // Kinds drawn live keep their layer visible under the editor, without a border but with its
    // shadow plane brought in line with the current frame. For the other kinds the editor replaces
    // the picture, so the layer is hidden.
    if (isDrawnLiveKind(card.card.kind)) {
        if (CardLayer* layer = m_layers.layers().layer(card.id)) {
            layer->hidden = false;
            layer->borderWidth = 0;
            layer->borderColor.reset();
            syncCardsLayerShadowPlane(card, documentFrame, cardCornerRadius);
        }
    } else if (CardLayer* layer = m_layers.layers().layer(card.id)) {
        layer->borderWidth = 0;
        layer->borderColor.reset();
        // A layer that is already hidden and has no bitmap has nothing left to hide or release, so
        // it is not queued again.
        if (!layer->hidden || layer->contents)
            m_layers.hideForDeferredCleanup(card.id);
    }
    ensureCardToolbar(card);
    surfacesChanged();
}

// A group is edited through a title field and an outline while its own layer stays visible, so no
// hosted editor is created. m_editorCardId is still set, because handleEditorsInPass relies on it
// to notice that the editing has ended.
void CanvasDocumentController::ensureGroupEditor(const CanvasCard& card)
{
    clearTransitionEditor(std::nullopt);
    clearRichTextBackgroundPalette(std::nullopt);
    clearCardToolbar(std::nullopt);
    clearRichTextEditorSession(std::nullopt);
    removeDirectLiveSurface(card.id, false);
    // An edited group shows no slider control.
    clearGroupSliderControls(card.id);
    if (m_editorCardId != card.id)
        m_editor.reset();
    m_editorCardId = card.id;
    if (CardLayer* layer = m_layers.layers().layer(card.id)) {
        layer->hidden = false;
        layer->borderWidth = 0;
        layer->borderColor.reset();
        if (layer->contents)
            m_layers.untrackAppliedSnapshotSurface(card.id);
    }
    if (m_groupTitleEditor && m_groupTitleEditor->cardId != card.id) {
        m_groupTitleEditor.reset();
    }
    if (!m_groupTitleEditor)
        m_groupTitleEditor = GroupTitleEditorSurface { .cardId = card.id, .viewId = m_nextViewId++ };
    // A newly made title surface carries only its ids; this call gives it a frame, scale and z
    // position. It ignores a card that does not own the surface, so it has to come after the
    // creation above.
    updateActiveGroupTitleEditorGeometry(card);
    updateGroupEditOutline(card);
    surfacesChanged();
}

// The frame is in document coordinates and callers convert it. On a group narrower than the two
// insets the width stops at 1 instead of turning negative.
Rect CanvasDocumentController::groupTitleEditorFrame(const CanvasCard& card) const
{
    const Rect frame = m_frames.frameForCard(card);
    return Rect(frame.minX() + groupTitleInset, frame.minY() + groupTitleTop, std::max(frame.width() - 2 * groupTitleInset, 1.0),
        groupTitleHeight);
}

// Moves and rescales the open editor without restyling it: colours, z position and contents scale
// stay as they were. A card other than the edited one is ignored. The toolbar follows in the same
// step so that both stay aligned.
void CanvasDocumentController::updateActiveEditorGeometry(const CanvasCard& card)
{
    if (!m_editor || m_editor->cardId != card.id)
        return;
    const FloatingOverlayPresentationMode mode = editorPresentationMode(card);
    m_editorScaleState.update(viewportScaledEditorDisplayScale(mode));
    m_editor->mode = mode;
    m_editor->documentFrame = m_frames.frameForCard(card);
    m_editor->frame = hostedEditorFrame(m_editor->documentFrame, mode);
    m_editor->displayScale = viewportScaledEditorDisplayScale(mode);
    updateCardToolbarFrame(card);
    surfacesChanged();
}

void CanvasDocumentController::updateActiveGroupTitleEditorGeometry(const CanvasCard& card)
{
    if (!m_groupTitleEditor || m_groupTitleEditor->cardId != card.id)
        return;
    // The title's frame is worked out in document coordinates and converted afterwards, so its
    // insets grow with the zoom just as the group does.
    m_groupTitleEditor->frame = hostedEditorFrame(groupTitleEditorFrame(card), FloatingOverlayPresentationMode::viewportPinned);
    m_groupTitleEditor->contentsScale = floatingOverlayContentsScale(FloatingOverlayPresentationMode::viewportPinned);
    m_groupTitleEditor->zPosition = editorSurfaceZPosition(card);
    updateGroupEditOutline(card);
    surfacesChanged();
}

void CanvasDocumentController::updateGroupEditOutline(const CanvasCard& card)
{
    if (!m_groupTitleEditor || m_groupTitleEditor->cardId != card.id)
        return;
    // The outline stays in document coordinates, unlike the title field, and is refreshed by a
    // repaint rather than through surfacesChanged.
    m_groupEditOutline = m_frames.frameForCard(card);
    needsDisplay.emit();
}

// Uses the mode stored when the editor was open rather than asking the card again, so the leftover
// surface stays in the coordinate space it was shown in.
void CanvasDocumentController::updateTransitionEditorGeometry(const CanvasCard& card)
{
    if (!m_transitionEditor || m_transitionEditor->cardId != card.id)
        return;
    m_transitionEditor->documentFrame = m_frames.frameForCard(card);
    m_transitionEditor->frame = hostedEditorFrame(m_transitionEditor->documentFrame, m_transitionEditor->mode);
    m_transitionEditor->displayScale = viewportScaledEditorDisplayScale(m_transitionEditor->mode);
    surfacesChanged();
}

// An empty id clears any title editor, while a given id clears only that card's, which protects an
// editor opened since for another card. The outline is dropped even when no title field exists, so
// it cannot be left behind alone.
void CanvasDocumentController::clearGroupTitleEditor(const std::optional<Uuid>& ifMatches)
{
    if (!m_groupTitleEditor) {
        m_groupEditOutline.reset();
        return;
    }
    if (ifMatches && *ifMatches != m_groupTitleEditor->cardId)
        return;
    m_groupTitleEditor.reset();
    m_groupEditOutline.reset();
    surfacesChanged();
    needsDisplay.emit();
}

// Follows the same matching rule: the late refresh of one card passes its id and so cannot take
// down the transition editor of another.
void CanvasDocumentController::clearTransitionEditor(const std::optional<Uuid>& ifMatches)
{
    if (!m_transitionEditor)
        return;
    if (ifMatches && *ifMatches != m_transitionEditor->cardId)
        return;
    m_transitionEditor.reset();
    surfacesChanged();
}

// Pinned frames depend on the scroll position and zoom, so they go stale when the viewport moves
// even though no card has changed. Canvas-scaled surfaces are skipped because their frames are in
// document coordinates.
void CanvasDocumentController::updateViewportPinnedEditorFramesIfNeeded()
{
    if (!m_viewModel)
        return;
    // Returns a copy of the card, or nothing when the model no longer has the id; in that case the
    // surface keeps its last frame.
    const auto cardWithId = [&](const Uuid& id) -> std::optional<CanvasCard> {
        const auto index = m_viewModel->cardIndex(id);
        return index ? std::optional(*m_viewModel->cards()[*index]) : std::nullopt;
    };
    if (m_editorCardId) {
        const auto card = cardWithId(*m_editorCardId);
        if (card && editorPresentationMode(*card) == FloatingOverlayPresentationMode::viewportPinned) {
            // m_editorCardId can be set without m_editor, as it is after ensureGroupEditor, and
            // then only a toolbar could need moving.
            if (m_editor)
                updateActiveEditorGeometry(*card);
            else
                updateCardToolbarFrame(*card);
        }
    }
    if (m_groupTitleEditor) {
        if (const auto card = cardWithId(m_groupTitleEditor->cardId))
            updateActiveGroupTitleEditorGeometry(*card);
    }
    if (m_transitionEditor && m_transitionEditor->mode == FloatingOverlayPresentationMode::viewportPinned) {
        if (const auto card = cardWithId(m_transitionEditor->cardId))
            updateTransitionEditorGeometry(*card);
    }
}

bool CanvasDocumentController::editorAcceptsHits() const
{
    if (!m_viewModel || !m_editor)
        return false;
    // The editor can outlive the model's editable id until the next pass tears it down, so both
    // must agree before it takes input. A link card whose image is selected also lets hits
    // through.
    const Uuid& id = m_editor->cardId;
    if (m_viewModel->editableCardId.get() != id)
        return false;
    const auto index = m_viewModel->cardIndex(id);
    if (!index)
        return false;
    const CanvasCard& card = *m_viewModel->cards()[*index];
    return !(card.card.kind == CardKind::link && m_viewModel->selectedImageCardId.get() == id);
}

bool CanvasDocumentController::groupTitleEditorAcceptsHits() const
{
    // With no editable card the optional compares unequal to the id, so the field takes no hits.
    return m_viewModel && m_groupTitleEditor && m_viewModel->editableCardId.get() == m_groupTitleEditor->cardId;
}

bool CanvasDocumentController::cardToolbarAcceptsHits() const
{
    return m_viewModel && m_cardToolbar && m_viewModel->editableCardId.get() == m_cardToolbar->cardId;
}

// Returns areas in document coordinates: the card first, then its toolbar and its palette if
// shown. Those two are stored in viewport points and are converted back. Kinds other than rich
// text, html and browser give an empty list, even those that have a toolbar.
std::vector<Rect> CanvasDocumentController::activeRichTextEditingFrames() const
{
    if (!m_viewModel)
        return {};
    const auto editable = m_viewModel->editableCardId.get();
    if (!editable)
        return {};
    const auto index = m_viewModel->cardIndex(*editable);
    if (!index)
        return {};
    const CanvasCard& card = *m_viewModel->cards()[*index];
    const CardKind kind = card.card.kind;
    if (kind != CardKind::richText && kind != CardKind::html && kind != CardKind::browser)
        return {};
    std::vector<Rect> frames { m_frames.frameForCard(card) };
    if (m_cardToolbar && m_cardToolbar->cardId == card.id)
        frames.push_back(convertOverlayRectToDocument(m_cardToolbar->frame, FloatingOverlayPresentationMode::viewportPinned));
    if (m_richTextBackgroundPalette && m_richTextBackgroundPalette->cardId == card.id && !m_richTextBackgroundPalette->hidden)
        frames.push_back(convertOverlayRectToDocument(m_richTextBackgroundPalette->frame, FloatingOverlayPresentationMode::viewportPinned));
    return frames;
}

// MARK: Rich-text session

uint64_t CanvasDocumentController::sharedRichTextEditorSession(const Uuid& cardId)
{
    // One session exists at a time. Asking again for the same card returns the same number; asking
    // for another card replaces it with a new one from the counter that also numbers the views.
    if (!m_richTextSession || m_richTextSession->first != cardId)
        m_richTextSession = std::pair { cardId, m_nextViewId++ };
    return m_richTextSession->second;
}

std::shared_ptr<MarkdownEditorController> CanvasDocumentController::sharedRichTextEditorController(const Uuid& cardId)
{
    // This has to be decided before the next call, which overwrites the stored card id and would
    // hide the fact that the card had changed.
    const bool isNew = !m_richTextSession || m_richTextSession->first != cardId || !m_richTextController;
    sharedRichTextEditorSession(cardId);
    if (isNew)
        m_richTextController = std::make_shared<MarkdownEditorController>(m_executor);
    return m_richTextController;
}

void CanvasDocumentController::clearRichTextEditorSession(const std::optional<Uuid>& ifMatches)
{
    // Session and controller are dropped together, so the next request for the card starts with a
    // new number and a new controller.
    if (m_richTextSession && (!ifMatches || *ifMatches == m_richTextSession->first)) {
        m_richTextSession.reset();
        m_richTextController.reset();
    }
}

// MARK: Teardown and the post-edit snapshot

void CanvasDocumentController::removeEditorAndSnapshotRefresh(const Uuid& id)
{
    // The id stays in this set until endSnapshotRefreshAfterEditorTeardown removes it, which each
    // outcome of the refresh reaches once it completes.
    m_pendingPostEditSnapshotIds.insert(id);
    m_layers.hideForDeferredCleanup(id);
    invalidateSnapshot(id);
    if (m_editorCardId == id) {
        clearTransitionEditor(std::nullopt);
        clearGroupTitleEditor(id);
        clearCardToolbar(id);
        clearRichTextEditorSession(id);
        // The outgoing editor is copied before it is reset and stays on screen while the new
        // picture is prepared. If only a group's title field was open, m_editor is empty and no
        // transition editor results.
        m_transitionEditor = m_editor;
        m_editor.reset();
        m_editorCardId.reset();
        surfacesChanged();
    }
    const auto weak = std::weak_ptr(m_self);
    // The first refresh runs as a separate task after this teardown has returned, and the delayed
    // one below repeats it. Both hold the controller weakly.
    m_executor.post([weak, id] {
        if (const auto self = weak.lock())
            (*self)->refreshSnapshotAfterEditorTeardown(id);
    });
    m_postEditRefreshTimers[id] = m_executor.postDelayed(postEditSecondRefreshDelay, [weak, id] {
        const auto self = weak.lock();
        if (!self)
            return;
        CanvasDocumentController& view = **self;
        view.m_postEditRefreshTimers.erase(id);
        // If the card has been opened for editing again during the delay, the second refresh is
        // skipped, since it would work against the new editor.
        if (view.m_viewModel && view.m_viewModel->editableCardId.get() != id)
            view.refreshSnapshotAfterEditorTeardown(id);
    });
}

void CanvasDocumentController::refreshSnapshotAfterEditorTeardown(const Uuid& id)
{
    // Giving up reports a failed render, which sends it through the failure branch: any old layer
    // is shown and the refresh is still closed. The signature of 0 is not read on that path.
    const auto giveUp = [&] { finishSnapshotRefreshAfterEditorTeardown(id, 0, false); };
    if (!m_viewModel) {
        giveUp();
        return;
    }
    const CanvasCard* shown = visibleCard(id);
    if (!shown) {
        giveUp();
        return;
    }
    // A copy is taken so that the steps below do not depend on the pointer staying valid while
    // surfaces and layers are reworked.
    const CanvasCard card = *shown;
    invalidateSnapshot(id);
    // These kinds have no picture to wait for: the live surface is put back first and the
    // transition editor can then go at once.
    if (isDrawnLiveKind(card.card.kind)) {
        ensureDirectLiveSurface(card, std::nullopt, std::nullopt);
        endSnapshotRefreshAfterEditorTeardown(id);
        return;
    }
    // An edit longer than the hidden-layer clean-up leaves the card without a layer: it
    // gets one now, so the fresh picture is on it before the transition editor goes.
    if (!m_layers.layers().layer(id))
        updateLayerAppearance(card, m_viewModel->selectedCardIds().contains(id), std::nullopt);
    // The signature is taken from the card as it is handed to the painter and travels with the
    // callback, so the height update is tied to the state that was painted.
    const int64_t cardSignature = signature(card);
    // A long note's picture is painted on a worker: the transition editor stays on screen
    // until it arrives.
    m_layers.renderImmediately(card, cardSignature, std::numeric_limits<int64_t>::max(),
        [weak = std::weak_ptr(m_self), id, cardSignature](bool applied) {
            if (const auto self = weak.lock())
                (*self)->finishSnapshotRefreshAfterEditorTeardown(id, cardSignature, applied);
        });
}

void CanvasDocumentController::endSnapshotRefreshAfterEditorTeardown(const Uuid& id)
{
    // The order matters: the id leaves the pending set first, so the viewport update no longer
    // finds the card waiting, and the transition editor goes last so that it covers the card until
    // the update is done.
    m_pendingPostEditSnapshotIds.erase(id);
    onViewportChanged();
    clearTransitionEditor(id);
}

void CanvasDocumentController::finishSnapshotRefreshAfterEditorTeardown(const Uuid& id, int64_t cardSignature, bool applied)
{
    const CardLayer* layer = m_layers.layers().layer(id);
    // On failure, or when the layer or its bitmap has gone by the time the result arrives, an
    // existing layer is shown with what it has, and its snapshot is invalidated so that it does
    // not pass for current.
    if (!m_viewModel || !applied || !layer || !layer->contents) {
        if (m_layers.layers().layer(id)) {
            showSnapshotLayer(id);
            invalidateSnapshot(id);
        }
        endSnapshotRefreshAfterEditorTeardown(id);
        return;
    }
    const Size rendered = layer->contents->pointSize();
    invalidateHeightSignature(id);
    const auto result = updateCardHeightIfNeeded(id, rendered.height, rendered.width, cardSignature, true);
    const CanvasCard* shown = visibleCard(id);
    // Prefers the card returned by the height update, then the one now visible. If neither exists
    // the layer's frame and visibility are left untouched.
    const std::optional<CanvasCard> updated = result ? std::optional(result->card) : shown ? std::optional(*shown) : std::nullopt;
    // The layer is looked up again because the height update ran since the first lookup. Its frame
    // is taken from the updated card, so the new picture appears at the new height.
    if (CardLayer* shownLayer = m_layers.layers().layer(id); shownLayer && updated) {
        shownLayer->frame = m_frames.frameForCard(*updated);
        shownLayer->hidden = false;
    }
    needsDisplay.emit();
    endSnapshotRefreshAfterEditorTeardown(id);
}

// MARK: Loading placeholders

void CanvasDocumentController::ensureLoadingView(const CanvasCard& card)
{
    // The card's own layer is hidden while the placeholder stands in for it.
    if (m_layers.layers().layer(card.id))
        m_layers.hideForDeferredCleanup(card.id);
    const Rect frame = m_frames.frameForCard(card);
    const auto [entry, inserted] = m_loadingViews.try_emplace(card.id, frame);
    // A placeholder whose frame has not changed sends no notification, so repeated calls are
    // cheap.
    if (inserted || entry->second != frame) {
        entry->second = frame;
        surfacesChanged();
    }
}

void CanvasDocumentController::removeLoadingView(const Uuid& id, bool unhideLayer)
{
    // Only a card that had a placeholder has its layer shown again: other layers keep the
    // visibility their appearance gave them (hidden while they have no bitmap).
    if (m_loadingViews.erase(id) == 0)
        return;
    surfacesChanged();
    // The layer of the card being edited keeps the visibility that its editor setup chose.
    if (!unhideLayer || m_editorCardId == id)
        return;
    showSnapshotLayer(id);
}

// MARK: The card toolbar

bool CanvasDocumentController::hasCardToolbar(CardKind kind)
{
    return kind == CardKind::richText || kind == CardKind::table || kind == CardKind::image || kind == CardKind::html;
}

Size CanvasDocumentController::measuredCardToolbarSize(std::optional<Size> fittingSize) const
{
    // The widest the toolbar may be: an 800 point viewport leaves 784, and a very narrow one still
    // leaves 1. A toolbar not yet measured takes this whole width at the minimum height.
    const double budget = std::max(floatingOverlayBounds(FloatingOverlayPresentationMode::viewportPinned).width() - 16, 1.0);
    if (!fittingSize)
        return { budget, toolbarMinimumHeight };
    // A zero, negative or non-finite measurement counts as missing, separately for width and
    // height. The width is capped by the budget, so 900 becomes 784 in an 800 point viewport,
    // while the height has only a lower limit.
    const double width = std::isfinite(fittingSize->width) && fittingSize->width > 0 ? fittingSize->width : budget;
    const double height = std::isfinite(fittingSize->height) && fittingSize->height > 0 ? std::max(fittingSize->height, toolbarMinimumHeight)
                                                                                         : toolbarMinimumHeight;
    return { std::min(width, budget), height };
}

Rect CanvasDocumentController::cardToolbarFrame(const Rect& cardFrame, std::optional<Size> toolbarSize) const
{
    constexpr auto mode = FloatingOverlayPresentationMode::viewportPinned;
    const Rect bounds = floatingOverlayBounds(mode);
    const Rect card = convertDocumentRect(cardFrame, mode);
    const Rect visible = convertDocumentRect(m_scrollView ? m_scrollView->documentVisibleRect() : CanvasViewModel::canvasBounds(), mode);
    const Size size = toolbarSize ? *toolbarSize : measuredCardToolbarSize(m_cardToolbar ? m_cardToolbar->fittingSize : std::nullopt);
    const double x = card.midX() - size.width / 2;
    // The toolbar sits 20 points above the card unless that would leave the viewport. For a
    // toolbar 40 high, a card top at 200 gives 140; a card top at 50 would give -10, so the limit
    // of 20 below the visible top applies and the toolbar overlaps the card.
    const double y = std::max({ card.minY() - 20 - size.height, visible.minY() + 20, bounds.minY() + 8 });
    return Rect(x, y, size.width, size.height);
}

void CanvasDocumentController::ensureCardToolbar(const CanvasCard& card)
{
    // A kind without a toolbar also ends any toolbar and rich text session left from another card.
    if (!hasCardToolbar(card.card.kind)) {
        clearCardToolbar(std::nullopt);
        if (card.card.kind != CardKind::richText)
            clearRichTextEditorSession(std::nullopt);
        return;
    }
    // A change of card discards the old toolbar with its measured size, so the new one starts at
    // the full budget width until setCardToolbarFittingSize reports its own.
    if (!m_cardToolbar || m_cardToolbar->cardId != card.id) {
        clearCardToolbar(std::nullopt);
        m_cardToolbar = CardToolbarSurface { .cardId = card.id, .viewId = m_nextViewId++ };
    }
    m_cardToolbar->contentsScale = floatingOverlayContentsScale(FloatingOverlayPresentationMode::viewportPinned);
    m_cardToolbar->zPosition = FloatingOverlayZ::cardToolbar;
    m_cardToolbar->frame = cardToolbarFrame(m_frames.frameForCard(card), measuredCardToolbarSize(m_cardToolbar->fittingSize));
    // Raised on each call, even if the frame stays the same, so that a change in the card's
    // content still makes the surface differ from before.
    ++m_cardToolbar->contentGeneration;
    if (richTextBackgroundPaletteCardId() == card.id)
        ensureRichTextBackgroundPalette(card);
    surfacesChanged();
}

void CanvasDocumentController::clearCardToolbar(const std::optional<Uuid>& ifMatches)
{
    if (!m_cardToolbar || (ifMatches && *ifMatches != m_cardToolbar->cardId))
        return;
    // The palette goes first because its card id is read from the toolbar that is reset next.
    clearRichTextBackgroundPalette(m_cardToolbar->cardId);
    m_cardToolbar.reset();
    surfacesChanged();
}

void CanvasDocumentController::updateCardToolbarFrame(const CanvasCard& card)
{
    updateCardToolbarFrame(m_frames.frameForCard(card), card.id);
}

void CanvasDocumentController::updateCardToolbarFrame(const Rect& cardFrame, const Uuid& cardId)
{
    if (!m_cardToolbar || m_cardToolbar->cardId != cardId)
        return;
    const Rect frame = cardToolbarFrame(cardFrame, measuredCardToolbarSize(m_cardToolbar->fittingSize));
    if (frame != m_cardToolbar->frame) {
        m_cardToolbar->frame = frame;
        surfacesChanged();
    }
    // Done even when the toolbar has not moved, because the palette's frame is derived from the
    // card's frame as well.
    updateRichTextBackgroundPaletteFrame(cardFrame, cardId);
}

void CanvasDocumentController::updateCardToolbarFrameIfNeeded()
{
    if (!m_cardToolbar || !m_viewModel)
        return;
    const auto index = m_viewModel->cardIndex(m_cardToolbar->cardId);
    if (!index)
        return;
    const CanvasCard card = *m_viewModel->cards()[*index];
    updateCardToolbarFrame(card);
}

void CanvasDocumentController::setCardToolbarFittingSize(Size size)
{
    // Reporting the same size again ends here, so measuring after a layout does not set off
    // another layout.
    if (!m_cardToolbar || m_cardToolbar->fittingSize == size)
        return;
    m_cardToolbar->fittingSize = size;
    updateCardToolbarFrameIfNeeded();
}

// Collects the changes of all four surfaces and sends one notification at most, and none when
// every scale is already right.
void CanvasDocumentController::updateEditorContentsScale()
{
    bool changed = false;
    const auto assign = [&changed](double& field, double value) {
        if (field != value) {
            field = value;
            changed = true;
        }
    };
    // The card must still be in the model. cardIndex returns an optional, so a card at index 0
    // counts as found.
    if (m_editor && m_viewModel && m_viewModel->cardIndex(m_editor->cardId))
        assign(m_editor->contentsScale, floatingOverlayContentsScale(m_editor->mode));
    if (m_cardToolbar)
        assign(m_cardToolbar->contentsScale, floatingOverlayContentsScale(FloatingOverlayPresentationMode::viewportPinned));
    if (m_groupTitleEditor)
        assign(m_groupTitleEditor->contentsScale, floatingOverlayContentsScale(FloatingOverlayPresentationMode::viewportPinned));
    if (m_transitionEditor && m_viewModel && m_viewModel->cardIndex(m_transitionEditor->cardId))
        assign(m_transitionEditor->contentsScale, floatingOverlayContentsScale(m_transitionEditor->mode));
    if (changed)
        surfacesChanged();
}

// MARK: The pass's part

void CanvasDocumentController::handleEditorsInPass(const std::optional<Uuid>& editable)
{
    // Runs when editing moves to another card and also when it ends, as an empty editable id
    // differs from the stored one.
    if (m_editorCardId && editable != m_editorCardId)
        removeEditorAndSnapshotRefresh(*m_editorCardId);
    // The teardown above may just have kept the old editor for transition. Going from card A to
    // card B drops it at once; going from A to no card leaves it until A's snapshot refresh ends.
    if (editable)
        clearTransitionEditor(std::nullopt);
}

// MARK: Debug regions and the paste anchor

void CanvasDocumentController::updateDebugOverlay()
{
    if (!m_viewModel)
        return;
    // Switching the regions off discards them and repaints once; later calls find nothing stored
    // and do nothing.
    if (!m_viewModel->showInteractiveRegions) {
        if (m_debugRegions) {
            m_debugRegions.reset();
            needsDisplay.emit();
        }
        return;
    }
    std::vector<DebugRegion> regions;
    for (const auto& card : m_viewModel->visibleCards()) {
        const auto zones = m_viewModel->interactiveZoneRegistry.find(card->id);
        if (zones == m_viewModel->interactiveZoneRegistry.end() || zones->second.empty())
            continue;
        // The zone frames are stored unchanged beside the card's position, without adding it to
        // them.
        DebugRegion region { card->position, {} };
        for (const auto& zone : zones->second)
            region.rects.push_back(zone.frame);
        regions.push_back(std::move(region));
    }
    m_debugRegions = std::move(regions);
    needsDisplay.emit();
}

// Tries the last mouse point if it lies on the canvas, then the middle of the visible area, then
// the canvas centre. The fixed point at the end is reached only with neither a scroll view nor a
// model.
Point CanvasDocumentController::pasteAnchorPoint() const
{
    if (m_lastMousePoint && CanvasViewModel::canvasBounds().contains(*m_lastMousePoint))
        return *m_lastMousePoint;
    if (m_scrollView) {
        const Rect visible = m_scrollView->documentVisibleRect();
        return { visible.midX(), visible.midY() };
    }
    if (m_viewModel)
        return CanvasViewModel::canvasCenter;
    return { 10000, 10000 };
}

} // namespace tolvin::desktop
