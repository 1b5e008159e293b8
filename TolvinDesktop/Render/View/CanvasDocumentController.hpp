// The canvas document view without the toolkit: it keeps the drawn cards in step with the
// canvas model (frame index, snapshot layers, model sync), decides on every viewport
// change which cards near the viewport get a layer, a snapshot render or a live surface
// (the visible-set pass), moves existing layers to the cards' frames after a change,
// renders the snapshots on screen at once after a folder switch or an edit, and holds
// snapshot capture back while a zoom runs. The widget draws what it leaves in its layer
// records; the scroll view drives it through ICanvasDocumentView.
//
// Times are read from the injected clock (monotonic), never from the wall clock.
#pragma once

#include "Model/Components/CardWrapperLayout.hpp"
#include "Model/Document/CardIdHash.hpp"
#include "Model/Kit/NotificationCenter.hpp"
#include "Model/Models/CodableColor.hpp"
#include "Model/ViewModels/Chat/ChatCardLivePreview.hpp"
#include "Model/ViewModels/Ports/ICanvasDocumentView.hpp"
#include "Render/Frames/CardFrameIndex.hpp"
#include "Model/Kit/Task.hpp"
#include "Model/ViewModels/Ports/ICanvasExportFlows.hpp"
#include "Render/Images/SnapshotImageDependencies.hpp"
#include "Render/Layers/LayerAppearance.hpp"
#include "Render/Live/DirectLiveSurface.hpp"
#include "Render/Live/HTMLCardCanvasCoordinator.hpp"
#include "Render/Live/HTMLRuntimeRetention.hpp"
#include "Render/Pipeline/SnapshotLayers.hpp"
#include "Render/Sync/CanvasModelSync.hpp"
#include "Render/View/FloatingEditorSurfaces.hpp"

#include "Platform/Clock.hpp"
#include "Platform/Executor.hpp"
#include "Platform/Signal.hpp"
#include "Platform/TimerHandle.hpp"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tolvin::desktop {

class CanvasScrollModel;
class CanvasViewModel;
class HTMLCardRuntimeRegistry;
class MarkdownEditorController;

struct CanvasDocumentServices {
    Clock& clock;
    Executor& mainExecutor;
    NotificationCenter& notificationCenter;
    SnapshotMemorySettings memory {};
    // Null: the standard painters, showing the images of `images` and the view model's
    // folder item counts.
    std::shared_ptr<const CardPainterRegistry> painters {};
    // The images card snapshots show; without a store, cards render without their images.
    std::shared_ptr<SnapshotImageStore> images {};
    // The runtimes of HTML cards; without a registry none are kept (a canvas without a web
    // engine), and the retention only keeps its books.
    HTMLCardRuntimeRegistry* htmlRuntimes = nullptr;
    // Where the board's export requests go once resolved to cards; without flows they are
    // dropped.
    ICanvasExportFlows* exportFlows = nullptr;
    // Where long notes' snapshots are painted (it must outlive the controller); null: on
    // the main loop.
    Executor* paintWorker = nullptr;
};

// Why a card may not show a snapshot bitmap now.
enum class SnapshotSurfaceSuppressionReason { editable, liveResize, loading, pendingPostEdit };

class CanvasDocumentController final : public ICanvasDocumentView {
public:
    static constexpr Executor::Duration snapshotCaptureDeferral = std::chrono::milliseconds(600);
    static constexpr Executor::Duration zoomInteractionToolbarHideGrace = std::chrono::milliseconds(220);
    // New bitmaps one immediate pass may render.
    static constexpr int64_t immediateRenderBudget = int64_t(64) << 20;
    // Margins around the viewport, divided by max(zoom, 0.35).
    static constexpr double prefetchMargin = 1200;
    static constexpr double retentionMargin = 3200;
    static constexpr double renderMargin = 720;
    static constexpr double directLiveMargin = 240;

    explicit CanvasDocumentController(CanvasDocumentServices services);
    ~CanvasDocumentController() override;

    // The live turn a chat card shows (the chat model's), asked whenever a chat card is
    // drawn; empty: chat cards show their stored conversation.
    std::function<std::optional<ChatCardLivePreview>(const Uuid& chatId)> chatLivePreview {};
    // Told that a chat's live turn may have changed (every change of the chat model's run
    // states): once the main loop is idle, each shown chat card whose live preview changed
    // since it was last drawn is drawn again, so a card follows its turn as it streams.
    void chatLivePreviewsMayHaveChanged();
    CanvasDocumentController(const CanvasDocumentController&) = delete;
    CanvasDocumentController& operator=(const CanvasDocumentController&) = delete;
    // Empty once the controller is gone: what deferred work and toolbar callbacks hold.
    std::weak_ptr<CanvasDocumentController*> weakReference() const { return m_self; }

    // The model shown; may be absent, and every operation that needs it then does nothing.
    void setViewModel(CanvasViewModel* viewModel);
    CanvasViewModel* viewModel() const { return m_viewModel; }
    // The enclosing scroll view (visible area, magnification, interaction flags); absent
    // for a view that is not scrolled, whose visible area is then the whole canvas.
    void setScrollView(const CanvasScrollModel* scrollView) { m_scrollView = scrollView; }
    // The window's scale factor; none without a window.
    void setBackingScale(std::optional<double> scale) { m_backingScale = scale; }

    // MARK: ICanvasDocumentView
    void syncModelIfNeeded() override;
    void setFrozen(bool frozen, bool cancelSnapshots) override;
    void deferSnapshotCaptureForZoom() override;
    void finishSnapshotCaptureDeferralForZoom() override;
    void onViewportChanged() override;
    void scheduleViewportChanged() override;
    void onZoomChanged() override;
    void refreshVisibleSnapshotsAfterInteraction(bool shouldInvalidate) override;
    void invalidateSnapshot(const Uuid& id) override;
    void beginEditTransition() override { m_isEditTransition = true; }
    void endEditTransition() override { m_isEditTransition = false; }
    std::optional<Rect> frameForCard(const Uuid& id) const override;
    std::optional<CardIdSet> cardIdsMeeting(const Rect& rect) const override;
    void applyInteractionDraftFrames(const CardIdMap<Rect>& frames, const std::set<Uuid>& changed) override;
    void setCardsOpacity(const std::set<Uuid>& ids, double opacity) override;
    void ensureResizeLiveView(const Uuid& id) override;
    void removeResizeLiveView() override;
    void finalizeResizeSnapshot(const Uuid& id) override;

    // MARK: Zoom predicates and scales
    // A magnification changed less than 0.22 s ago, or a zoom is running.
    bool isZoomInteractionActive() const;
    // Capture is held back: within 0.6 s of the last deferral, or while a zoom runs.
    bool isSnapshotCaptureDeferredForZoom() const;
    // Backing scale (2 without a window) × magnification (1 without a scroll view), 1…5.
    double desiredLiveViewScale() const;
    // 1 for editors scaled with the canvas; for editors pinned to the viewport the
    // magnification (else the model's zoom, else 1), never below 0.001.
    double viewportScaledEditorDisplayScale(FloatingOverlayPresentationMode mode) const;
    double currentPrefetchMargin() const;
    Rect currentSnapshotLayerRetentionRect() const;
    Rect currentSnapshotRenderRect() const;
    Rect currentDirectLiveSurfaceRect() const;

    // MARK: Appearance inputs
    // The selection outline for one pass: the dedicated agent's accent, else blue.
    LayerAppearanceContext makeLayerAppearanceContext() const;
    // The accent of the running agent task holding the card, else "#7E6AA6FF".
    Rgba resolvedDelegatedTaskBorderColor(const Uuid& cardId) const;
    // The group colour, clear when nearly transparent, darker (brightness × 0.9) when selected.
    Rgba resolvedGroupBackgroundColor(const CanvasCard& card, bool selected) const;
    DirectLiveSurfaceBorder directLiveSurfaceBorder(CanvasCardState state, const Uuid& cardId,
        const std::optional<LayerAppearanceContext>& context) const;
    // Turns the card's layer into the plane without contents that casts the card's shadow
    // under a live view (live surface, live resize, editor).
    void syncCardsLayerShadowPlane(const CanvasCard& card, const Rect& frame, double cornerRadius);
    // An image card whose picture the image store found on a transparent background.
    bool imageHasTransparentBackground(const CanvasCard& card) const;
    bool cardSupportsShadow(const CanvasCard& card) const;
    bool shouldRenderCanvasShadow(const CanvasCard& card) const;
    bool shouldRenderEditShadow(const CanvasCard& card) const;
    Rgba editorLayerBackgroundColor(const CanvasCard& card) const;

    // MARK: The passes
    std::optional<SnapshotSurfaceSuppressionReason> snapshotSurfaceSuppressionReason(const CanvasCard& card) const;
    void updateVisible(const Rect& targetRect);
    void reconcileVisibleRenderGeometry(const CanvasCardList& visibleCards);
    // The area about to be shown, grown by the prefetch margin, gets its cards ready.
    void prepareContent(const Rect& rect);

    // MARK: Measured sizes (CanvasDocumentControllerHeights.cpp)
    struct CardHeightUpdateResult {
        // The card after the call; with a deferred write-back still the old one.
        CanvasCard card;
        // The measurement differs from the model's size by more than half a point.
        bool didChangeGeometry = false;
    };
    struct PendingSnapshotGeometryUpdate {
        // As measured: not rounded or raised to the minimum.
        double height = 0;
        std::optional<double> width;
        int64_t signature = 0;
        bool suppressGroupLayout = false;
        bool operator==(const PendingSnapshotGeometryUpdate&) const = default;
    };
    // Takes a measured size in: rounded to whole points (halves away from zero), the
    // height at least 1 and the width at least the kind's minimum, written back when a side
    // moves by more than 0.5 — at once, or with `deferModelWriteback` on the next turn's
    // flush (one per turn, the newest measurement of a card winning). None when the board
    // does not hold the card or a side is not finite.
    std::optional<CardHeightUpdateResult> updateCardHeightIfNeeded(const Uuid& id, double height, std::optional<double> width,
        int64_t signature, bool deferModelWriteback, std::optional<bool> suppressGroupLayoutOverride = std::nullopt);
    // Forgets the signature of the card's last measurement, before a forced re-measure.
    void invalidateHeightSignature(const Uuid& id);
    void scheduleSnapshotGeometryUpdateFlushIfNeeded();
    // Brings everything drawn for the card (index, layer, placeholders, editors) to its
    // current frame; the same for the root and every card below it.
    void refreshVisibleCanvasGeometry(const CanvasCard& card);
    void refreshVisibleGroupSubtreeGeometry(const Uuid& rootGroupId);
    // The card the user is resizing with the handle (none when no resize runs): its
    // measurements refresh the live resize view and run no group layout.
    void setResizingCard(std::optional<Uuid> id) { m_resizingCardId = std::move(id); }
    const CardIdMap<int64_t>& heightSignatures() const { return m_heightSignatureById; }
    const CardIdMap<PendingSnapshotGeometryUpdate>& pendingSnapshotGeometryUpdates() const { return m_pendingSnapshotGeometryUpdatesById; }
    bool isSnapshotGeometryFlushScheduled() const { return m_isSnapshotGeometryFlushScheduled; }
    // After a height report: the resize handle and the debug regions follow.
    Signal<> resizeHandleNeedsUpdate;

    // MARK: Floating editors (CanvasDocumentControllerEditors.cpp)
    static constexpr Executor::Duration postEditSecondRefreshDelay = std::chrono::milliseconds(60);
    static constexpr double groupTitleInset = 24;
    static constexpr double groupTitleTop = 10;
    static constexpr double groupTitleHeight = 24;
    static constexpr double groupOutlineCornerRadius = 8;
    static constexpr double toolbarMinimumHeight = 48;
    static FloatingOverlayPresentationMode editorPresentationMode(const CanvasCard& card);
    // Where elements of the mode live: the visible area in screen points for the viewport,
    // the canvas otherwise (the canvas too for a view that is not scrolled).
    Rect floatingOverlayBounds(FloatingOverlayPresentationMode mode) const;
    Rect convertDocumentRect(const Rect& rect, FloatingOverlayPresentationMode mode) const;
    Rect convertOverlayRectToDocument(const Rect& rect, FloatingOverlayPresentationMode mode) const;
    // Backing scale × zoom (1…5) scaled with the canvas; the backing scale (1…5) pinned.
    double floatingOverlayContentsScale(FloatingOverlayPresentationMode mode) const;
    double editorSurfaceZPosition(const CanvasCard& card) const;

    // Creates or refreshes the live editor of the edited card (a group gets its title
    // field and outline instead).
    void ensureEditor(const CanvasCard& card);
    // Ends the edit of the card: its editor stays on screen, not taking clicks, until the
    // fresh snapshot is applied on the next turn (and again 0.06 s later).
    void removeEditorAndSnapshotRefresh(const Uuid& id);
    void refreshSnapshotAfterEditorTeardown(const Uuid& id);
    // The rest of the refresh once the card's fresh picture is applied (or could not be).
    void finishSnapshotRefreshAfterEditorTeardown(const Uuid& id, int64_t cardSignature, bool applied);
    // The card's post-edit refresh is over: its transition editor goes.
    void endSnapshotRefreshAfterEditorTeardown(const Uuid& id);
    void clearTransitionEditor(const std::optional<Uuid>& ifMatches);
    void clearGroupTitleEditor(const std::optional<Uuid>& ifMatches);
    void ensureLoadingView(const CanvasCard& card);
    void removeLoadingView(const Uuid& id, bool unhideLayer);
    void updateViewportPinnedEditorFramesIfNeeded();
    void updateActiveEditorGeometry(const CanvasCard& card);
    void updateActiveGroupTitleEditorGeometry(const CanvasCard& card);
    void updateGroupEditOutline(const CanvasCard& card);
    void updateTransitionEditorGeometry(const CanvasCard& card);
    // The title field over a group's header: 24 in from its sides, 10 below its top, 24 high.
    Rect groupTitleEditorFrame(const CanvasCard& card) const;
    // Whether clicks on the editor reach it: only while its card is the edited one, still
    // on the board, and not a link card whose image is selected.
    bool editorAcceptsHits() const;
    bool groupTitleEditorAcceptsHits() const;
    bool cardToolbarAcceptsHits() const;
    // The document rectangles of an ongoing text edit (text, HTML and browser cards): the
    // card, its toolbar and its palette.
    std::vector<Rect> activeRichTextEditingFrames() const;

    // Toolbar placement: text, table, image and HTML cards carry one.
    static bool hasCardToolbar(CardKind kind);
    Size measuredCardToolbarSize(std::optional<Size> fittingSize) const;
    Rect cardToolbarFrame(const Rect& cardFrame, std::optional<Size> toolbarSize) const;
    void ensureCardToolbar(const CanvasCard& card);
    void clearCardToolbar(const std::optional<Uuid>& ifMatches);
    void updateCardToolbarFrame(const CanvasCard& card);
    void updateCardToolbarFrame(const Rect& cardFrame, const Uuid& cardId);
    void updateCardToolbarFrameIfNeeded();
    // The toolkit measured the toolbar's content.
    void setCardToolbarFittingSize(Size size);
    // After a zoom change: every hosted view's contents scale follows.
    void updateEditorContentsScale();

    // The text card's background palette (CanvasDocumentControllerPalette.cpp): one at a
    // time, beside the card's toolbar, closed with the toolbar, the edit or a pick.
    static constexpr double richTextBackgroundPaletteFallbackWidth = 168;
    static constexpr double richTextBackgroundPaletteMinimumHeight = 136;
    static constexpr double richTextBackgroundPaletteInset = 8;
    void toggleRichTextBackgroundPalette(const CanvasCard& card);
    // Shows the card's palette or brings the shown one up to date; a card that is not a
    // text card closes any palette instead.
    void ensureRichTextBackgroundPalette(const CanvasCard& card);
    void clearRichTextBackgroundPalette(const std::optional<Uuid>& ifMatches);
    void updateRichTextBackgroundPaletteFrame(const Rect& cardFrame, const Uuid& cardId);
    // A bad fitting size (none, zero, negative, not finite) counts as 168 × 136; never
    // wider than the viewport less 16 (at least 1), never lower than 136.
    Size measuredRichTextBackgroundPaletteSize(std::optional<Size> fittingSize) const;
    // Above the card's toolbar (8 apart, its right edge on the toolbar's), below it when
    // above would come within 8 of the visible top, kept 8 inside the viewport.
    Rect richTextBackgroundPaletteFrame(const Rect& cardFrame, std::optional<Size> paletteSize) const;
    void setRichTextBackgroundPaletteFittingSize(Size size);
    // A swatch picked (none: no background): the colour is written, the palette closes
    // and the card's toolbar is built again.
    void selectRichTextBackgroundColor(const CanvasCard& card, std::optional<CodableColor> color);
    const std::optional<RichTextBackgroundPaletteSurface>& richTextBackgroundPalette() const { return m_richTextBackgroundPalette; }
    std::optional<Uuid> richTextBackgroundPaletteCardId() const
    {
        return m_richTextBackgroundPalette ? std::optional(m_richTextBackgroundPalette->cardId) : std::nullopt;
    }
    bool richTextBackgroundPaletteAcceptsHits() const;

    const std::optional<HostedEditorSurface>& editor() const { return m_editor; }
    const std::optional<Uuid>& editorCardId() const { return m_editorCardId; }
    const std::optional<HostedEditorSurface>& transitionEditor() const { return m_transitionEditor; }
    const std::optional<GroupTitleEditorSurface>& groupTitleEditor() const { return m_groupTitleEditor; }
    // The group outline's frame in document points (corner radius 8); none while hidden.
    const std::optional<Rect>& groupEditOutline() const { return m_groupEditOutline; }
    const std::optional<CardToolbarSurface>& cardToolbar() const { return m_cardToolbar; }
    const CardIdMap<Rect>& loadingViews() const { return m_loadingViews; }
    const CardIdSet& pendingPostEditSnapshotIds() const { return m_pendingPostEditSnapshotIds; }
    const ViewportScaledEditorScaleState& viewportScaledEditorScaleState() const { return m_editorScaleState; }
    // The rich-text editing session (one card at a time): its generation changes whenever
    // a new session starts, so the toolkit makes a new editor controller then.
    std::optional<std::pair<Uuid, uint64_t>> richTextEditorSession() const { return m_richTextSession; }
    uint64_t sharedRichTextEditorSession(const Uuid& cardId);
    // The editor controller of the card's session (a new session, and controller, for
    // another card), which the text card's toolbar and its editor share.
    std::shared_ptr<MarkdownEditorController> sharedRichTextEditorController(const Uuid& cardId);
    void clearRichTextEditorSession(const std::optional<Uuid>& ifMatches);
    // Something floating came, went or moved.
    Signal<> floatingSurfacesChanged;
    // The editor wants the keyboard (on the turn after it was made).
    Signal<const Uuid&> editorWantsFocus;

    // MARK: Slider group controls (CanvasDocumentControllerSliders.cpp)
    enum class SliderDirection { previous, next };
    // Creates, refreshes or removes the group's control: one while the group is a slider
    // with a member and is not itself edited.
    void ensureGroupSliderControls(const CanvasCard& card);
    // One group's control, or all of them without an id.
    void clearGroupSliderControls(const std::optional<Uuid>& ifMatches);
    Rect groupSliderControlsFrame(const CanvasCard& card) const;
    // Moves an existing control with its group (drags, geometry refreshes).
    void updateGroupSliderControlsFrame(const Uuid& groupId, const Rect& cardFrame);
    // Shows the group's previous or next member; false when there is none that way (no
    // wrap-around) or no board.
    bool navigateSliderGroup(const Uuid& groupId, SliderDirection direction);
    // Switches a group between all its cards and one at a time and brings the camera onto
    // it (96 points around it); nothing for an id that is not a group.
    void animateSliderTransition(const Uuid& groupId, GroupDisplayMode mode);
    void focusViewportForSliderModeTransition(const Uuid& groupId);
    // The window's backing scale (2 without a window), 1…5.
    double desiredInteractiveOverlayScale() const;
    const CardIdMap<GroupSliderControlsSurface>& groupSliderControls() const { return m_groupSliderControls; }

    // MARK: Full-screen card (CanvasDocumentControllerFullscreen.cpp)
    // Follows the board's full-screen card: a browser card the board can bind is shown
    // over the whole viewport (its live surface on the canvas taken down); anything else
    // clears the overlay.
    void updateFullscreenCardOverlay();
    // Removes the overlay; the board keeps its full-screen card.
    void clearFullscreenCardOverlay();
    void enterFullscreenCardMode(const Uuid& cardId);
    void exitFullscreenCardMode();
    // A page shown full screen opens a link in a new tab: a browser card beside the shown
    // one (not focused on the canvas), which then takes its place in the overlay.
    void openFullscreenLinkInNewCard(const Uuid& shownCardId, const std::string& url);
    // Clicks reach the overlay only while the board still has a full-screen card.
    bool fullscreenCardOverlayAcceptsHits() const;
    const std::optional<FullscreenCardOverlaySurface>& fullscreenCardOverlay() const { return m_fullscreenCardOverlay; }
    // The overlay's view was made and wants the keyboard (on the turn after).
    Signal<> fullscreenCardOverlayWantsFocus;

    // MARK: Direct live surfaces (CanvasDocumentControllerLive.cpp)
    // Creates the card's surface, or brings it to the card's frame, scale, z and border,
    // writing only what differs; the card's view is built again only when the signature
    // (computed here when none is given) changed. The card's layer becomes its shadow plane.
    void ensureDirectLiveSurface(const CanvasCard& card, std::optional<int64_t> signature,
        const std::optional<LayerAppearanceContext>& context);
    // With `unhideLayer` the card's layer shows again when it had a surface, unless an
    // editor or the live-resize view covers the card. The card's runtime stays (releaseHTMLRuntimeIfUnretained).
    void removeDirectLiveSurface(const Uuid& id, bool unhideLayer);
    // Moves an existing surface with its card (drags, measured sizes, group layout).
    void moveDirectLiveSurface(const Uuid& id, const Rect& frame);
    int64_t directLiveSurfaceSignature(const CanvasCard& card) const;
    // The shown card with the id, else any card of the board with it.
    const CanvasCard* renderedVisibleCard(const Uuid& id) const;
    // Only a browser card being edited takes clicks; HTML and video surfaces never do, so a
    // click there reaches the canvas (selection, drags).
    bool directLiveSurfaceAcceptsHits(const Uuid& id) const;
    const CardIdMap<DirectLiveSurface>& directLiveSurfaces() const { return m_directLiveSurfaces; }
    // A surface or the live-resize view came, went or changed.
    Signal<> liveSurfacesChanged;

    // MARK: HTML card runtimes
    const HTMLRuntimeRetention& htmlRuntimeRetention() const { return m_htmlRuntimes; }
    // Absent without a runtime registry.
    HTMLCardCanvasCoordinator* htmlCardCoordinator() { return m_htmlCardCoordinator.get(); }
    void releaseHTMLRuntimeIfUnretained(const Uuid& id);
    // A picture of the HTML card from its runtime (for the group export); a runtime made
    // for it goes again unless the canvas retains the card by then. None without a registry.
    Task<std::optional<RasterImage>> snapshotHTMLCard(CanvasCard card, double scale);

    // MARK: Live resize (CanvasDocumentControllerLive.cpp)
    const std::optional<ResizeLiveSurface>& resizeLiveView() const { return m_resizeLiveView; }
    void finalizeGroupLayoutAfterResize(const Uuid& id);

    // MARK: Debug regions and the paste anchor
    struct DebugRegion {
        Point cardPosition;
        std::vector<Rect> rects;
    };
    // Follows the model's showInteractiveRegions: the zones visible cards reported.
    void updateDebugOverlay();
    const std::optional<std::vector<DebugRegion>>& debugRegions() const { return m_debugRegions; }
    void setLastMousePoint(std::optional<Point> point) { m_lastMousePoint = point; }
    Point pasteAnchorPoint() const;

    // MARK: What is drawn
    bool isFrozen() const { return m_frozen; }
    bool isEditTransition() const { return m_isEditTransition; }
    bool forceImmediateSnapshotRender() const { return m_forceImmediateSnapshotRender; }
    bool hasPendingViewportUpdate() const { return m_viewportUpdatePending; }
    const CardIdSet& visibleIds() const { return m_visibleIds; }
    const CardIdSet& deferredRecycleIds() const { return m_deferredRecycleIds; }
    // The cards with a direct live surface (the keys of directLiveSurfaces); the widget
    // draws their layers as placeholders under the live views.
    const CardIdSet& directLiveCardIds() const { return m_directLiveIds; }
    struct DrawnLayer {
        Uuid id;
        const CardLayer* layer;
        // A live-mode card's layer, drawn under its live surface.
        bool live;
        // The border around the live surface (live layers only).
        DirectLiveSurfaceBorder liveBorder {};
    };
    // Attached layers meeting `rect` that show something, bottom to top: by z, then in the
    // board's order (the later on top, as a click finds them).
    std::vector<DrawnLayer> drawnLayers(const Rect& rect) const;
    // One line per attached layer, by name: frame, z, hidden, bitmap size, live.
    std::string layerDump() const;
    // The attached layers whose frame meets `rect` (the lines of the dump there).
    size_t layersMeeting(const Rect& rect) const;
    // Visible-set passes run so far.
    size_t visiblePassCount() const { return m_visiblePassCount; }
    // Whether the last pass ran over the model's cards as they are now, with the frame
    // index in step with them, took in all of `rect`, and no other pass is waiting: what is
    // shown there is what the board holds.
    bool isVisibleSetCurrent(const Rect& rect) const;
    SnapshotLayers& snapshotLayers() { return m_layers; }
    // The painters the canvas's snapshots are drawn with, for pictures of cards elsewhere.
    const CardPainterRegistry& cardPainters() const { return m_layers.painters(); }
    const CardFrameIndex& frames() const { return m_frames; }
    // Absent without an image store.
    SnapshotImageDependencies* imageDependencies() { return m_imageDependencies.get(); }

    // Something drawn changed: a pass ran, a bitmap was applied, the viewport moved.
    Signal<> needsDisplay;
    // The zoom-interaction state the overlays follow (hidden while true), re-checked
    // 0.22 s after each magnification change while the interaction lasts.
    Signal<bool> zoomInteractionVisibilityChanged;

private:
    SnapshotHost makeHost();
    const CanvasCard* visibleCard(const Uuid& id) const;
    const CardIdMap<const CanvasCard*>& visibleCardsById() const;
    int64_t signature(const CanvasCard& card) const;
    std::shared_ptr<const CardPainterRegistry> makePainters(const std::shared_ptr<SnapshotImageStore>& images);
    double zoomForMargins() const;
    Rect grownVisibleRect(double margin) const;
    bool isZoomFlagSet() const;
    void updateLayerAppearance(const CanvasCard& card, bool selected, const std::optional<LayerAppearanceContext>& context);
    void recycle(const Uuid& id);
    void removeCardState(const Uuid& id);
    // The clean-up pooled the card's hidden layer: what was kept for its layer goes.
    void forgetRetiredLayer(const Uuid& id);
    void renderImmediateSnapshotsIfNeeded(const CardIdSet& ids, CardIdMap<int64_t>& signatures);
    void noteZoomInteraction();
    void scheduleZoomInteractionVisibilityRefresh();
    void scheduleZoomSnapshotRefresh();
    void cancelPendingViewportUpdate();
    void refreshSnapshotForArrivedImage(const Uuid& id);

    void setUpHeightObservers();
    void handleHeightNotification(const Notification& note);
    void handlePositionNotification(const Notification& note);
    void scheduleSnapshotGeometryUpdate(const Uuid& id, double height, std::optional<double> width, int64_t signature, bool suppressGroupLayout);
    void flushPendingSnapshotGeometryUpdates();
    void ensureSnapshotLayer(const CanvasCard& card);
    void ensureGroupEditor(const CanvasCard& card);
    void clearDirectLiveSliderChildSurfaces(const Uuid& groupId);
    void syncGroupSliderControlsInPass(const CanvasCard& card);
    void applyEditorStyling(HostedEditorSurface& surface, const CanvasCard& card) const;
    Rect hostedEditorFrame(const Rect& documentFrame, FloatingOverlayPresentationMode mode) const;
    void scheduleEvictionRecoveryPass();
    void ensureResizeLiveView(const CanvasCard& card);
    void clearResizeLiveView();
    // The rest of a resize's end once the card's fresh picture is applied (or could not be).
    void finishResizeSnapshot(const Uuid& id, int64_t cardSignature);
    void reconcileHTMLRuntimesInPass(const CardIdSet& target, const Rect& liveRect);
    void setUpCanvasObservers();
    void handleHTMLRuntimeUpdate(const Uuid& id);
    void handleHTMLInlineEditStateChange(const Uuid& id);
    void handleTableSelectionChange(const Notification& note);
    void handleExportRequest(const Notification& note, const NotificationName& name);
    void showSnapshotLayer(const Uuid& id);
    void handleEditorsInPass(const std::optional<Uuid>& editable);
    void surfacesChanged() { floatingSurfacesChanged.emit(); }

    Clock& m_clock;
    Executor& m_executor;
    NotificationCenter& m_notificationCenter;
    CanvasViewModel* m_viewModel = nullptr;
    const CanvasScrollModel* m_scrollView = nullptr;
    std::optional<double> m_backingScale;

    CardFrameIndex m_frames;
    SnapshotLayers m_layers;
    CanvasModelSync m_modelSync;
    CardIdMap<LayerAppearanceState> m_appearanceStates;
    CardIdSet m_visibleIds;
    CardIdSet m_deferredRecycleIds;
    CardIdSet m_directLiveIds;
    // The model's visible cards by id, rebuilt when the model's list changes.
    mutable CardIdMap<const CanvasCard*> m_visibleCardsById;
    mutable const CanvasCardList* m_visibleCardsSource = nullptr;
    mutable int64_t m_visibleCardsVersion = -1;
    mutable std::optional<Uuid> m_visibleCardsFolder;
    // Content signatures of the board's own copies of the visible cards, emptied with the
    // map above: a card's copy does not change while the visible cards do not.
    mutable CardIdMap<int64_t> m_signatures;

    bool m_frozen = false;
    bool m_isEditTransition = false;
    bool m_forceImmediateSnapshotRender = false;
    bool m_viewportUpdatePending = false;
    uint64_t m_viewportUpdateGeneration = 0;
    // One pass may follow an eviction of on-screen surfaces; it is spent until a pass of
    // another cause (see scheduleEvictionRecoveryPass).
    bool m_evictionRecoveryArmed = true;
    bool m_evictionRecoveryPending = false;
    std::optional<Clock::TimePoint> m_lastZoomInteraction;
    std::optional<Clock::TimePoint> m_snapshotCaptureDeferredUntil;
    TimerHandle m_zoomInteractionVisibilityWorkItem;
    size_t m_visiblePassCount = 0;
    struct PassCoverage {
        Rect rect;
        int64_t cardsVersion = 0;
        bool framesInStep = false;
    };
    PassCoverage m_lastPass;
    // What a card's part of a pass depends on besides the card itself and its applied
    // bitmap. While it stays the same, a card the last pass left settled (a snapshot card
    // showing its current bitmap, with no editor, placeholder or live view) is passed over:
    // the pass would do nothing to it. Far zoomed out a pass meets a thousand cards and a
    // pan runs one every frame.
    struct PassInputs {
        int64_t cardsVersion = -1;
        std::optional<Uuid> folder;
        uint64_t framesRevision = 0;
        std::set<Uuid> selection;
        Rgba selectionBorderColor;
        std::optional<Uuid> editable;
        std::optional<Uuid> fullscreen;
        std::optional<Uuid> resizing;
        double magnification = 1;
        std::optional<double> backingScale;
        bool frozen = false;
        bool editTransition = false;
        bool captureDeferred = false;
        bool hasDelegatedTasks = false;
        bool operator==(const PassInputs&) const = default;
    };
    struct SettledCard {
        const CanvasCard* card = nullptr;
        bool selected = false;
        int64_t appliedKey = 0;
    };
    PassInputs m_settledInputs;
    CardIdMap<SettledCard> m_settledCards;
    std::unique_ptr<SnapshotImageDependencies> m_imageDependencies;

    // Measured sizes.
    CardIdMap<int64_t> m_heightSignatureById;
    CardIdMap<PendingSnapshotGeometryUpdate> m_pendingSnapshotGeometryUpdatesById;
    bool m_isSnapshotGeometryFlushScheduled = false;
    std::optional<Uuid> m_resizingCardId;
    NotificationToken m_heightChangeObserver;
    NotificationToken m_positionChangeObserver;

    // Floating editors.
    ViewportScaledEditorScaleState m_editorScaleState { 1.0 };
    std::optional<Uuid> m_editorCardId;
    std::optional<HostedEditorSurface> m_editor;
    std::optional<HostedEditorSurface> m_transitionEditor;
    std::optional<GroupTitleEditorSurface> m_groupTitleEditor;
    std::optional<Rect> m_groupEditOutline;
    std::optional<CardToolbarSurface> m_cardToolbar;
    std::optional<RichTextBackgroundPaletteSurface> m_richTextBackgroundPalette;
    Connection m_paletteZoomObserver;
    std::optional<std::pair<Uuid, uint64_t>> m_richTextSession;
    std::shared_ptr<MarkdownEditorController> m_richTextController;
    CardIdMap<Rect> m_loadingViews;
    CardIdSet m_pendingPostEditSnapshotIds;
    CardIdMap<TimerHandle> m_postEditRefreshTimers;
    uint64_t m_nextViewId = 1;
    std::optional<std::vector<DebugRegion>> m_debugRegions;
    std::optional<Point> m_lastMousePoint;
    CardIdMap<GroupSliderControlsSurface> m_groupSliderControls;
    std::optional<FullscreenCardOverlaySurface> m_fullscreenCardOverlay;

    // Live views and the runtimes behind HTML cards.
    CardIdMap<DirectLiveSurface> m_directLiveSurfaces;
    std::optional<ResizeLiveSurface> m_resizeLiveView;
    uint64_t m_resizeRootGenerations = 0;
    std::unique_ptr<HTMLCardCanvasCoordinator> m_htmlCardCoordinator;
    HTMLRuntimeRetention m_htmlRuntimes;
    ICanvasExportFlows* m_exportFlows = nullptr;
    NotificationToken m_htmlCardPDFExportObserver;
    NotificationToken m_groupCardImageExportObserver;
    NotificationToken m_groupCardPDFExportObserver;
    NotificationToken m_selectedGroupsPDFExportObserver;
    NotificationToken m_tableSelectionObserver;

    // The chat run observer: a finished run redraws the chat card.
    NotificationToken m_chatLivePreviewObserver;
    // Draws the chat card of `chatId` again with its chat's live turn.
    void redrawChatCard(const Uuid& chatId);
    void redrawChangedChatCards();
    // The live-preview signature each chat card was last drawn with.
    CardIdMap<int64_t> m_drawnChatPreviewSignatures;
    bool m_isChatPreviewRefreshPending = false;
    NotificationToken m_fullscreenCardPresentationObserver;
    NotificationToken m_backgroundStyleObserver;
    std::shared_ptr<CanvasDocumentController*> m_self;
};

} // namespace tolvin::desktop
