// The live views of the document view: direct live surfaces, the runtimes of HTML cards
// behind them, the live-resize view, and the observers that refresh live cards or hand
// export requests on.
#include "Render/View/CanvasDocumentController.hpp"

#include "Model/Kit/CanvasNotifications.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Platform/Log.hpp"
#include "Render/Snapshot/SnapshotScale.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tolvin::desktop {

namespace {

const Logger& logger()
{
    // Built on the first call and then shared; the language makes this first construction safe
    // across threads.
    static const Logger log { "com.tolvin.desktop", "Canvas" };
    return log;
}

// Assigns only a value that differs and counts each real assignment. ensureDirectLiveSurface
// compares that count before and after to decide whether listeners need to hear of a change.
template<typename T>
void write(T& field, const T& value, uint64_t& writes)
{
    if (field == value)
        return;
    field = value;
    ++writes;
}

} // namespace

// MARK: Direct live surfaces

int64_t CanvasDocumentController::directLiveSurfaceSignature(const CanvasCard& card) const
{
    // Stays 0 for cards that are not chats and for chats without a live preview, so only a running
    // preview adds to the signature.
    int64_t chatSignature = 0;
    if (card.card.kind == CardKind::chat && chatLivePreview) {
        if (const auto preview = chatLivePreview(card.id))
            chatSignature = preview->signature();
    }
    // The full qualification selects the free function; the bare name would find this member
    // instead.
    return tolvin::desktop::directLiveSurfaceSignature(card, chatSignature);
}

// Creates the card's live surface or brings the existing one up to date. Two counters record what
// happened: propertyWrites grows with each changed placement or style value, and rootGeneration
// grows when the signature shows that the content differs.
void CanvasDocumentController::ensureDirectLiveSurface(const CanvasCard& card, std::optional<int64_t> signature,
    const std::optional<LayerAppearanceContext>& context)
{
    if (!m_viewModel)
        return;
    // Noted on each call, even when nothing on the surface changes, so the runtime counts as in
    // use.
    if (card.card.kind == CardKind::html)
        m_htmlRuntimes.noteAccess(card.id);
    const Rect frame = m_frames.frameForCard(card);
    const int64_t rootSignature = signature ? *signature : directLiveSurfaceSignature(card);
    const DirectLiveSurfaceBorder border = directLiveSurfaceBorder(m_viewModel->state(card.id), card.id, context);
    const auto [found, created] = m_directLiveSurfaces.try_emplace(card.id);
    DirectLiveSurface& surface = found->second;
    // Copied before the first write, so the comparison at the end sees everything this call
    // changed.
    const DirectLiveSurface before = surface;
    // The signature is stored here together with generation 1, so a new surface is not counted as
    // changed content further down.
    if (created) {
        surface.cardId = card.id;
        surface.kind = card.card.kind;
        surface.rootGeneration = 1;
        surface.signature = rootSignature;
        m_directLiveIds.insert(card.id);
    }
    write(surface.frame, frame, surface.propertyWrites);
    write(surface.contentsScale, desiredLiveViewScale(), surface.propertyWrites);
    write(surface.zPosition, static_cast<double>(card.zIndex), surface.propertyWrites);
    write(surface.cornerRadius, cardCornerRadius, surface.propertyWrites);
    write(surface.border, border, surface.propertyWrites);
    write(surface.kind, card.card.kind, surface.propertyWrites);
    // An existing surface whose signature differs moves to the next generation, for example from 1
    // to 2. Moving or restyling the card leaves the generation alone.
    if (!created && surface.signature != rootSignature) {
        surface.signature = rootSignature;
        ++surface.rootGeneration;
    }
    // Synced on each call, whether or not a property of the surface was written.
    syncCardsLayerShadowPlane(card, frame, cardCornerRadius);
    // A call that changed nothing emits nothing, so repeated passes over unchanged cards cause no
    // extra work for listeners.
    if (created || surface.propertyWrites != before.propertyWrites || surface.rootGeneration != before.rootGeneration)
        liveSurfacesChanged.emit();
}

// A card without a live surface is left entirely alone, and its snapshot layer is not shown
// either. Callers pass false for unhideLayer when something else is about to show the card, as the
// live-resize view does.
void CanvasDocumentController::removeDirectLiveSurface(const Uuid& id, bool unhideLayer)
{
    if (m_directLiveSurfaces.erase(id) == 0)
        return;
    m_directLiveIds.erase(id);
    liveSurfacesChanged.emit();
    // The layer also stays as it is while the card's editor or its live-resize view is showing it;
    // bringing the picture back would draw the card twice.
    if (!unhideLayer || id == m_editorCardId || (m_resizeLiveView && m_resizeLiveView->cardId == id))
        return;
    showSnapshotLayer(id);
}

// Moves an existing surface and creates none. The move is counted in propertyWrites just like a
// write made by ensureDirectLiveSurface.
void CanvasDocumentController::moveDirectLiveSurface(const Uuid& id, const Rect& frame)
{
    const auto found = m_directLiveSurfaces.find(id);
    if (found == m_directLiveSurfaces.end() || found->second.frame == frame)
        return;
    found->second.frame = frame;
    ++found->second.propertyWrites;
    liveSurfacesChanged.emit();
}

// Prefers the visible set and falls back to the model for a card that is not shown. The result is
// null when there is no model.
const CanvasCard* CanvasDocumentController::renderedVisibleCard(const Uuid& id) const
{
    if (!m_viewModel)
        return nullptr;
    if (const CanvasCard* shown = visibleCard(id))
        return shown;
    return m_viewModel->card(id);
}

bool CanvasDocumentController::directLiveSurfaceAcceptsHits(const Uuid& id) const
{
    if (!m_viewModel)
        return false;
    const CanvasCard* card = renderedVisibleCard(id);
    // Only a browser card takes hits on its live surface, and only while it is the editable card.
    return card && card->card.kind == CardKind::browser && m_viewModel->editableCardId.get() == id;
}

// MARK: HTML card runtimes

void CanvasDocumentController::reconcileHTMLRuntimesInPass(const CardIdSet& target, const Rect& liveRect)
{
    // Needs a view model, which is dereferenced below. The inputs point at the controller's own
    // map of visible cards and capture this, so they are meant for use within this call and not
    // for keeping.
    HTMLRuntimeSeedInputs inputs {
        .candidateIds = { target.begin(), target.end() },
        .shownCards = &visibleCardsById(),
        .frameForCard = [this](const CanvasCard& card) { return m_frames.frameForCard(card); },
        .directLiveSurfaceRect = liveRect,
        .liveSurfaceIds = { m_directLiveIds.begin(), m_directLiveIds.end() },
        .editorCardId = m_editorCardId,
        .resizeLiveCardId = m_resizeLiveView ? std::optional(m_resizeLiveView->cardId) : std::nullopt,
    };
    m_htmlRuntimes.reconcile(HTMLRuntimeRetention::resolveSeeds(inputs, m_viewModel), *m_viewModel);
}

void CanvasDocumentController::releaseHTMLRuntimeIfUnretained(const Uuid& id)
{
    m_htmlRuntimes.releaseIfUnretained(id, renderedVisibleCard(id));
}

// The card is taken by value because the coroutine can be suspended for longer than a caller's
// reference stays valid. Without a coordinator or a model the result is empty.
Task<std::optional<RasterImage>> CanvasDocumentController::snapshotHTMLCard(CanvasCard card, double scale)
{
    if (!m_htmlCardCoordinator || !m_viewModel)
        co_return std::nullopt;
    const std::filesystem::path projectURL = m_viewModel->projectURL();
    auto taking = m_htmlCardCoordinator->snapshot(std::move(card), projectURL, scale,
        [weak = std::weak_ptr(m_self)](const Uuid& id) {
            // Asked by the coordinator through the weak handle: once the controller is gone, the
            // answer is that the runtime is not retained.
            const auto self = weak.lock();
            return self && (*self)->m_htmlRuntimes.retainedIds().contains(id);
        });
    // No member is used after this point, so the coroutine can still finish if the controller goes
    // away while it waits.
    auto image = co_await std::move(taking);
    co_return image;
}

// MARK: Live resize

void CanvasDocumentController::ensureResizeLiveView(const Uuid& id)
{
    // A copy is passed because the overload removes surfaces and signals listeners while it is
    // still using the card.
    if (const CanvasCard* card = visibleCard(id))
        ensureResizeLiveView(CanvasCard(*card));
}

// Puts the card into the single live-resize view, creating or refilling it as needed. It can be
// called repeatedly during one resize; calling it for another card discards the earlier view
// first.
void CanvasDocumentController::ensureResizeLiveView(const CanvasCard& card)
{
    if (!m_viewModel)
        return;
    // The live-resize view takes the place of the card's live surface; the layer stays.
    removeDirectLiveSurface(card.id, false);
    if (m_resizeLiveView && m_resizeLiveView->cardId != card.id)
        m_resizeLiveView.reset();
    // Renders queued for the card would put its old picture back on the hidden layer.
    if (!m_resizeLiveView && !isDrawnLiveKind(card.card.kind))
        invalidateSnapshot(card.id);
    const Rect frame = m_frames.frameForCard(card);
    const bool isGroup = card.card.isGroupNode();
    const CardKind kind = card.card.kind;
    // Groups, images, rich text and HTML cards get a clear background; the other kinds are backed
    // with white.
    const bool clear = isGroup || kind == CardKind::image || kind == CardKind::richText || kind == CardKind::html;
    const double cornerRadius = isGroup ? groupCornerRadius : cardCornerRadius;

    ResizeLiveSurface& view = m_resizeLiveView ? *m_resizeLiveView : m_resizeLiveView.emplace();
    view.cardId = card.id;
    view.kind = kind;
    view.frame = frame;
    // The size override is set only while an interaction has a draft frame for this card. Without
    // a draft it is cleared, so no size from an earlier step stays behind.
    const auto draft = m_frames.frameOverrides().find(card.id);
    view.sizeOverride = draft != m_frames.frameOverrides().end() ? std::optional(draft->second.size) : std::nullopt;
    view.contentsScale = desiredLiveViewScale();
    // With a maxZIndex of 12, a card's view is placed at 1012. A group's view goes to -1 and so
    // stays beneath anything at zero or above, including cards lying on the group.
    view.zPosition = isGroup ? -1.0 : static_cast<double>(m_viewModel->maxZIndex + 1000);
    view.backgroundColor = clear ? LayerPalette::clear : Rgba { 1, 1, 1, 1 };
    view.cornerRadius = cornerRadius;
    // Kinds that are drawn live get no shadow from the view itself; theirs comes from the shadow
    // plane synced below.
    view.drawsShadow = !isDrawnLiveKind(kind) && card.card.shadowEnabled && cardSupportsShadow(card);
    // Each call takes a new number, even when nothing else changed. The counter belongs to the
    // controller, so a view for another card continues the numbering instead of starting over.
    view.rootGeneration = ++m_resizeRootGenerations;

    if (isDrawnLiveKind(kind)) {
        syncCardsLayerShadowPlane(card, frame, cornerRadius);
    } else if (CardLayer* layer = m_layers.layers().layer(card.id)) {
        layer->borderWidth = 0;
        layer->borderColor.reset();
        // Skipped once the layer is hidden and has no contents, so repeated calls during a resize
        // do not ask for the same cleanup again.
        if (!layer->hidden || layer->contents)
            m_layers.hideForDeferredCleanup(card.id);
    }
    liveSurfacesChanged.emit();
    needsDisplay.emit();
}

void CanvasDocumentController::clearResizeLiveView()
{
    if (!m_resizeLiveView)
        return;
    m_resizeLiveView.reset();
    liveSurfacesChanged.emit();
}

// Ends a live resize and gives the card back to its normal display. Draft frames are dropped
// first, then the live view goes, and then the card gets either a live surface or a snapshot
// layer, depending on its kind.
void CanvasDocumentController::removeResizeLiveView()
{
    if (!m_frames.frameOverrides().empty()) {
        // The ids are collected beforehand because applying an empty set of drafts changes the
        // very map being read.
        std::set<Uuid> changed;
        for (const auto& [id, frame] : m_frames.frameOverrides())
            changed.insert(id);
        applyInteractionDraftFrames({}, changed);
    }
    if (!m_viewModel || !m_resizeLiveView) {
        clearResizeLiveView();
        return;
    }
    // Copied out because the id lives inside the view that the next call destroys.
    const Uuid id = m_resizeLiveView->cardId;
    clearResizeLiveView();
    const CanvasCard* shown = visibleCard(id);
    // A card that is no longer visible needs no layer or surface; taking the view away was enough.
    if (!shown)
        return;
    const CanvasCard card = *shown;
    showSnapshotLayer(id);
    invalidateSnapshot(id);
    updateLayerAppearance(card, m_viewModel->selectedCardIds().contains(id), std::nullopt);
    if (isDrawnLiveKind(card.card.kind))
        ensureDirectLiveSurface(card, std::nullopt, std::nullopt);
    else
        m_layers.ensure(card);
    finalizeGroupLayoutAfterResize(id);
}

// Ends a resize along one of four routes. A card that is not visible only loses the view; a group
// discards its children's pictures; a card drawn live returns to its surface; other cards are
// painted first and finish in finishResizeSnapshot.
void CanvasDocumentController::finalizeResizeSnapshot(const Uuid& id)
{
    const CanvasCard* shown = m_viewModel ? visibleCard(id) : nullptr;
    if (!shown) {
        removeResizeLiveView();
        return;
    }
    const CanvasCard card = *shown;
    m_frames.update(card);
    if (card.card.isGroupNode()) {
        for (const auto& each : m_viewModel->cards()) {
            // Reaches direct children only; cards inside a nested group are not invalidated here.
            if (each->parentID == id)
                invalidateSnapshot(each->id);
        }
        removeResizeLiveView();
        onViewportChanged();
        return;
    }
    if (isDrawnLiveKind(card.card.kind)) {
        invalidateSnapshot(id);
        // The view is cleared only if it still shows this card, so the end of one resize does not
        // remove the view of another.
        if (m_resizeLiveView && m_resizeLiveView->cardId == id)
            clearResizeLiveView();
        ensureDirectLiveSurface(card, std::nullopt, std::nullopt);
        finalizeGroupLayoutAfterResize(id);
        return;
    }
    // The fresh picture goes on the layer before the live view is taken away, so no frame
    // shows the card blank or stretched.
    const int64_t cardSignature = signature(card);
    CardLayer& layer = m_layers.layerFor(id);
    layer.frame = m_frames.frameForCard(card);
    updateLayerAppearance(card, m_viewModel->selectedCardIds().contains(id), std::nullopt);
    // A long note's picture is painted on a worker: the live view stays until it arrives.
    m_layers.renderImmediately(card, cardSignature, std::numeric_limits<int64_t>::max(),
        [weak = std::weak_ptr(m_self), id, cardSignature](bool) {
            // Runs whatever the callback's argument says, since finishResizeSnapshot checks for a
            // picture itself. The signature was captured before painting, so the measured size is
            // recorded for the content that was actually painted.
            if (const auto self = weak.lock())
                (*self)->finishResizeSnapshot(id, cardSignature);
        });
}

void CanvasDocumentController::finishResizeSnapshot(const Uuid& id, int64_t cardSignature)
{
    if (!m_viewModel)
        return;
    // The layer or its contents can be missing here. The size write-back is then skipped, but the
    // live view is still taken away and the group still finalized.
    if (const CardLayer* rendered = m_layers.layers().layer(id); rendered && rendered->contents) {
        const Size size = rendered->contents->pointSize();
        // An empty picture gives no usable size. A real one is handed on in deferred mode, so the
        // model changes in the queued flush and not within this callback.
        if (size.width > 0 && size.height > 0)
            updateCardHeightIfNeeded(id, size.height, size.width, cardSignature, true);
    }
    // Painting can end after the user has begun resizing another card, whose live view must stay.
    if (m_resizeLiveView && m_resizeLiveView->cardId == id)
        clearResizeLiveView();
    finalizeGroupLayoutAfterResize(id);
}

// Brings the parent group's frame, appearance, toolbar and editors in line with the child's new
// size. A card without a parent group goes straight to the viewport update.
void CanvasDocumentController::finalizeGroupLayoutAfterResize(const Uuid& id)
{
    if (!m_viewModel)
        return;
    const CanvasCard* card = m_viewModel->card(id);
    const CanvasCard* parent = card && card->parentID ? m_viewModel->card(*card->parentID) : nullptr;
    if (parent && parent->card.isGroupNode()) {
        const CanvasCard group = *parent;
        m_frames.update(group);
        updateLayerAppearance(group, m_viewModel->selectedCardIds().contains(group.id), std::nullopt);
        if (m_editorCardId == group.id)
            updateActiveEditorGeometry(group);
        updateCardToolbarFrame(group);
        updateActiveGroupTitleEditorGeometry(group);
        if (const auto loading = m_loadingViews.find(group.id); loading != m_loadingViews.end())
            loading->second = m_frames.frameForCard(group);
    }
    onViewportChanged();
}

// MARK: Observers

void CanvasDocumentController::setUpCanvasObservers()
{
    const auto weak = std::weak_ptr(m_self);
    // Wraps a handler so that it runs only while the controller is alive and has a view model. The
    // handlers registered this way dereference m_viewModel without a check of their own, so they
    // should be called only behind such a guard.
    const auto withView = [weak](auto handler) {
        return [weak, handler](const Notification& note) {
            const auto self = weak.lock();
            if (self && (*self)->m_viewModel)
                handler(**self, note);
        };
    };
    for (const NotificationName* name : { &CanvasNotifications::htmlCardPDFExportRequested, &CanvasNotifications::groupCardImageExportRequested,
             &CanvasNotifications::groupCardPDFExportRequested, &CanvasNotifications::selectedGroupsPDFExportRequested }) {
        // The callback captures the address of the name constant, not a copy, because
        // handleExportRequest tells the requests apart by address.
        NotificationToken token = m_notificationCenter.addObserver(*name, nullptr,
            withView([name](CanvasDocumentController& view, const Notification& note) { view.handleExportRequest(note, *name); }));
        if (name == &CanvasNotifications::htmlCardPDFExportRequested)
            m_htmlCardPDFExportObserver = std::move(token);
        else if (name == &CanvasNotifications::groupCardImageExportRequested)
            m_groupCardImageExportObserver = std::move(token);
        else if (name == &CanvasNotifications::groupCardPDFExportRequested)
            m_groupCardPDFExportObserver = std::move(token);
        else
            m_selectedGroupsPDFExportObserver = std::move(token);
    }
    if (m_htmlCardCoordinator) {
        // Gives the coordinator's callbacks the same guard as withView. It takes a plain function
        // pointer, so the lambdas passed to it cannot capture anything.
        const auto forCard = [weak](void (*handle)(CanvasDocumentController&, const Uuid&)) {
            return [weak, handle](const Uuid& id) {
                const auto self = weak.lock();
                if (self && (*self)->m_viewModel)
                    handle(**self, id);
            };
        };
        m_htmlCardCoordinator->observeRuntimeEvents(
            forCard([](CanvasDocumentController& view, const Uuid& id) { view.handleHTMLRuntimeUpdate(id); }),
            forCard([](CanvasDocumentController& view, const Uuid& id) { view.handleHTMLRuntimeUpdate(id); }),
            forCard([](CanvasDocumentController& view, const Uuid& id) { view.handleHTMLInlineEditStateChange(id); }));
    }
    m_tableSelectionObserver = m_notificationCenter.addObserver(CanvasNotifications::tableCardSelectionChanged, nullptr,
        withView([](CanvasDocumentController& view, const Notification& note) { view.handleTableSelectionChange(note); }));
}

// A card's page changed, or must load again: its pictures go (and with them its applied
// signature), and unless it is being edited its surface is brought up to date and the
// visible set recomputed.
void CanvasDocumentController::handleHTMLRuntimeUpdate(const Uuid& id)
{
    // Comes first so that the visible card read next reflects the current model.
    syncModelIfNeeded();
    const CanvasCard* shown = visibleCard(id);
    if (!shown)
        return;
    const CanvasCard card = *shown;
    invalidateSnapshot(id);
    // Checked after the pictures are discarded: a card being edited loses its stale picture too,
    // but is otherwise left to its editor.
    if (m_viewModel->editableCardId.get() == id)
        return;
    updateLayerAppearance(card, m_viewModel->selectedCardIds().contains(id), std::nullopt);
    if (isDrawnLiveKind(card.card.kind)) {
        // A card with a reason to suppress its surface gets none here; the viewport update below
        // still runs.
        if (!snapshotSurfaceSuppressionReason(card))
            ensureDirectLiveSurface(card, std::nullopt, std::nullopt);
    } else {
        m_layers.ensure(card);
    }
    onViewportChanged();
    needsDisplay.emit();
}

// Inline editing affects the toolbar of the editable card only, so an event for another card is
// ignored. The model pointer is used unchecked because the registration guard has already tested
// it.
void CanvasDocumentController::handleHTMLInlineEditStateChange(const Uuid& id)
{
    if (m_viewModel->editableCardId.get() != id)
        return;
    if (const CanvasCard* card = m_viewModel->card(id))
        ensureCardToolbar(CanvasCard(*card));
}

void CanvasDocumentController::handleTableSelectionChange(const Notification& note)
{
    const Uuid* id = note.userInfo.get<Uuid>(CanvasNotifications::Key::cardId);
    if (!id || m_viewModel->editableCardId.get() != *id)
        return;
    // The toolbar is built again from the model's current card, passed as a copy.
    if (const CanvasCard* card = m_viewModel->card(*id))
        ensureCardToolbar(CanvasCard(*card));
}

// The board's export commands name cards; they reach the export flows as the cards the
// board holds (ids without a card are skipped, so a request naming only those does nothing).
void CanvasDocumentController::handleExportRequest(const Notification& note, const NotificationName& name)
{
    const CanvasViewModel& model = *m_viewModel;
    // Returns nothing when the note has no list under the key, and an empty list when no id passes
    // the filter. The order of the ids is kept, and an id given twice yields its card twice.
    const auto cardsNamed = [&](std::string_view key, auto keep) -> std::optional<std::vector<CanvasCard>> {
        const auto* ids = note.userInfo.get<std::vector<Uuid>>(key);
        if (!ids)
            return std::nullopt;
        std::vector<CanvasCard> cards;
        for (const auto& id : *ids) {
            if (const CanvasCard* card = model.card(id); card && keep(*card))
                cards.push_back(*card);
        }
        return cards;
    };
    // Called only after a request is known to have something to export, so a request without
    // usable cards does not log an error when the export flows are absent.
    const auto flowsFor = [&]() -> ICanvasExportFlows* {
        if (!m_exportFlows)
            logger().error("canvas_export_unavailable", { { "request", name.rawValue } });
        return m_exportFlows;
    };
    // Compared by address, so callers must pass the constant itself. An equal copy would match
    // none of these tests and be handled as a single-group PDF request.
    if (&name == &CanvasNotifications::htmlCardPDFExportRequested) {
        const auto cards = cardsNamed(CanvasNotifications::Key::cardIds, [](const CanvasCard& card) { return card.card.kind == CardKind::html; });
        if (cards && !cards->empty())
            if (ICanvasExportFlows* flows = flowsFor())
                flows->beginHTMLPDFExport(*cards, model.projectURL());
        return;
    }
    if (&name == &CanvasNotifications::selectedGroupsPDFExportRequested) {
        const auto groups = cardsNamed(CanvasNotifications::Key::groupIds, [](const CanvasCard& card) { return card.card.isGroupNode(); });
        // The count is taken after filtering: three ids of which one is not a group still start an
        // export with two, while two ids with only one group do nothing.
        if (groups && groups->size() >= 2)
            if (ICanvasExportFlows* flows = flowsFor())
                flows->beginSelectedGroupsPDFExport(*groups, model.projectURL());
        return;
    }
    const Uuid* groupId = note.userInfo.get<Uuid>(CanvasNotifications::Key::groupId);
    const CanvasCard* group = groupId ? model.card(*groupId) : nullptr;
    if (!group)
        return;
    // Only the image request selects the image format; any other name that gets this far means
    // PDF.
    const GroupExportFormat format = &name == &CanvasNotifications::groupCardImageExportRequested ? GroupExportFormat::image : GroupExportFormat::pdf;
    if (ICanvasExportFlows* flows = flowsFor())
        flows->beginGroupExport(*group, format, model.projectURL());
}

} // namespace tolvin::desktop
