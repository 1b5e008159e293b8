/*
 * Decides what the canvas shows for each card near the viewport and keeps the per-card state
 * behind it. Model changes come in through syncModelIfNeeded, viewport changes through
 * onViewportChanged; both lead to updateVisible, which lets go of cards that left and gives the
 * others an editor, a loading view, a live surface or a snapshot. Snapshot work is handed to
 * m_layers, which asks back through the callbacks of makeHost. Arriving images and chat previews
 * redraw one card without a pass. Work posted to the executor holds a weak handle to m_self and
 * does nothing once the controller is gone.
 */
#include "Render/View/CanvasDocumentController.hpp"

#include "Render/Media/VideoThumbnailStore.hpp"

#include "Model/Kit/CanvasNotifications.hpp"
#include "Model/ViewModels/BrowserCard/BrowserCardRuntimeRegistry.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Model/ViewModels/Scrolling/CanvasScrollModel.hpp"
#include "Render/Snapshot/SnapshotScale.hpp"
#include "Render/Snapshot/SnapshotSignature.hpp"

#include "Platform/NumberText.hpp"
#include "Platform/ProcessExit.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tolvin::desktop {

namespace {

// A margin divided by the zoom, which counts as at least 0.35 (also when it is NaN).
double scaledMargin(double margin, double zoom)
{
    // A margin of 100 becomes 50 document points at zoom 2 and about 286 at zoom 0.1, where the
    // floor keeps a far zoom-out from taking in ever more of the board. NaN needs its own test
    // because std::max with NaN as its first argument returns NaN.
    return margin / (std::isnan(zoom) ? 0.35 : std::max(zoom, 0.35));
}

} // namespace

// The initializers hand out callbacks that capture this while later members do not exist yet, so
// those callbacks may be stored but not run during construction. The image store is read here by
// makePainters and moved from in the body; swapping these would leave the painters without image
// sources.
CanvasDocumentController::CanvasDocumentController(CanvasDocumentServices services)
    : m_clock(services.clock)
    , m_executor(services.mainExecutor)
    , m_notificationCenter(services.notificationCenter)
    , m_layers(makeHost(), services.mainExecutor, services.memory, services.painters ? std::move(services.painters) : makePainters(services.images),
          services.paintWorker)
    , m_htmlCardCoordinator(services.htmlRuntimes ? std::make_unique<HTMLCardCanvasCoordinator>(*services.htmlRuntimes, services.notificationCenter) : nullptr)
    , m_htmlRuntimes(HTMLRuntimePort {
          .preload =
              [this](const CanvasCard& card, const std::filesystem::path& projectURL, Size) {
                  // The port exists even without HTML runtimes, so both of its callbacks test the
                  // coordinator.
                  if (m_htmlCardCoordinator)
                      m_htmlCardCoordinator->preloadRuntime(card, projectURL);
              },
          .remove =
              [this](const Uuid& id) {
                  if (m_htmlCardCoordinator)
                      m_htmlCardCoordinator->removeRuntime(id);
              },
      })
    , m_exportFlows(services.exportFlows)
    , m_self(std::make_shared<CanvasDocumentController*>(this))
{
    // Observers lock this handle when a notification arrives. It expires with the controller, so a
    // late notification finds nothing to act on.
    const auto weak = std::weak_ptr(m_self);
    if (services.images)
        m_imageDependencies = std::make_unique<SnapshotImageDependencies>(std::move(services.images), m_executor,
            [this](const Uuid& id) { refreshSnapshotForArrivedImage(id); });
    m_chatLivePreviewObserver = m_notificationCenter.addObserver(CanvasNotifications::chatCardLivePreviewChanged, nullptr,
        [weak](const Notification& note) {
            const auto self = weak.lock();
            const Uuid* chatId = note.userInfo.get<Uuid>(CanvasNotifications::Key::chatId);
            if (self && chatId)
                (*self)->redrawChatCard(*chatId);
        });
    setUpHeightObservers();
    m_fullscreenCardPresentationObserver = m_notificationCenter.addObserver(CanvasNotifications::fullscreenCardPresentationChanged, nullptr,
        [weak](const Notification& note) {
            const auto self = weak.lock();
            // Other boards post the same notification; only one whose object is this controller's
            // model counts.
            if (self && (*self)->m_viewModel && note.object == (*self)->m_viewModel)
                (*self)->onViewportChanged();
        });
    setUpCanvasObservers();
    // The background is drawn from the model's style each frame: a new style needs one.
    m_backgroundStyleObserver = m_notificationCenter.addObserver(CanvasNotifications::backgroundStyleChanged, nullptr,
        [weak](const Notification&) {
            if (const auto self = weak.lock())
                (*self)->needsDisplay.emit();
        });
}

CanvasDocumentController::~CanvasDocumentController()
{
    // Taken off first, while the members its observers might reach still exist.
    if (m_htmlCardCoordinator)
        m_htmlCardCoordinator->removeObservers();
    ProcessExit::release(m_frames);
}

SnapshotHost CanvasDocumentController::makeHost()
{
    // The callbacks capture this directly, since the layers that receive them are a member of this
    // controller. They look values up at each call, so a changed model, scroll view or backing
    // scale needs no new host.
    return SnapshotHost {
        .visibleCard = [this](const Uuid& id) { return visibleCard(id); },
        .frameForCard = [this](const CanvasCard& card) { return m_frames.frameForCard(card); },
        .visibleRegion = [this] { return currentSnapshotRenderRect(); },
        .screenRect = [this] { return grownVisibleRect(0); },
        .backingScale = [this] { return m_backingScale; },
        .detailScale = [this] { return m_scrollView ? snapshotDetailScale(m_scrollView->magnification()) : 1.0; },
        .isCaptureDeferred = [this] { return isSnapshotCaptureDeferredForZoom(); },
        .signature = [this](const CanvasCard& card) { return signature(card); },
        .layersChanged = [this] { needsDisplay.emit(); },
        .prepareImages =
            [this](const CanvasCard& card) {
                if (m_imageDependencies)
                    m_imageDependencies->prepareSnapshotImageDependencies(card);
            },
        .onScreenSurfacesEvicted = [this] { scheduleEvictionRecoveryPass(); },
        .isSurfaceSuppressed = [this](const CanvasCard& card) { return snapshotSurfaceSuppressionReason(card).has_value(); },
        .keepsHiddenLayer = [this](const Uuid& id) { return m_directLiveIds.contains(id); },
        .hiddenLayerRetired = [this](const Uuid& id) { forgetRetiredLayer(id); },
        // The picture's controls take the place of whatever the card reported before
        // (an editor's, laid out as the card was then).
        .zonesDrawn =
            [this](const Uuid& id, const InteractiveZoneList& zones) {
                if (!m_viewModel)
                    return;
                m_viewModel->clearInteractiveZones(id);
                for (const auto& zone : zones)
                    m_viewModel->registerInteractiveZone(id, zone.frame, zone.actionId);
            },
    };
}

void CanvasDocumentController::setViewModel(CanvasViewModel* viewModel)
{
    if (m_viewModel == viewModel)
        return;
    m_viewModel = viewModel;
    // Resetting the source and version forces the next lookup to rebuild. Otherwise a new model
    // could be taken for the old one and the map would keep pointers to the old model's cards.
    m_visibleCardsSource = nullptr;
    m_visibleCardsVersion = -1;
}

// Caches the visible cards by id until the list's address, the board version or the folder
// changes. The map holds plain pointers into the model's cards, so callers must look up again
// after a model change instead of keeping a pointer.
const CardIdMap<const CanvasCard*>& CanvasDocumentController::visibleCardsById() const
{
    if (!m_viewModel) {
        m_visibleCardsById.clear();
        m_signatures.clear();
        m_visibleCardsSource = nullptr;
        return m_visibleCardsById;
    }
    const CanvasCardList& cards = m_viewModel->visibleCards();
    const int64_t version = m_viewModel->cardsVersion();
    const auto folder = m_viewModel->currentFolderId.get();
    if (&cards != m_visibleCardsSource || version != m_visibleCardsVersion || folder != m_visibleCardsFolder) {
        m_visibleCardsById.clear();
        // Signatures are remembered for the very card objects in the map, so they go when the map
        // does.
        m_signatures.clear();
        m_visibleCardsById.reserve(cards.size());
        // A later card with the same id replaces an earlier one.
        for (const auto& card : cards)
            m_visibleCardsById.insert_or_assign(card->id, card.get());
        m_visibleCardsSource = &cards;
        m_visibleCardsVersion = version;
        m_visibleCardsFolder = folder;
    }
    return m_visibleCardsById;
}

// Returns null for a card that is on the board but outside the visible cards, as well as for an
// unknown id.
const CanvasCard* CanvasDocumentController::visibleCard(const Uuid& id) const
{
    const auto& cards = visibleCardsById();
    const auto found = cards.find(id);
    return found == cards.end() ? nullptr : found->second;
}

// Runs while m_layers is being built, before m_imageDependencies is set. The sources therefore
// test it when a painter asks, not here.
std::shared_ptr<const CardPainterRegistry> CanvasDocumentController::makePainters(const std::shared_ptr<SnapshotImageStore>& images)
{
    CardPainterSources sources;
    // The painters live in m_layers, which this controller owns.
    if (images) {
        sources.images = [this](const std::string& url) -> SharedSnapshotBitmap {
            return m_imageDependencies ? m_imageDependencies->linkCardImage(url) : nullptr;
        };
        sources.imageCardImages = [this](const std::string& url) -> SharedSnapshotBitmap {
            return m_imageDependencies ? m_imageDependencies->imageCardImage(url) : nullptr;
        };
    }
    sources.folderItemCount = [this](const Uuid& folderId) -> std::optional<int64_t> {
        if (!m_viewModel)
            return std::nullopt;
        return m_viewModel->childCount(folderId);
    };
    sources.chatLivePreview = [this](const Uuid& chatId) -> std::optional<ChatCardLivePreview> {
        return chatLivePreview ? chatLivePreview(chatId) : std::nullopt;
    };
    sources.isInSlideVisualGroup = [this](const Uuid& cardId) { return m_viewModel && m_viewModel->isCardInSlideVisualGroup(cardId); };
    sources.videoThumbnail = [this](const CardData& card) -> SharedSnapshotBitmap {
        // Prefers the thumbnail named by the card. One that has not arrived falls through to the
        // cached picture of the video itself, and without a video URL there is none.
        if (const auto thumbnail = card.videoThumbnailURL(); thumbnail && m_imageDependencies)
            if (auto picture = m_imageDependencies->linkCardImage(*thumbnail))
                return picture;
        const auto url = card.videoURL();
        return url ? VideoThumbnailStore::shared().cachedImage(*url) : nullptr;
    };
    return std::make_shared<CardPainterRegistry>(std::move(sources));
}

int64_t CanvasDocumentController::signature(const CanvasCard& card) const
{
    // Only the board's own copy is remembered (a caller's altered copy is hashed as it
    // is), and no chat card, whose picture also follows its chat.
    const bool remembered = card.card.kind != CardKind::chat && visibleCard(card.id) == &card;
    if (remembered) {
        if (const auto found = m_signatures.find(card.id); found != m_signatures.end())
            return found->second;
    }
    // The chat field stays at 0 here. A changed preview reaches the picture through
    // redrawChatCard, which invalidates the snapshot instead of relying on this value.
    SnapshotSignatureInputs inputs;
    if (m_viewModel && card.card.isFolderNode())
        inputs.folderChildCount = m_viewModel->childCount(card.id);
    const int64_t value = snapshotContentSignature(card, inputs);
    if (remembered)
        m_signatures.emplace(card.id, value);
    return value;
}

std::optional<Rect> CanvasDocumentController::frameForCard(const Uuid& id) const
{
    const CanvasCard* card = visibleCard(id);
    return card ? std::optional(m_frames.frameForCard(*card)) : std::nullopt;
}

std::optional<CardIdSet> CanvasDocumentController::cardIdsMeeting(const Rect& rect) const
{
    // An index that is behind the model gives no answer rather than a stale one. Callers must tell
    // this empty optional from an empty set, which means that no card meets the rectangle.
    if (!m_viewModel || !m_modelSync.isInStepWith(m_viewModel->cardsVersion(), m_viewModel->currentFolderId.get()))
        return std::nullopt;
    CardIdSet ids;
    m_frames.forEachCardIn(rect, [&](const Uuid& id, const Rect&) { ids.insert(id); });
    return ids;
}

void CanvasDocumentController::applyInteractionDraftFrames(const CardIdMap<Rect>& frames, const std::set<Uuid>& changed)
{
    // Installed before the loop, which re-indexes the changed cards and reads their frames back
    // for the layer, the live view and the slider controls. Ids that are not visible are passed
    // over.
    m_frames.setFrameOverrides(frames);
    for (const auto& id : changed) {
        const CanvasCard* card = visibleCard(id);
        if (!card)
            continue;
        m_frames.update(*card);
        const Rect frame = m_frames.frameForCard(*card);
        if (CardLayer* layer = m_layers.layers().layer(id))
            layer->frame = frame;
        // A live card's view moves with it (its shadow plane is the layer above).
        moveDirectLiveSurface(id, frame);
        updateGroupSliderControlsFrame(id, frame);
    }
    if (!changed.empty())
        needsDisplay.emit();
}

void CanvasDocumentController::setCardsOpacity(const std::set<Uuid>& ids, double opacity)
{
    for (const auto& id : ids)
        if (CardLayer* layer = m_layers.layers().layer(id))
            layer->opacity = opacity;
    needsDisplay.emit();
}

// MARK: Rectangles and scales

bool CanvasDocumentController::isZoomFlagSet() const
{
    return m_scrollView && m_scrollView->isZoomFlagSet();
}

// The scroll view's magnification counts first, as it is what the user sees; the model's zoom
// stands in until there is a scroll view.
double CanvasDocumentController::zoomForMargins() const
{
    if (m_scrollView)
        return m_scrollView->magnification();
    return m_viewModel ? m_viewModel->zoomLevel.get() : 1.0;
}

double CanvasDocumentController::currentPrefetchMargin() const
{
    // With no zoom to divide by, the margin is used as it is.
    if (!m_scrollView && !m_viewModel)
        return prefetchMargin;
    return scaledMargin(prefetchMargin, zoomForMargins());
}

// Without a scroll view there is no visible rectangle, so the whole canvas counts as near. The
// inset is negative and therefore grows the rectangle on all sides.
Rect CanvasDocumentController::grownVisibleRect(double margin) const
{
    if (!m_scrollView)
        return CanvasViewModel::canvasBounds();
    const double grown = scaledMargin(margin, m_scrollView->magnification());
    return m_scrollView->documentVisibleRect().insetBy(-grown, -grown);
}

Rect CanvasDocumentController::currentSnapshotLayerRetentionRect() const
{
    return grownVisibleRect(retentionMargin);
}

Rect CanvasDocumentController::currentSnapshotRenderRect() const
{
    return grownVisibleRect(renderMargin);
}

Rect CanvasDocumentController::currentDirectLiveSurfaceRect() const
{
    return grownVisibleRect(directLiveMargin);
}

bool CanvasDocumentController::isZoomInteractionActive() const
{
    // Stays true for a short while after the last zoom step, so that what hides during a zoom does
    // not flicker back between two steps.
    if (m_lastZoomInteraction && m_clock.now() - *m_lastZoomInteraction < zoomInteractionToolbarHideGrace)
        return true;
    return isZoomFlagSet();
}

bool CanvasDocumentController::isSnapshotCaptureDeferredForZoom() const
{
    // Captures wait for the later of two things: the deadline set by the last zoom step and the
    // end of the zoom flag.
    if (m_snapshotCaptureDeferredUntil && m_clock.now() < *m_snapshotCaptureDeferredUntil)
        return true;
    return isZoomFlagSet();
}

double CanvasDocumentController::desiredLiveViewScale() const
{
    const double backing = m_backingScale.value_or(2.0);
    const double magnification = m_scrollView ? m_scrollView->magnification() : 1.0;
    // A backing scale of 2 at magnification 0.25 would give 0.5 and is raised to 1; at
    // magnification 4 it would give 8 and is held at 5, which bounds the pixels of a live view.
    return std::clamp(backing * magnification, 1.0, 5.0);
}

double CanvasDocumentController::viewportScaledEditorDisplayScale(FloatingOverlayPresentationMode mode) const
{
    if (mode == FloatingOverlayPresentationMode::canvasScaled)
        return 1;
    double scale = 1;
    if (m_scrollView)
        scale = m_scrollView->magnification();
    else if (m_viewModel)
        scale = m_viewModel->zoomLevel.get();
    // Keeps a zero magnification from giving a scale of 0, by which a caller could not divide.
    return std::max(scale, 0.001);
}

// MARK: Interaction state

void CanvasDocumentController::setFrozen(bool frozen, bool cancelSnapshots)
{
    // While this is set, updateVisible recycles no card that leaves the area and
    // refreshVisibleSnapshotsAfterInteraction returns at once. Clearing it starts no pass; the
    // next one deals with the cards held back.
    m_frozen = frozen;
    if (frozen && cancelSnapshots)
        m_layers.cancelAll();
}

void CanvasDocumentController::deferSnapshotCaptureForZoom()
{
    const Clock::TimePoint until = m_clock.now() + snapshotCaptureDeferral;
    // The deadline is moved later or left alone, so a call cannot shorten a wait already granted.
    if (!m_snapshotCaptureDeferredUntil || *m_snapshotCaptureDeferredUntil < until)
        m_snapshotCaptureDeferredUntil = until;
    m_layers.cancelAll();
}

void CanvasDocumentController::finishSnapshotCaptureDeferralForZoom()
{
    m_snapshotCaptureDeferredUntil.reset();
}

void CanvasDocumentController::scheduleZoomSnapshotRefresh()
{
    // Queued renders were asked for at the old scale, and their bitmaps would not match the new
    // one.
    m_layers.cancelAll();
}

void CanvasDocumentController::noteZoomInteraction()
{
    m_lastZoomInteraction = m_clock.now();
    zoomInteractionVisibilityChanged.emit(true);
    scheduleZoomInteractionVisibilityRefresh();
}

void CanvasDocumentController::scheduleZoomInteractionVisibilityRefresh()
{
    m_zoomInteractionVisibilityWorkItem = m_executor.postDelayed(zoomInteractionToolbarHideGrace, [weak = std::weak_ptr(m_self)] {
        const auto self = weak.lock();
        if (!self)
            return;
        // Asked again when the timer fires, because zoom steps since then extend the grace period.
        // While a zoom is active another timer follows; otherwise the signal just emitted was the
        // last and the chain ends.
        const bool active = (*self)->isZoomInteractionActive();
        (*self)->zoomInteractionVisibilityChanged.emit(active);
        if (active)
            (*self)->scheduleZoomInteractionVisibilityRefresh();
    });
}

// MARK: Viewport and zoom

void CanvasDocumentController::cancelPendingViewportUpdate()
{
    // Clearing the flag alone is not enough. Say a pass was posted under generation 4, cancelled,
    // and a new one scheduled under 5: the flag is set again when the old callback runs, and only
    // the number tells it to do nothing.
    m_viewportUpdatePending = false;
    ++m_viewportUpdateGeneration;
}

void CanvasDocumentController::onViewportChanged()
{
    // This call does the work of a pass that may be waiting, so the waiting one is dropped.
    cancelPendingViewportUpdate();
    // Comes before the scroll view test, so a fullscreen card is kept up to date without one.
    updateFullscreenCardOverlay();
    if (!m_scrollView)
        return;
    zoomInteractionVisibilityChanged.emit(isZoomInteractionActive());
    updateViewportPinnedEditorFramesIfNeeded();
    updateCardToolbarFrameIfNeeded();
    const double margin = currentPrefetchMargin();
    // The editor and toolbar frames are already moved by now; the pass covers the visible
    // rectangle plus the prefetch margin, so cards are prepared shortly before they scroll in.
    updateVisible(m_scrollView->documentVisibleRect().insetBy(-margin, -margin));
}

// Requests made before the posted turn runs are folded into one pass.
void CanvasDocumentController::scheduleViewportChanged()
{
    if (m_viewportUpdatePending)
        return;
    m_viewportUpdatePending = true;
    m_executor.post([weak = std::weak_ptr(m_self), generation = m_viewportUpdateGeneration] {
        const auto self = weak.lock();
        if (!self || !(*self)->m_viewportUpdatePending || (*self)->m_viewportUpdateGeneration != generation)
            return;
        (*self)->m_viewportUpdatePending = false;
        (*self)->onViewportChanged();
    });
}

// Cards on screen lost their surfaces to the budget: one pass ensures their snapshots again
// (from the cache, or by a render) so they do not stay blank until the next scroll. That
// pass, and every eviction until a pass of another cause, schedules no other: when the
// cards on screen do not fit the budget together, each pass would evict one of them again
// and the passes would follow each other on every turn of the main loop.
void CanvasDocumentController::scheduleEvictionRecoveryPass()
{
    // Taking the flag means that a second eviction finds it false and schedules nothing, until
    // updateVisible sets it again in a pass of another cause.
    if (!std::exchange(m_evictionRecoveryArmed, false))
        return;
    // Tells the next updateVisible that it answers an eviction. If an ordinary pass comes first,
    // it uses this mark up, as it ensures the same snapshots.
    m_evictionRecoveryPending = true;
    scheduleViewportChanged();
}

void CanvasDocumentController::onZoomChanged()
{
    noteZoomInteraction();
    // This choice must come before the pass below, which asks whether captures are deferred: a
    // finished zoom clears the deadline so that its pass may render at once.
    if (isZoomFlagSet())
        deferSnapshotCaptureForZoom();
    else
        finishSnapshotCaptureDeferralForZoom();
    updateEditorContentsScale();
    if (isZoomFlagSet()) {
        // A step of a running zoom moves the picture only: no pass, no render; the
        // editors pinned to the viewport follow it.
        updateViewportPinnedEditorFramesIfNeeded();
        updateFullscreenCardOverlay();
        scheduleZoomSnapshotRefresh();
        needsDisplay.emit();
        return;
    }
    // The renders queued at the old scale go first, then the pass asks for the new ones
    // (in the other order the pass's own requests would be dropped with them).
    scheduleZoomSnapshotRefresh();
    onViewportChanged();
}

void CanvasDocumentController::refreshVisibleSnapshotsAfterInteraction(bool shouldInvalidate)
{
    // Returning early leaves even the invalidation undone while frozen.
    if (m_frozen)
        return;
    if (shouldInvalidate) {
        for (const auto& id : m_visibleIds)
            invalidateSnapshot(id);
    }
    onViewportChanged();
}

void CanvasDocumentController::invalidateSnapshot(const Uuid& id)
{
    m_layers.invalidate(id);
}

// An image a card's snapshot waits for arrived: render the card again if it is on screen
// (a card off screen picks the image up from the store at its next render).
void CanvasDocumentController::refreshSnapshotForArrivedImage(const Uuid& id)
{
    if (isSnapshotCaptureDeferredForZoom() || !m_viewModel || !m_visibleIds.contains(id))
        return;
    const CanvasCard* card = visibleCard(id);
    if (!card)
        return;
    // The pointer is good only until the model's cards change, so the calls below work on a copy.
    // Because signature() recognizes the board's card by address, the copy is hashed afresh and
    // its value is not stored.
    const CanvasCard copy = *card;
    invalidateSnapshot(id);
    // The picture with the image may measure differently: its size is taken in again.
    invalidateHeightSignature(id);
    updateLayerAppearance(copy, m_viewModel->selectedCardIds().contains(id), std::nullopt);
    m_layers.ensure(copy);
}

void CanvasDocumentController::prepareContent(const Rect& rect)
{
    // Does for a rectangle about to be shown what onViewportChanged does for the current one, but
    // moves no editors and leaves a posted pass waiting.
    const double margin = currentPrefetchMargin();
    updateVisible(rect.insetBy(-margin, -margin));
}

// MARK: Model sync

void CanvasDocumentController::removeCardState(const Uuid& id)
{
    // Reached for cards that left the board and for those that left the visible set. One that did
    // both comes here twice; the erasures then find nothing.
    m_settledCards.erase(id);
    m_visibleIds.erase(id);
    m_deferredRecycleIds.erase(id);
    removeDirectLiveSurface(id, false);
    // The resize view belongs to one card at a time, so it is cleared only when it is this card's.
    if (m_resizeLiveView && m_resizeLiveView->cardId == id)
        clearResizeLiveView();
    m_appearanceStates.erase(id);
    m_heightSignatureById.erase(id);
    if (m_imageDependencies)
        m_imageDependencies->forgetCard(id);
    removeLoadingView(id, false);
    clearTransitionEditor(id);
    clearCardToolbar(id);
    clearGroupTitleEditor(id);
    clearRichTextEditorSession(id);
    clearGroupSliderControls(id);
    // A browser card's page (and the web process behind it) lives as long as its runtime:
    // one the canvas no longer shows is retired, so its page goes with its last view.
    BrowserCardRuntimeRegistry::shared().removeRuntime(id);
}

void CanvasDocumentController::forgetRetiredLayer(const Uuid& id)
{
    // The layers call this when a hidden layer is finally given up. It drops less than
    // removeCardState does: live surface, loading view, toolbar, text editing sessions and the
    // browser runtime are left alone.
    m_appearanceStates.erase(id);
    m_heightSignatureById.erase(id);
    if (m_imageDependencies)
        m_imageDependencies->forgetCard(id);
    m_visibleIds.erase(id);
    m_deferredRecycleIds.erase(id);
    clearTransitionEditor(id);
    clearGroupSliderControls(id);
}

void CanvasDocumentController::syncModelIfNeeded()
{
    if (!m_viewModel)
        return;
    CanvasViewModel& model = *m_viewModel;
    // By the time this returns, the layers have let go of departed cards and the frame index is
    // rebuilt if needed. The controller's own records follow below, before any pass can read them.
    const ModelSyncOutcome outcome = m_modelSync.sync(
        { model.cardsVersion(), model.cards(), model.currentFolderId.get(), model.visibleCards(), model.selectedCardIds(), model.editableCardId.get(),
            model.selectedImageCardId.get() },
        m_frames, m_layers);
    for (const auto& id : outcome.removedIds)
        removeCardState(id);
    for (const auto& id : outcome.leftIds)
        removeCardState(id);
    // A folder switch releases every runtime; a change within the folder releases those of
    // removed cards and loads changed ones again.
    if (outcome.folderChanged)
        m_htmlRuntimes.reconcile({}, model);
    else if (outcome.versionChanged)
        m_htmlRuntimes.reconcile(m_htmlRuntimes.retainedIds(), model);
    // Set but not cleared here, so a request that is still waiting for a pass survives a later
    // sync that asks for none.
    if (outcome.forceImmediateSnapshotRender)
        m_forceImmediateSnapshotRender = true;
    // Layers that already exist get their new frames and stacking before the pass runs. That
    // includes layers kept outside the target area, which the pass does not visit.
    if (outcome.rebuiltIndex)
        reconcileVisibleRenderGeometry(model.visibleCards());
    if (outcome.needsViewportUpdate())
        onViewportChanged();
    needsDisplay.emit();
}

void CanvasDocumentController::reconcileVisibleRenderGeometry(const CanvasCardList& visibleCards)
{
    for (const auto& card : visibleCards) {
        syncGroupSliderControlsInPass(*card);
        CardLayer* layer = m_layers.layers().layer(card->id);
        if (!layer)
            continue;
        layer->frame = m_frames.frameForCard(*card);
        layer->zPosition = static_cast<double>(card->zIndex);
    }
}

// MARK: The visible-set pass

std::optional<SnapshotSurfaceSuppressionReason> CanvasDocumentController::snapshotSurfaceSuppressionReason(const CanvasCard& card) const
{
    // The order matters when several reasons hold: an edited card that is still loading reports
    // editable. Callers that ask only whether there is a reason are not affected.
    if (m_viewModel && m_viewModel->editableCardId.get() == card.id)
        return SnapshotSurfaceSuppressionReason::editable;
    if (m_resizeLiveView && m_resizeLiveView->cardId == card.id)
        return SnapshotSurfaceSuppressionReason::liveResize;
    if (card.card.isLoading())
        return SnapshotSurfaceSuppressionReason::loading;
    return std::nullopt;
}

// MARK: Appearance inputs

LayerAppearanceContext CanvasDocumentController::makeLayerAppearanceContext() const
{
    return { selectionOutlineColor(m_viewModel ? m_viewModel->currentSelectionDedicatedAgentAccentPreset() : std::nullopt) };
}

Rgba CanvasDocumentController::resolvedDelegatedTaskBorderColor(const Uuid& cardId) const
{
    return delegatedTaskBorderColor(m_viewModel ? m_viewModel->delegatedActionTaskAccentPreset(cardId) : std::nullopt);
}

Rgba CanvasDocumentController::resolvedGroupBackgroundColor(const CanvasCard& card, bool selected) const
{
    return tolvin::desktop::resolvedGroupBackgroundColor(card.card.groupColor().resolvedNSColor(), selected);
}

DirectLiveSurfaceBorder CanvasDocumentController::directLiveSurfaceBorder(CanvasCardState state, const Uuid& cardId,
    const std::optional<LayerAppearanceContext>& context) const
{
    std::optional<Rgba> taskBorder;
    if (m_viewModel && m_viewModel->hasInProgressDelegatedActionTask(cardId))
        taskBorder = resolvedDelegatedTaskBorderColor(cardId);
    // A pass hands in one context for all its cards, which spares working out the selection's
    // accent again for each.
    const Rgba outline = context ? context->selectionBorderColor : makeLayerAppearanceContext().selectionBorderColor;
    return tolvin::desktop::directLiveSurfaceBorder(state, taskBorder, outline);
}

void CanvasDocumentController::syncCardsLayerShadowPlane(const CanvasCard& card, const Rect& frame, double cornerRadius)
{
    CardLayer& layer = m_layers.layerFor(card.id);
    // The layer of a live card serves as its shadow plane. A bitmap still on it is untracked
    // first, so the ledger does not go on recording an applied snapshot for a card that no longer
    // shows one.
    if (layer.contents)
        m_layers.untrackAppliedSnapshotSurface(card.id);
    applyShadowPlane(layer, frame, cornerRadius, static_cast<double>(card.zIndex), shouldRenderCanvasShadow(card));
}

bool CanvasDocumentController::cardSupportsShadow(const CanvasCard& card) const
{
    return tolvin::desktop::cardSupportsShadow(card.card, imageHasTransparentBackground(card));
}

bool CanvasDocumentController::shouldRenderCanvasShadow(const CanvasCard& card) const
{
    const bool editable = m_viewModel && m_viewModel->editableCardId.get() == card.id;
    return tolvin::desktop::shouldRenderCanvasShadow(card.card, editable, imageHasTransparentBackground(card));
}

bool CanvasDocumentController::shouldRenderEditShadow(const CanvasCard& card) const
{
    const bool editable = m_viewModel && m_viewModel->editableCardId.get() == card.id;
    return tolvin::desktop::shouldRenderEditShadow(card.card, editable, imageHasTransparentBackground(card));
}

bool CanvasDocumentController::imageHasTransparentBackground(const CanvasCard& card) const
{
    // Without an image store nothing is known about the picture, and the card is treated as
    // opaque.
    if (card.card.kind != CardKind::image || !m_imageDependencies)
        return false;
    const auto url = card.card.imageURL();
    return url && m_imageDependencies->hasTransparentBackground(*url);
}

Rgba CanvasDocumentController::editorLayerBackgroundColor(const CanvasCard& card) const
{
    return tolvin::desktop::editorLayerBackgroundColor(card.card);
}

void CanvasDocumentController::updateLayerAppearance(const CanvasCard& card, bool selected, const std::optional<LayerAppearanceContext>& context)
{
    CardLayer& layer = m_layers.layerFor(card.id);
    LayerAppearanceInputs inputs;
    inputs.frame = m_frames.frameForCard(card);
    inputs.selected = selected;
    inputs.isEditable = m_viewModel && m_viewModel->editableCardId.get() == card.id;
    if (m_viewModel && m_viewModel->hasInProgressDelegatedActionTask(card.id))
        inputs.taskBorderColor = resolvedDelegatedTaskBorderColor(card.id);
    if (card.card.isGroupNode())
        inputs.groupColor = card.card.groupColor().resolvedNSColor();
    // A local picture is read on the spot, so the shadow knows whether it is a logo on a
    // transparent background; a remote one sets the appearance again when it arrives.
    if (card.card.kind == CardKind::image && m_imageDependencies)
        m_imageDependencies->prepareSnapshotImageDependencies(card);
    inputs.imageHasTransparentBackground = imageHasTransparentBackground(card);
    inputs.context = context ? *context : makeLayerAppearanceContext();
    const LayerAppearanceState state = layerAppearance(card, layer, inputs);
    // A redraw is asked for only when applying the state reports true, so a pass over unchanged
    // cards does not ask through here.
    if (applyLayerAppearance(layer, state))
        needsDisplay.emit();
    m_appearanceStates.insert_or_assign(card.id, state);
}

void CanvasDocumentController::recycle(const Uuid& id)
{
    // For a card that stays on the board but is no longer near the viewport. The browser runtime
    // and the text editing sessions are kept, unlike in removeCardState, so the card can come back
    // with them.
    m_settledCards.erase(id);
    removeLoadingView(id, true);
    clearGroupSliderControls(id);
    clearTransitionEditor(id);
    removeDirectLiveSurface(id, false);
    m_appearanceStates.erase(id);
    m_heightSignatureById.erase(id);
    if (m_imageDependencies)
        m_imageDependencies->forgetCard(id);
    m_layers.recycle(id);
}

bool CanvasDocumentController::isVisibleSetCurrent(const Rect& rect) const
{
    // True only if a pass has run, none is waiting, the last one saw a frame index in step with
    // the model and the present board version, and its rectangle covers the one asked about. A
    // caller may then rely on the visible set without another pass.
    return m_viewModel && m_visiblePassCount > 0 && !m_viewportUpdatePending && m_lastPass.framesInStep
        && m_lastPass.cardsVersion == m_viewModel->cardsVersion() && m_lastPass.rect.contains(rect);
}

// Works in stages that depend on each other: note the inputs, forget settled cards if those
// changed, find the cards in the rectangle, let go of the ones that left, then bring each
// remaining card up to date. Each card takes the first matching branch of the last loop, so the
// order of the branches is their priority.
void CanvasDocumentController::updateVisible(const Rect& targetRect)
{
    // Any pass brings back what an eviction blanked; only one of another cause re-arms.
    if (!std::exchange(m_evictionRecoveryPending, false))
        m_evictionRecoveryArmed = true;
    if (!m_viewModel)
        return;
    ++m_visiblePassCount;
    const CanvasViewModel& model = *m_viewModel;
    m_lastPass = { targetRect, model.cardsVersion(), m_modelSync.isInStepWith(model.cardsVersion(), model.currentFolderId.get()) };
    // A link card's local images count only inside the board's own folder.
    if (m_imageDependencies)
        m_imageDependencies->setProjectRoot(model.projectURL());
    const auto& cardsById = visibleCardsById();
    // Shared with renderImmediateSnapshotsIfNeeded at the end, so a card hashed in this pass keeps
    // one value throughout.
    CardIdMap<int64_t> signatures;
    signatures.reserve(cardsById.size());
    CardIdMap<int64_t> directLiveSignatures;
    const std::set<Uuid> selection = model.selectedCardIds();
    const LayerAppearanceContext context = makeLayerAppearanceContext();
    const std::optional<Uuid> editable = model.editableCardId.get();
    handleEditorsInPass(editable);

    // Everything outside a card that may change how it is shown. A settled card is skipped without
    // a look at these, so a new input of that kind must be added here or settled cards will miss
    // its changes.
    PassInputs inputs { model.cardsVersion(), model.currentFolderId.get(), m_frames.revision(), selection, context.selectionBorderColor, editable,
        model.fullscreenCardId.get(), m_resizeLiveView ? std::optional(m_resizeLiveView->cardId) : std::nullopt,
        m_scrollView ? m_scrollView->magnification() : 1.0, m_backingScale, m_frozen, m_isEditTransition, isSnapshotCaptureDeferredForZoom(),
        !model.delegatedActionTaskVisualStates.get().empty() };
    // One difference forgets every settled card; a selection change, for example, makes the whole
    // target area go through the full steps once.
    if (inputs != m_settledInputs) {
        m_settledCards.clear();
        m_settledInputs = std::move(inputs);
    }

    CardIdSet target;
    target.reserve(m_visibleIds.size());
    m_frames.forEachCardIn(targetRect, [&](const Uuid& id, const Rect&) { target.insert(id); });
    // Whether a card's bitmap is kept although it left the target area: its frame meets the
    // retention area and an applied bitmap of a snapshot card shows on its layer. Asked only
    // of the cards leaving or already deferred, not of every card in that wide area.
    const Rect retentionRect = currentSnapshotLayerRetentionRect();
    const auto isRetained = [&](const Uuid& id) {
        if (!m_frames.meets(id, retentionRect))
            return false;
        const auto found = cardsById.find(id);
        if (found == cardsById.end() || isDrawnLiveKind(found->second->card.kind) || snapshotSurfaceSuppressionReason(*found->second))
            return false;
        return m_layers.ledger().appliedKey(id).has_value();
    };

    // Cards that left the target area: kept while frozen or while their bitmap is still
    // near, recycled otherwise (the edited card keeps its layer).
    if (m_frozen) {
        // Nothing is recycled during a freeze: a card that leaves is noted as deferred, and one
        // that returns is taken off the list. The first pass after the freeze goes through what
        // remains.
        for (const auto& id : m_visibleIds) {
            if (!target.contains(id) && id != editable)
                m_deferredRecycleIds.insert(id);
        }
        for (const auto& id : target)
            m_deferredRecycleIds.erase(id);
    } else {
        // Collected first and recycled afterwards. The layers may call back into
        // forgetRetiredLayer, which erases from both sets walked here and would break a running
        // loop.
        CardIdSet recycleIds;
        for (const auto& id : m_visibleIds) {
            if (target.contains(id))
                continue;
            if (isRetained(id))
                m_deferredRecycleIds.insert(id);
            else
                recycleIds.insert(id);
        }
        // Cards deferred by earlier passes are checked again, since further scrolling may have
        // taken them out of the retention area or their bitmap may have been evicted.
        for (const auto& id : m_deferredRecycleIds) {
            if (!target.contains(id) && !isRetained(id))
                recycleIds.insert(id);
        }
        for (const auto& id : recycleIds) {
            if (id != editable)
                recycle(id);
        }
        for (const auto& id : recycleIds)
            m_deferredRecycleIds.erase(id);
        std::erase_if(m_deferredRecycleIds, [&](const Uuid& id) { return target.contains(id); });
    }
    // Becomes the set that the next pass compares with to find the cards that left.
    m_visibleIds = target;

    const Rect renderRect = currentSnapshotRenderRect();
    const Rect liveRect = currentDirectLiveSurfaceRect();
    const bool captureDeferred = isSnapshotCaptureDeferredForZoom();
    const std::optional<Uuid> fullscreen = model.fullscreenCardId.get();
    reconcileHTMLRuntimesInPass(target, liveRect);

    for (const auto& id : target) {
        const auto found = cardsById.find(id);
        if (found == cardsById.end())
            continue;
        const CanvasCard& card = *found->second;
        const bool selected = selection.contains(id);
        if (const auto settled = m_settledCards.find(id); settled != m_settledCards.end()) {
            // A settled card is skipped only if it is the same object, equally selected and still
            // carries the same bitmap. An evicted bitmap changes the applied key, so the card goes
            // through the full steps and gets its snapshot back.
            if (settled->second.card == &card && settled->second.selected == selected
                && m_layers.ledger().appliedKey(id) == settled->second.appliedKey)
                continue;
            m_settledCards.erase(settled);
        }
        syncGroupSliderControlsInPass(card);
        if (m_pendingPostEditSnapshotIds.contains(id)) {
            // Waits for its post-edit snapshot: left alone but for its placeholder.
            removeLoadingView(id, false);
            continue;
        }
        // Comes before the appearance update, so the layer of a card being resized is not touched
        // while its live view stands in for it.
        if (m_resizeLiveView && m_resizeLiveView->cardId == id) {
            ensureResizeLiveView(card);
            continue;
        }
        updateLayerAppearance(card, selected, context);
        if (editable == id) {
            // The editor takes the place of a live surface, so the surface goes first. No snapshot
            // is asked for while the card is edited.
            removeDirectLiveSurface(id, false);
            ensureEditor(card);
            removeLoadingView(id, true);
            continue;
        }
        if (card.card.isLoading()) {
            removeDirectLiveSurface(id, false);
            // Other loading cards get no placeholder view here; like links, they get no snapshot
            // until they have loaded.
            if (card.card.kind == CardKind::link)
                ensureLoadingView(card);
            continue;
        }
        removeLoadingView(id, true);
        // The overlay shows this card, so on the canvas it needs neither a live surface nor a
        // render.
        if (fullscreen == id) {
            removeDirectLiveSurface(id, true);
            continue;
        }
        const Rect frame = m_frames.frameForCard(card);
        if (isDrawnLiveKind(card.card.kind)) {
            // While frozen, a live surface that exists stays even if its card moved out of the
            // live area, so it is not torn down in the middle of an interaction; a new one is made
            // only inside the area.
            if ((m_frozen && m_directLiveIds.contains(id)) || frame.intersects(liveRect)) {
                ensureDirectLiveSurface(card, directLiveSignatures.try_emplace(id, directLiveSurfaceSignature(card)).first->second, context);
            } else {
                removeDirectLiveSurface(id, false);
                releaseHTMLRuntimeIfUnretained(id);
            }
            continue;
        }
        removeDirectLiveSurface(id, true);
        const int64_t cardSignature = signatures.try_emplace(id, signature(card)).first->second;
        const auto scale = m_layers.renderScale(card);
        const auto scaleKey = scale ? snapshotScaleKey(*scale) : std::nullopt;
        // The bitmap on the layer is current if both the content and the scale match. After a zoom
        // the signature is equal but the key differs, and the card goes on to be rendered at the
        // new scale. Without a scale key the test fails and the card is not settled.
        if (scaleKey && m_layers.ledger().appliedSignature(id) == cardSignature
            && m_layers.ledger().appliedKey(id) == snapshotCacheKey(cardSignature, *scaleKey)) {
            // Image cards look at their pictures' backgrounds and groups at their members,
            // which the pass inputs do not follow.
            if (card.card.kind != CardKind::image && !card.card.isGroupNode() && !m_pendingPostEditSnapshotIds.contains(id))
                m_settledCards.insert_or_assign(id, SettledCard { &card, selected, snapshotCacheKey(cardSignature, *scaleKey) });
            continue;
        }
        // The card is left unsettled, so a pass after the deferral reaches this point again and
        // can render it.
        if (captureDeferred)
            continue;
        // A card of the target area outside the render area has its layer prepared but is not
        // rendered yet.
        if (frame.intersects(renderRect))
            m_layers.ensure(card, cardSignature);
    }
    // Runs after the loop, when the appearance of the cards is set and their signatures are known.
    renderImmediateSnapshotsIfNeeded(target, signatures);
    updateDebugOverlay();
    needsDisplay.emit();
}

void CanvasDocumentController::renderImmediateSnapshotsIfNeeded(const CardIdSet& ids, CardIdMap<int64_t>& signatures)
{
    // The first pass that sees the request uses it up, including one that returns just below.
    if (!std::exchange(m_forceImmediateSnapshotRender, false))
        return;
    if (!m_viewModel || !m_scrollView || isSnapshotCaptureDeferredForZoom())
        return;
    // The bare visible rectangle, without a margin: rendering at once holds up the main thread and
    // is spent on what the user can see.
    const Rect visible = m_scrollView->documentVisibleRect();
    const auto& cardsById = visibleCardsById();
    int64_t used = 0;
    for (const auto& id : ids) {
        const auto found = cardsById.find(id);
        if (found == cardsById.end())
            continue;
        const CanvasCard& card = *found->second;
        if (snapshotSurfaceSuppressionReason(card) || !m_frames.frameForCard(card).intersects(visible))
            continue;
        if (isDrawnLiveKind(card.card.kind)) {
            ensureDirectLiveSurface(card, std::nullopt, std::nullopt);
            continue;
        }
        const int64_t cardSignature = signatures.try_emplace(id, signature(card)).first->second;
        // The calls share one budget. What a render reports as used is taken off what the next one
        // is offered, so the cards early in the set's order are served first.
        used += m_layers.renderImmediately(card, cardSignature, immediateRenderBudget - used);
    }
}

// MARK: Drawing

std::vector<CanvasDocumentController::DrawnLayer> CanvasDocumentController::drawnLayers(const Rect& rect) const
{
    std::vector<DrawnLayer> drawn;
    std::optional<LayerAppearanceContext> context;
    for (const auto& [id, layer] : m_layers.layers().layersById()) {
        const bool live = m_directLiveIds.contains(id);
        // A live card counts even if its layer is hidden, because its view is drawn in the layer's
        // place.
        if (!layer->attached || (layer->hidden && !live) || !layer->frame.intersects(rect))
            continue;
        DirectLiveSurfaceBorder border;
        if (live && m_viewModel) {
            // Made when the first live card turns up and reused after that; a board without one
            // does not need it.
            if (!context)
                context = makeLayerAppearanceContext();
            border = directLiveSurfaceBorder(m_viewModel->state(id), id, context);
        }
        drawn.push_back({ id, layer.get(), live, border });
    }
    // Cards of equal z are drawn in the board's order, the later on top, as a click finds
    // them (CanvasViewModel::cardAt).
    std::vector<std::pair<size_t, DrawnLayer>> ordered;
    ordered.reserve(drawn.size());
    // A layer whose card the model does not know sorts as index 0, and without a model all do, so
    // the order then rests on z and name.
    for (const DrawnLayer& each : drawn)
        ordered.emplace_back(m_viewModel ? m_viewModel->cardIndex(each.id).value_or(0) : 0, each);
    std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
        const CardLayer& lhs = *a.second.layer;
        const CardLayer& rhs = *b.second.layer;
        if (lhs.zPosition != rhs.zPosition)
            return lhs.zPosition < rhs.zPosition;
        // The name settles what z and board order leave equal, so the result does not depend on
        // the map's order.
        return a.first != b.first ? a.first < b.first : lhs.name < rhs.name;
    });
    for (size_t index = 0; index < ordered.size(); ++index)
        drawn[index] = ordered[index].second;
    return drawn;
}

size_t CanvasDocumentController::layersMeeting(const Rect& rect) const
{
    return std::ranges::count_if(m_layers.layers().layersById(), [&](const auto& entry) {
        // Counts hidden layers too, unlike drawnLayers.
        return entry.second->attached && entry.second->frame.intersects(rect);
    });
}

std::string CanvasDocumentController::layerDump() const
{
    std::vector<std::pair<std::string, std::string>> lines;
    for (const auto& [id, layer] : m_layers.layers().layersById()) {
        if (!layer->attached)
            continue;
        const Rect& frame = layer->frame;
        // One line reads, for example, "name frame=10,20,300,200 z=3 hidden=0 bitmap=600x400", the
        // bitmap in pixels and the frame in document points.
        std::string line = layer->name + " frame=" + NumberText::shortestText(frame.minX()) + "," + NumberText::shortestText(frame.minY()) + ","
            + NumberText::shortestText(frame.width()) + "," + NumberText::shortestText(frame.height()) + " z=" + NumberText::shortestText(layer->zPosition)
            + " hidden=" + (layer->hidden ? "1" : "0");
        if (layer->contents)
            line += " bitmap=" + std::to_string(layer->contents->pixelWidth()) + "x" + std::to_string(layer->contents->pixelHeight());
        if (m_directLiveIds.contains(id))
            line += " live";
        lines.emplace_back(layer->name, std::move(line));
    }
    // Sorted so that two dumps of the same state are equal whatever the map's order.
    std::sort(lines.begin(), lines.end());
    std::string dump;
    for (const auto& [name, line] : lines)
        dump += line + "\n";
    return dump;
}

void CanvasDocumentController::redrawChatCard(const Uuid& chatId)
{
    if (!m_viewModel)
        return;
    const CanvasCard* card = visibleCard(chatId);
    if (!card)
        return;
    // The preview's signature is recorded before the redraw, so redrawChangedChatCards does not
    // pick the same preview again. A chat without a preview is recorded as 0.
    if (chatLivePreview) {
        const auto preview = chatLivePreview(chatId);
        m_drawnChatPreviewSignatures.insert_or_assign(chatId, preview ? preview->signature() : 0);
    }
    invalidateSnapshot(chatId);
    // An edited chat shows its editor, so it is invalidated but not rendered; the render comes
    // when a pass finds it no longer edited.
    if (m_viewModel->editableCardId.get() == chatId)
        return;
    // Copied for the same reason as in refreshSnapshotForArrivedImage: the calls below may outlast
    // the pointer.
    const CanvasCard copy = *card;
    updateLayerAppearance(copy, m_viewModel->selectedCardIds().contains(chatId), std::nullopt);
    m_layers.ensure(copy);
}

void CanvasDocumentController::chatLivePreviewsMayHaveChanged()
{
    // A burst of stream events is one pass.
    if (std::exchange(m_isChatPreviewRefreshPending, true))
        return;
    // The flag is cleared before the redraw, so a change that arrives during it posts another turn
    // instead of being lost.
    m_executor.post([weak = std::weak_ptr(m_self)] {
        if (const auto self = weak.lock()) {
            (*self)->m_isChatPreviewRefreshPending = false;
            (*self)->redrawChangedChatCards();
        }
    });
}

void CanvasDocumentController::redrawChangedChatCards()
{
    if (!m_viewModel || !chatLivePreview)
        return;
    // Gathered first, because redrawChatCard looks cards up again and that can rebuild the map
    // this loop walks.
    std::vector<Uuid> changed;
    for (const auto& [id, card] : visibleCardsById()) {
        if (card->card.kind != CardKind::chat)
            continue;
        const auto preview = chatLivePreview(id);
        const int64_t signature = preview ? preview->signature() : 0;
        const auto drawn = m_drawnChatPreviewSignatures.find(id);
        // A chat not recorded yet counts as drawn with 0: with no preview it is left alone, and
        // with a preview of signature 42 it is redrawn. A recorded 42 that is now 0 is redrawn
        // too, which removes the old preview from the picture.
        if (drawn == m_drawnChatPreviewSignatures.end() ? signature != 0 : drawn->second != signature)
            changed.push_back(id);
    }
    for (const auto& id : changed)
        redrawChatCard(id);
}

} // namespace tolvin::desktop
