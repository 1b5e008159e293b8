// The canvas document view without a display: coalesced viewport passes, the visible set
// (layers, renders, deferred recycling), zoom deferral and its predicates, the model sync
// and immediate snapshots, and the chat-run observer; a real canvas model on a private
// main loop with a fake clock.
#include "Render/View/CanvasDocumentController.hpp"

#include "Model/Kit/CanvasNotifications.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Model/ViewModels/Input/CanvasPointerInteraction.hpp"
#include "Model/ViewModels/Scrolling/CanvasScrollModel.hpp"
#include "support/TestFolder.hpp"
#include "support/desktop/MainLoopPump.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace tolvin::desktop {
namespace {

using testing::MainLoopPump;
using namespace std::chrono_literals;

// Ties a real canvas model, a scroll model and the view to one pump, so a test changes the board
// or scrolls and then decides itself when queued passes and renders run. What holds before the
// pump runs was done synchronously, and what holds only afterwards was queued. Many checks below
// rest on that difference.
class RenderViewController : public ::testing::Test {
protected:
    RenderViewController()
    {
        // The viewport is 1600 by 1000 with its origin at 0, 0, which the positions in the tests
        // are chosen against. The backing scale is set to 1 because the view counts with 2 when it
        // has none.
        scroll.setViewSize({ 1600, 1000 });
        scroll.scrollTo({ 0, 0 });
        scroll.setDocumentView(&view);
        view.setScrollView(&scroll);
        view.setViewModel(&model);
        view.setBackingScale(1.0);
    }

    // The stored size is fixed at 360 by 200 so that frames and pixel sizes can be worked out by
    // hand. The view may still show a card wider than stored when its kind has a larger minimum.
    SharedCanvasCard card(Point position, CardKind kind = CardKind::link, std::optional<Uuid> parent = std::nullopt)
    {
        CanvasCard made(CardData::create(kind, "Card"), position, parent);
        made.actualWidth = 360;
        made.actualHeight = 200;
        return makeSharedCard(std::move(made));
    }

    // Takes a board all the way to bitmaps: the sync brings the layers in step with the model, and
    // running the pump finishes the renders that were queued. Tests that count passes or renders
    // take their starting count after this call.
    void show(CanvasCardList cards)
    {
        model.setCards(std::move(cards));
        view.syncModelIfNeeded();
        pump.runPending();
    }

    // Null when the card has no layer. It is looked up anew on each call because a pass in between
    // may have recycled the layer.
    const CardLayer* layer(const SharedCanvasCard& shown) { return view.snapshotLayers().layers().layer(shown->id); }
    // Asks for a picture that would be seen: a layer that is hidden or still waiting for its
    // contents does not count.
    bool hasBitmap(const SharedCanvasCard& shown)
    {
        const CardLayer* found = layer(shown);
        return found && found->contents && !found->hidden;
    }
    void advance(std::chrono::milliseconds by) { pump.advance(by); }

    // The order of these members matters, as they are built from top to bottom: the notification
    // center takes the pump's executor, the model needs the folder's path, and the model, the
    // scroll model and the view take the pump's parts and the center. They are destroyed in
    // reverse, so the pump outlives what uses it.
    MainLoopPump pump;
    NotificationCenter center { pump.executor() };
    tolvin::testing::TestFolder folder;
    CanvasViewModel model { std::make_unique<ProjectStore>(folder.path()),
        { .clock = &pump.clock(), .mainExecutor = &pump.executor(), .notificationCenter = &center } };
    CanvasScrollModel scroll { pump.executor(), center };
    CanvasDocumentController view { { pump.clock(), pump.executor(), center } };
};

TEST_F(RenderViewController, ScrollStepsInOneTurnMakeOnePassAndADirectUpdateReplacesAPendingOne)
{
    show({ card({ 100, 100 }) });
    const size_t passes = view.visiblePassCount();
    // Each wheel step only schedules a pass. The count stands still until the loop turns, and then
    // ten steps have cost one pass.
    for (int step = 0; step < 10; ++step)
        scroll.scrollWheel({ .deltaX = 0, .deltaY = 5 });
    EXPECT_EQ(view.visiblePassCount(), passes);
    pump.runPending();
    EXPECT_EQ(view.visiblePassCount(), passes + 1);

    // The direct call runs its pass at once and cancels the scheduled one. If the pending pass
    // still ran, the count would end at passes + 3.
    view.scheduleViewportChanged();
    view.onViewportChanged();
    pump.runPending();
    EXPECT_EQ(view.visiblePassCount(), passes + 2);
}

TEST_F(RenderViewController, CardsNearTheViewportGetBitmapsAndLeavingLayersAreKeptWhileNearOrFrozen)
{
    const auto near = card({ 100, 100 });
    const auto margin = card({ 2500, 100 }); // in the target area, beyond the render band
    const auto far = card({ 50000, 50000 });
    show({ near, margin, far });
    EXPECT_TRUE(hasBitmap(near));
    // The viewport ends at x = 1600 and the prefetch margin at magnification 1 is 1200, so cards
    // up to x = 2800 get a layer. The card at 2500 is inside that, yet has no picture.
    ASSERT_NE(layer(margin), nullptr);
    EXPECT_FALSE(layer(margin)->contents) << "no render outside the render band";
    EXPECT_EQ(layer(far), nullptr);
    EXPECT_TRUE(view.visibleIds().contains(near->id));

    // Out of the target area but inside the retention area: the bitmap stays.
    scroll.scrollTo({ 3000, 0 });
    // The viewport now starts at x = 3000. The prefetch margin reaches back to 1800, past the near
    // card, which ends at 460. The retention margin of 3200 reaches back to -200 and still covers
    // it, so its recycling is deferred.
    view.onViewportChanged();
    EXPECT_TRUE(view.deferredRecycleIds().contains(near->id));
    EXPECT_TRUE(hasBitmap(near));
    EXPECT_EQ(layer(margin) == nullptr, false);

    // Far away: recycled by the next unfrozen pass, but not while frozen.
    scroll.scrollTo({ 20000, 20000 });
    // Freezing holds back recycling, not the pass: the viewport change is still handled, but both
    // layers outlive it although they are far outside the retention area. They go with the refresh
    // after the view is unfrozen.
    view.setFrozen(true, false);
    view.onViewportChanged();
    EXPECT_NE(layer(near), nullptr);
    EXPECT_NE(layer(margin), nullptr);
    view.setFrozen(false, false);
    view.refreshVisibleSnapshotsAfterInteraction(false);
    EXPECT_EQ(layer(near), nullptr);
    EXPECT_EQ(layer(margin), nullptr);
    EXPECT_TRUE(view.deferredRecycleIds().empty());

    // A card that leaves before its bitmap was applied goes at once.
    scroll.scrollTo({ 0, 0 });
    // The pump is not run between this pass and the next, so a render queued here has no turn in
    // which to finish.
    view.onViewportChanged();
    ASSERT_NE(layer(near), nullptr);
    scroll.scrollTo({ 20000, 20000 });
    view.onViewportChanged();
    EXPECT_EQ(layer(near), nullptr);
}

TEST_F(RenderViewController, DuringAPinchNoPassRunsAndNoSnapshotIsRequested)
{
    const auto shown = card({ 100, 100 });
    show({ shown });
    const size_t renders = view.snapshotLayers().renderCount();
    const size_t passes = view.visiblePassCount();
    // From here until the pinch ends, magnification steps neither run nor count a pass, and
    // snapshot capture is deferred.
    scroll.willStartLiveMagnify();
    scroll.magnify(1.6, { 200, 200 });
    scroll.magnify(1.8, { 200, 200 });
    EXPECT_EQ(view.visiblePassCount(), passes);
    EXPECT_TRUE(view.isSnapshotCaptureDeferredForZoom());
    EXPECT_TRUE(view.isZoomInteractionActive());
    view.onViewportChanged(); // a pass another event causes requests nothing
    pump.runPending();
    EXPECT_EQ(view.snapshotLayers().renderCount(), renders);
    EXPECT_TRUE(hasBitmap(shown)) << "applied bitmaps stay";

    scroll.handleDidEndLiveMagnify();
    EXPECT_FALSE(view.isSnapshotCaptureDeferredForZoom());
    // One of the two passes is the direct call above. The other is run by the end of the pinch
    // before it returns, so no loop turn is needed to see it.
    EXPECT_EQ(view.visiblePassCount(), passes + 2) << "the pass at the final magnification";
    pump.runPending();
    // Snapshots are drawn at the window's scale, not the zoom's: the bitmap stays current.
    EXPECT_EQ(view.snapshotLayers().renderCount(), renders);
    EXPECT_TRUE(hasBitmap(shown));
    // Two separate states end at different times: capture may resume as soon as the pinch ends,
    // while the zoom still counts as active for a short while, which is over after 230 ms.
    EXPECT_TRUE(view.isZoomInteractionActive());
    advance(230ms);
    EXPECT_FALSE(view.isZoomInteractionActive());
}

TEST_F(RenderViewController, TheCaptureDeadlineOnlyMovesLaterAndFinishingClearsIt)
{
    view.deferSnapshotCaptureForZoom();
    advance(500ms);
    view.deferSnapshotCaptureForZoom();
    // This is 1050 ms after the first call and 550 ms after the second. Capture is still deferred
    // here and no longer at 1150 ms, so one deferral lasts more than 550 and at most 650 ms. The
    // first call's deadline has therefore passed already, and it is the second call that keeps
    // capture deferred.
    advance(550ms);
    EXPECT_TRUE(view.isSnapshotCaptureDeferredForZoom());
    advance(100ms);
    EXPECT_FALSE(view.isSnapshotCaptureDeferredForZoom());
    view.deferSnapshotCaptureForZoom();
    view.finishSnapshotCaptureDeferralForZoom();
    EXPECT_FALSE(view.isSnapshotCaptureDeferredForZoom());
}

TEST_F(RenderViewController, MarginsAndScalesFollowTheMagnification)
{
    struct Case {
        double magnification;
        double prefetch;
        double liveScale;
        double pinnedScale;
    };
    // The prefetch margin is 1200 divided by the magnification, which is not taken below 0.35:
    // 1200 / 2 = 600, while 0.35 and 0.1 both give about 3429. The live scale does not drop below
    // 1 when zoomed out, but the pinned editor scale follows the magnification all the way down.
    for (const Case& c : { Case { 1, 1200, 1, 1 }, Case { 2, 600, 2, 2 }, Case { 0.35, 1200 / 0.35, 1, 0.35 }, Case { 0.1, 1200 / 0.35, 1, 0.1 } }) {
        scroll.setMagnification(c.magnification, { 0, 0 });
        EXPECT_NEAR(view.currentPrefetchMargin(), c.prefetch, 1e-9) << c.magnification;
        EXPECT_DOUBLE_EQ(view.desiredLiveViewScale(), c.liveScale) << c.magnification;
        EXPECT_DOUBLE_EQ(view.viewportScaledEditorDisplayScale(FloatingOverlayPresentationMode::viewportPinned), c.pinnedScale);
        EXPECT_DOUBLE_EQ(view.viewportScaledEditorDisplayScale(FloatingOverlayPresentationMode::canvasScaled), 1);
        const Rect visible = scroll.documentVisibleRect();
        // Retention uses the same floor with 3200 points: 1600 at magnification 2, and about 9143
        // at 0.35 and at 0.1.
        EXPECT_NEAR(view.currentSnapshotLayerRetentionRect().minX(), visible.minX() - 3200 / std::max(c.magnification, 0.35), 1e-9);
    }
    view.setBackingScale(std::nullopt);
    scroll.setMagnification(2, { 0, 0 });
    EXPECT_DOUBLE_EQ(view.desiredLiveViewScale(), 4) << "2 without a window";
    // Without a scroll view the model's zoom level stands in for the magnification, so the margin
    // is 1200 / 0.5 = 2400. There is no viewport to limit rendering either, so the render area is
    // the whole canvas.
    view.setScrollView(nullptr);
    model.zoomLevel = 0.5;
    EXPECT_DOUBLE_EQ(view.currentPrefetchMargin(), 2400);
    EXPECT_DOUBLE_EQ(view.viewportScaledEditorDisplayScale(FloatingOverlayPresentationMode::viewportPinned), 0.5);
    EXPECT_EQ(view.currentSnapshotRenderRect(), CanvasViewModel::canvasBounds());
}

TEST_F(RenderViewController, AChangedBoardMovesLayersAddsNewCardsAndRedrawsEditedOnesAtOnce)
{
    const auto moved = card({ 100, 100 });
    const auto edited = card({ 600, 100 });
    show({ moved, edited });
    const auto before = layer(edited)->contents;

    // The copies keep their ids, so the sync sees the same two cards, one moved and one edited,
    // rather than two removed and two added.
    CanvasCard movedCopy = *moved;
    movedCopy.position = { 900, 500 };
    CanvasCard editedCopy = *edited;
    editedCopy.card.title = "Edited";
    const auto added = card({ 100, 600 });
    model.setCards({ makeSharedCard(movedCopy), makeSharedCard(editedCopy), added });
    view.syncModelIfNeeded();
    EXPECT_EQ(layer(moved)->frame.origin, Point(900, 500));
    EXPECT_NE(layer(edited)->contents, before) << "rendered inside the pass, not on the queue";
    // The request for immediate rendering is used up by the sync's own pass. Left set, it would
    // make later passes render on the spot too.
    EXPECT_FALSE(view.forceImmediateSnapshotRender());
    pump.runPending();
    EXPECT_TRUE(hasBitmap(added));
}

// A drag asks for the drop target under the pointer at every step. Once the view is in
// step with the model its frame index names the cards near the point; the answer must be
// the one a look at every visible card gives (edge bands reaching outside the frames,
// stacking ties in visible order, group middles, a dragged card left out). Out of step the
// index is not asked.
TEST_F(RenderViewController, DropTargetsFoundThroughTheIndexAreTheOnesEveryCardGives)
{
    CardData groupData = CardData::create(CardKind::folder, "Group");
    groupData.setFolderNodeRole(FolderNodeRole::group);
    groupData.setFolderLayout(FolderLayout::horizontal);
    CanvasCard group(groupData, { 0, 0 });
    group.actualWidth = 840;
    group.actualHeight = 308;
    const auto first = card({ 24, 48 }, CardKind::link, group.id);
    const auto second = card({ 420, 48 }, CardKind::link, group.id);
    // Two loose cards overlapping at one z-index, and one a little apart.
    const auto lower = card({ 1000, 0 });
    const auto upper = card({ 1150, 80 });
    const auto apart = card({ 1000, 420 });
    show({ makeSharedCard(group), first, second, lower, upper, apart });

    CanvasPointerInteraction pointer(model, view);
    const std::set<Uuid> dragged { apart->id };
    // The reference answer uses the same resolver but hands it the full list of visible cards, so
    // a difference can only come from which cards the index names.
    const GroupDropTargetResolver::Callbacks everyCard {
        .frameForCard = [&](const CanvasCard& shown) { return view.frameForCard(shown.id).value_or(Rect(shown.position, { 0, 0 })); },
        .canAcceptFolderDrop = [](const CanvasCard& shown) { return shown.card.folderAppearance() == FolderAppearance::opaque; },
        .isCardInSlideVisualGroup = [&](const Uuid& id) { return model.isCardInSlideVisualGroup(id); },
    };
    const auto expected = [&](Point p) {
        return GroupDropTargetResolver::resolve(p, model.visibleCards(), dragged, model.ancestorGroupIds(model.selectedCardIds()), everyCard);
    };
    // The index has to be answering here. Otherwise the pointer would not be using it and the
    // sweep would prove nothing about it.
    ASSERT_TRUE(view.cardIdsMeeting({ 0, 0, 10, 10 }));
    int targets = 0;
    // 139 steps across and 79 down make 10,981 points, reaching 100 points beyond the group's left
    // and top edges.
    for (double x = -100; x <= 1700; x += 13) {
        for (double y = -100; y <= 760; y += 11) {
            const auto found = pointer.groupDropTarget({ x, y }, dragged);
            ASSERT_EQ(found, expected({ x, y })) << x << ", " << y;
            targets += found.has_value();
        }
    }
    // Two sides that both found nothing would agree at each point, so the hits are counted as
    // well.
    EXPECT_GT(targets, 1000) << "the sweep hits bands, middles and the group";

    // Moved in the model but not yet in the view: the index is not asked.
    CanvasCard moved = *lower;
    // The card now covers y 200 to 400, and the point at y = 390 is 10 above its bottom edge. An
    // index still holding the old frame, y 0 to 200, would miss the card, so the view gives no
    // answer until it has synced.
    moved.position = { 1000, 200 };
    model.setCards({ makeSharedCard(group), first, second, makeSharedCard(moved), upper, apart });
    EXPECT_FALSE(view.cardIdsMeeting({ 0, 0, 10, 10 }));
    EXPECT_EQ(pointer.groupDropTarget({ 1010, 390 }, dragged), expected({ 1010, 390 }));
    EXPECT_TRUE(pointer.groupDropTarget({ 1010, 390 }, dragged)) << "the moved card's bottom band";
}

TEST_F(RenderViewController, ABitmapCoversTheFrameOfACardStoredBelowItsKindsMinimum)
{
    // Stored 360 wide, shown 450 wide (a folder's minimum): a bitmap of the stored size
    // left a blank strip of the frame, with the frame's shadow and border around it.
    const auto narrow = card({ 100, 100 }, CardKind::folder);
    show({ narrow });
    ASSERT_TRUE(hasBitmap(narrow));
    EXPECT_EQ(layer(narrow)->frame.size, Size(450, 200));
    EXPECT_EQ(layer(narrow)->contents->pointSize(), layer(narrow)->frame.size);
    // The pictures have 1.5 pixels a point although the backing scale is 1. The stored width would
    // give 540 pixels and leave 90 points of the frame uncovered.
    EXPECT_EQ(layer(narrow)->contents->pixelWidth(), 675) << "450 points at 1.5 pixels a point";
}

TEST_F(RenderViewController, FarZoomedOutACardIsDrawnAtAPartOfItsScaleAndInFullBackNear)
{
    const auto shown = card({ 100, 100 }, CardKind::richText);
    show({ shown });
    ASSERT_TRUE(hasBitmap(shown));
    EXPECT_EQ(layer(shown)->contents->pixelWidth(), 540);

    scroll.setMagnification(0.3, { 0, 0 });
    // One second outlasts both the capture deferral and the active zoom state, so the pass that
    // follows may ask for snapshots.
    advance(1s);
    view.onViewportChanged();
    pump.runPending();
    ASSERT_TRUE(hasBitmap(shown));
    // A quarter of 1.5 is 0.375, and 360 x 0.375 = 135 pixels. The layer's scale has to change
    // together with the bitmap, as 135 / 0.375 = 360 keeps the picture at the card's size in
    // points.
    EXPECT_DOUBLE_EQ(layer(shown)->contentsScale, 1.5 / 4);
    EXPECT_EQ(layer(shown)->contents->pixelWidth(), 135) << "a quarter of the pixels each way";
    EXPECT_EQ(layer(shown)->contents->pointSize(), Size(360, 200));

    // Counted after the reduced picture was drawn. The reduced variant does not push the full one
    // out of the cache, so zooming back in adds no render.
    const size_t renders = view.snapshotLayers().renderCount();
    scroll.setMagnification(1, { 0, 0 });
    advance(1s);
    view.onViewportChanged();
    pump.runPending();
    EXPECT_DOUBLE_EQ(layer(shown)->contentsScale, 1.5);
    EXPECT_EQ(view.snapshotLayers().renderCount(), renders) << "the full picture comes back from the cache";
}

TEST_F(RenderViewController, AFolderSwitchRendersTheVisibleCardsInThePass)
{
    const auto group = card({ 0, 0 }, CardKind::folder);
    const auto inside = card({ 100, 100 }, CardKind::richText, group->id);
    const auto outside = card({ 600, 100 });
    show({ group, inside, outside });
    EXPECT_FALSE(view.visibleIds().contains(inside->id));
    // Opening the folder swaps the visible set: the member comes in and the card outside leaves.
    // The pump is not run before the check, so the member's picture must have been drawn by the
    // sync itself.
    model.currentFolderId = group->id;
    view.syncModelIfNeeded();
    EXPECT_TRUE(hasBitmap(inside)) << "no main-loop turn needed";
    EXPECT_FALSE(view.visibleIds().contains(outside->id));
}

TEST_F(RenderViewController, AFinishedChatRunRedrawsItsCardOnlyWhenItIsOnThisLevel)
{
    const auto chat = card({ 100, 100 }, CardKind::chat);
    show({ chat });
    const size_t renders = view.snapshotLayers().renderCount();
    center.post(CanvasNotifications::chatCardLivePreviewChanged, nullptr, { { "chatId", chat->id } });
    // Posting raises the card's generation at once, which marks its picture as stale. The new
    // render waits for the loop.
    EXPECT_EQ(view.snapshotLayers().generation(chat->id), 1);
    pump.runPending();
    EXPECT_EQ(view.snapshotLayers().renderCount(), renders + 1);

    // An id that is not on this level and a value that is not an id are both passed over, so the
    // chat card's generation stays at 1.
    center.post(CanvasNotifications::chatCardLivePreviewChanged, nullptr, { { "chatId", Uuid::random() } });
    center.post(CanvasNotifications::chatCardLivePreviewChanged, nullptr, { { "chatId", std::string("not an id") } });
    EXPECT_EQ(view.snapshotLayers().generation(chat->id), 1);

    const Uuid never = Uuid::random();
    // Invalidating by id does not ask whether the card exists: an id that was never shown gets a
    // generation too.
    view.invalidateSnapshot(never);
    EXPECT_EQ(view.snapshotLayers().generation(never), 1);
}

TEST_F(RenderViewController, GroupColoursAgentTasksAndAccentsReachTheLayers)
{
    CanvasCard groupCard(CardData::create(CardKind::folder, "Group"), { 100, 100 });
    groupCard.card.setFolderNodeRole(FolderNodeRole::group);
    groupCard.card.setGroupColor(GroupColorPreset::blue().color);
    groupCard.actualWidth = 800;
    groupCard.actualHeight = 500;
    const auto group = makeSharedCard(std::move(groupCard));
    const auto member = card({ 124, 148 }, CardKind::link, group->id);
    const auto other = card({ 1000, 100 });
    const auto live = card({ 1000, 400 }, CardKind::html);
    show({ group, member, other, live });

    // The group shows its colour; selected, it is darker and outlined as a card is.
    const Rgba blue = GroupColorPreset::blue().color.resolvedNSColor();
    EXPECT_EQ(layer(group)->backgroundColor, blue);
    EXPECT_EQ(layer(group)->borderWidth, 0);
    // The selection changes no card, so a viewport pass is enough to carry it to the layers,
    // without a model sync.
    model.setSelectedCardIds({ group->id });
    view.onViewportChanged();
    EXPECT_EQ(layer(group)->backgroundColor, resolvedGroupBackgroundColor(blue, true));
    EXPECT_NE(layer(group)->backgroundColor, blue);
    EXPECT_EQ(layer(group)->borderWidth, 2);

    // A running task's accent borders the cards it holds, selected or not; without an
    // accent the fallback colour; a finished task none.
    using Phase = DelegatedActionTaskVisualState::Phase;
    // The first task names an accent, the second has none and gets the fallback colour, and the
    // third is done and so does not border its card.
    model.delegatedActionTaskVisualStates = { { .chatId = Uuid::random(), .selectionIds = { other->id }, .accentID = "pink", .phase = Phase::thinking },
        { .chatId = Uuid::random(), .selectionIds = { member->id }, .phase = Phase::editing },
        { .chatId = Uuid::random(), .selectionIds = { live->id }, .accentID = "mint", .phase = Phase::done } };
    view.onViewportChanged();
    EXPECT_EQ(layer(other)->borderColor, delegatedTaskBorderColor(DedicatedAgentAccentPreset::pink));
    EXPECT_EQ(layer(member)->borderColor, delegatedTaskBorderColor(std::nullopt));

    // The selection outline takes the accent of the selection's dedicated agent.
    model.delegatedActionTaskVisualStates = {};
    const auto agentChat = model.createDedicatedAgentChat("ops", std::nullopt, "claude_agent", {}, false, false, true, false);
    ASSERT_TRUE(agentChat);
    model.updateCard(*agentChat, [](CardData& data) {
        auto identity = *data.chatDedicatedAgent();
        identity.accentID = "green";
        data.setChatDedicatedAgent(identity);
    });
    // The agent is remembered under a key made from this set of cards. The selection set next must
    // be the same set, or the outline would not find the green accent.
    model.rememberDedicatedAgent(*agentChat, model.dedicatedAgentScopeKey(std::set<Uuid> { other->id, live->id }, false));
    model.setSelectedCardIds({ other->id, live->id });
    view.onViewportChanged();
    EXPECT_EQ(layer(other)->borderColor, selectionOutlineColor(DedicatedAgentAccentPreset::green));

    // A live card near the viewport: its layer is a clear plane casting the shadow, and the
    // border goes around its live surface.
    ASSERT_TRUE(view.directLiveCardIds().contains(live->id));
    EXPECT_EQ(layer(live)->backgroundColor, LayerPalette::clear);
    EXPECT_EQ(layer(live)->borderWidth, 0);
    EXPECT_GT(layer(live)->shadow.opacity, 0);
    // The border of a live card is not on its layer, whose width is 0, but on the entry returned
    // for drawing. It has the same width of 2 and the same colour as the outline of a selected
    // still card.
    const auto drawn = view.drawnLayers(scroll.documentVisibleRect());
    const auto liveLayer = std::ranges::find_if(drawn, [&](const auto& entry) { return entry.id == live->id; });
    ASSERT_NE(liveLayer, drawn.end());
    EXPECT_EQ(liveLayer->liveBorder, (DirectLiveSurfaceBorder { 2, selectionOutlineColor(DedicatedAgentAccentPreset::green) }));
}

// A pan's pass passes over the cards that show their current pictures; what changes for
// one of them still reaches its layer on the next pass.
TEST_F(RenderViewController, APanPassesOverCardsShowingTheirPicturesButTheirChangesReachTheLayers)
{
    const auto shown = card({ 100, 100 });
    const auto other = card({ 600, 100 });
    show({ shown, other });
    ASSERT_TRUE(hasBitmap(shown));
    // One wheel step and one loop turn, which together make a single pass.
    const auto pan = [&] {
        scroll.scrollWheel({ .deltaX = 0, .deltaY = 5 });
        pump.runPending();
    };
    // The first pan lets the layers settle, so the count taken after it shows what a further pan
    // costs when nothing has changed: no render.
    pan();
    const size_t renders = view.snapshotLayers().renderCount();
    pan();
    EXPECT_EQ(view.snapshotLayers().renderCount(), renders);
    EXPECT_TRUE(hasBitmap(shown));

    model.setSelectedCardIds({ shown->id });
    pan();
    EXPECT_EQ(layer(shown)->borderWidth, 2) << "selected";
    // A card that has just lost its selection must not be passed over, although it is no longer in
    // the selected set, or its border would stay.
    model.setSelectedCardIds({});
    pan();
    EXPECT_EQ(layer(shown)->borderWidth, 0) << "no longer selected";

    // The raised generation makes the current picture stale, so the card is drawn again once,
    // while the other card keeps its picture.
    view.invalidateSnapshot(shown->id);
    pan();
    EXPECT_EQ(view.snapshotLayers().renderCount(), renders + 1) << "a stale picture is drawn again";
    EXPECT_TRUE(hasBitmap(shown));

    using Phase = DelegatedActionTaskVisualState::Phase;
    model.delegatedActionTaskVisualStates = { { .chatId = Uuid::random(), .selectionIds = { other->id }, .phase = Phase::thinking } };
    pan();
    EXPECT_EQ(layer(other)->borderColor, delegatedTaskBorderColor(std::nullopt)) << "a running task borders its card";

    const Rect dragged { 700, 400, 360, 200 };
    // The model still has the card at 100, 100. The draft frame takes precedence over it for as
    // long as the drag supplies one.
    view.applyInteractionDraftFrames({ { shown->id, dragged } }, { shown->id });
    pan();
    EXPECT_EQ(layer(shown)->frame, dragged) << "a card moved by a drag";

    CanvasCard moved = *other;
    moved.position = { 1200, 300 };
    show({ shown, makeSharedCard(std::move(moved)) });
    pan();
    EXPECT_EQ(layer(other)->frame.origin, Point(1200, 300)) << "a card moved on the board";
}

} // namespace
} // namespace tolvin::desktop
