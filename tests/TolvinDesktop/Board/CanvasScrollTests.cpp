// The canvas scroll view's behaviour without a display: zoom about a point, the zoom and
// scroll interactions it reports to the document view, camera requests, the coordinator's
// viewport persistence and the workspace pane's reactions; on a fake clock.
#include "BoardTestSupport.hpp"

#include "Model/ViewModels/Scrolling/CanvasScrollCoordinator.hpp"
#include "Model/ViewModels/Scrolling/CanvasScrollModel.hpp"
#include "Model/ViewModels/Scrolling/CanvasScrollers.hpp"
#include "Model/ViewModels/Scrolling/CanvasWorkspacePaneModel.hpp"
#include "support/desktop/FakeCanvasDocumentView.hpp"

#include <gmock/gmock.h>

namespace tolvin::desktop::testing {
namespace {

using ::testing::ElementsAre;
using namespace std::chrono_literals;

// Both coordinates are checked with EXPECT, not ASSERT, so a wrong x does not hide a wrong y. The
// default tolerance of 1e-6 absorbs the rounding of converting between view and document points.
void expectNear(Point actual, Point expected, double tolerance = 1e-6)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

TEST(CanvasScrollViewport, MagnifyingKeepsTheAnchorInPlaceAndTheViewInsideTheDocument)
{
    CanvasViewport viewport;
    viewport.setViewSize({ 1000, 800 });
    // This origin puts a 1000 by 800 view round (45000, 45000), the canvas centre. The anchor then
    // lies at view point (300, 300). At 1.5 the origin has to become 44800 - 300 / 1.5 = 44600
    // across and 44700 down for the anchor to stay there.
    viewport.scrollTo({ 44500, 44600 });
    const Point anchor { 44800, 44900 };
    const Point before = viewport.viewPoint(anchor);
    viewport.setMagnification(1.5, anchor);
    expectNear(viewport.viewPoint(anchor), before);
    EXPECT_DOUBLE_EQ(viewport.documentVisibleRect().width(), 1000 / 1.5);

    viewport.setMagnification(7, anchor);
    EXPECT_DOUBLE_EQ(viewport.magnification(), 2.0) << "the scroll view's own range";
    viewport.setMagnification(std::nan(""), anchor);
    EXPECT_DOUBLE_EQ(viewport.magnification(), 2.0) << "a NaN is ignored";

    // Each axis is clamped by itself. The magnification is still 2, so 800 view points show 400
    // document points and the lowest origin is 90000 - 400 = 89600, while the negative x stops at
    // 0.
    viewport.scrollTo({ -50, 95000 });
    EXPECT_EQ(viewport.origin(), Point(0, 90000 - 400));
    EXPECT_FALSE(CanvasViewport().hasVisibleArea());
}

// Joins a scroll model, its coordinator and a recording document view to the board model. Input
// goes into the scroll model, which reports to the view by name and writes a finished zoom to the
// model; the coordinator carries centres and folder changes between the two. Time passes only
// through the base fixture's pump and clock, so a test must advance or run pending work before it
// looks at anything delayed.
class CanvasScrollTest : public BoardModelTest {
protected:
    CanvasScrollTest()
    {
        // As a loaded board has them.
        model.savedViewportCenter = CanvasViewModel::canvasCenter;
        model.viewportCentersByFolder["root"] = CanvasViewModel::canvasCenter;
        model.zoomLevelsByFolder["root"] = 1.0;
        // The view is handed over in the constructor body because it is declared after the scroll
        // model and does not exist yet while that member is being initialised.
        scroll.setDocumentView(&view);
        scroll.setViewSize({ 1000, 800 });
        scroll.scrollTo({ 44500, 44600 });
        // Connected last, so that the setup above adds nothing to the count. Tests read the
        // counter as the number of times a zoom reached the model, as opposed to the scroll view's
        // own magnification changing.
        zoomPublished = model.zoomLevel.publisher.connect([this](const double&) { ++zoomCommits; });
    }

    CanvasScrollEvent wheel(double deltaY, bool command = false, bool shift = false, Point at = { 200, 100 })
    {
        return { .deltaX = 0, .deltaY = deltaY, .command = command, .shift = shift, .locationInView = at };
    }

    CanvasScrollModel scroll { pump.executor(), center };
    CanvasScrollCoordinator coordinator { model, scroll, pump.executor() };
    FakeCanvasDocumentView view;
    Connection zoomPublished;
    int zoomCommits = 0;
};

// The zoom lives in the scroll view while the wheel turns and reaches the model when the run has
// ended. The pointer is given in view points, so the document point beneath it is taken before the
// step and compared after it.
TEST_F(CanvasScrollTest, CtrlWheelZoomsAboutThePointerAndCommitsOnceAfterTheLastStep)
{
    const Point underPointer = scroll.viewport().documentPoint({ 200, 100 });
    scroll.scrollWheel(wheel(-10, true));
    EXPECT_NEAR(scroll.magnification(), 1.03, 1e-9);
    expectNear(scroll.viewport().documentPoint({ 200, 100 }), underPointer);
    // Freezing comes first, so the view is already still when the first zoom change reaches it.
    // The second flag is 1 for this zoom; dragging a scroller freezes with 0 there.
    EXPECT_THAT(view.calls, ElementsAre("setFrozen(1,1)", "deferSnapshotCaptureForZoom", "onZoomChanged"));
    EXPECT_TRUE(scroll.isInLiveCommandZoom());

    advance(0.1);
    scroll.scrollWheel(wheel(-10, true));
    advance(0.1);
    scroll.scrollWheel(wheel(-10, true));
    // The steps fall at 0, 0.1 and 0.2 seconds. At 0.34 the last is 0.14 old and the run is still
    // open; at 0.36 it is 0.16 old and has been committed. A delay that did not restart with each
    // step would have fired before 0.34.
    advance(0.14);
    EXPECT_EQ(zoomCommits, 0) << "nothing is committed during the run";
    EXPECT_DOUBLE_EQ(model.zoomLevel.get(), 1.0);
    advance(0.02);
    EXPECT_EQ(zoomCommits, 1);
    // The steps add rather than multiply: 1 + 3 × 0.03 = 1.09, where 1.03 cubed would give about
    // 1.0927 and fail the 1e-9 tolerance.
    EXPECT_NEAR(model.zoomLevel.get(), 1.09, 1e-9);
    EXPECT_NEAR(model.zoomLevelsByFolder.at("root"), 1.09, 1e-9);
    EXPECT_FALSE(scroll.isInLiveCommandZoom());
    EXPECT_EQ(view.count("setFrozen(1,1)"), 1u);
    // Ending mirrors the start: the capture deferral is lifted, the view is unfrozen, and the
    // snapshots are refreshed last, when the view can take the new scale.
    EXPECT_THAT(std::vector(view.calls.end() - 3, view.calls.end()),
        ElementsAre("finishSnapshotCaptureDeferralForZoom", "setFrozen(0,0)", "refreshVisibleSnapshotsAfterInteraction(0)"));
    EXPECT_NEAR(model.liveViewportCenter.x, scroll.documentVisibleRect().midX(), 1e-9);

    // At the top of the range further steps start nothing.
    scroll.setMagnification(2.0, { 45000, 45000 });
    // The direct magnification change may have been reported to the view, so the record is emptied
    // first; whatever appears afterwards comes from the wheel step alone.
    view.calls.clear();
    scroll.scrollWheel(wheel(-10, true));
    EXPECT_TRUE(view.calls.empty());
    EXPECT_FALSE(scroll.isInLiveCommandZoom());
}

// Keyboard zoom keeps the centre of the view fixed, not the pointer. A change of scale opens the
// same delayed interaction as the wheel. A reset that finds the scale already at 1 has nothing to
// wait for and commits within the call.
TEST_F(CanvasScrollTest, KeyboardZoomClampsTheResultAndAResetAtOneCommitsAtOnce)
{
    struct Case {
        double from;
        CanvasScrollModel::KeyboardZoomAction action;
        double expected;
        bool interaction;
    };
    using Action = CanvasScrollModel::KeyboardZoomAction;
    // The order of the cases matters. The zoom out commits 0.1 to the root's entry, so finding 1.0
    // there straight after the next reset proves that the reset wrote it. Run first, that case
    // would meet the 1.0 set by the fixture and prove nothing.
    for (const Case& c : { Case { 1.9, Action::zoomIn, 2.0, true }, Case { 0.12, Action::zoomOut, 0.1, true },
             Case { 1.0, Action::reset, 1.0, false }, Case { 0.5, Action::reset, 1.0, true } }) {
        scroll.setMagnification(c.from, scroll.effectiveViewportCenterInDocumentPoints());
        const Point center = scroll.effectiveViewportCenterInDocumentPoints();
        zoomCommits = 0;
        scroll.performKeyboardZoom(c.action);
        EXPECT_NEAR(scroll.magnification(), c.expected, 1e-9) << c.from;
        expectNear(scroll.effectiveViewportCenterInDocumentPoints(), center, 1e-6);
        EXPECT_EQ(scroll.isInLiveCommandZoom(), c.interaction) << c.from;
        if (!c.interaction) {
            EXPECT_DOUBLE_EQ(model.zoomLevelsByFolder.at("root"), c.expected) << "committed at once";
        }
        // Longer than the delay that ends a zoom, so the interaction has closed and its commit has
        // arrived before the next case sets its own starting scale.
        advance(0.2);
        EXPECT_NEAR(model.zoomLevel.get(), c.expected, 1e-9) << c.from;
    }
}

TEST_F(CanvasScrollTest, WheelScrollsShiftSwapsTheAxesAndBothAskForOnePassNextTurn)
{
    const Point origin = scroll.viewport().origin();
    scroll.scrollWheel({ .deltaX = 4, .deltaY = 30 });
    EXPECT_EQ(scroll.viewport().origin(), Point(origin.x + 4, origin.y + 30));
    // With shift the 50 points of vertical delta go to x, which was already 4 to the right, hence
    // 54; y keeps its 30. Each wheel event asks the view for one scheduled pass, two so far.
    scroll.scrollWheel(wheel(50, false, true));
    EXPECT_EQ(scroll.viewport().origin(), Point(origin.x + 54, origin.y + 30)) << "vertical delta, horizontal move";
    EXPECT_EQ(view.count("scheduleViewportChanged"), 2u);

    // At half scale one view point covers two document points, so a wheel delta of 10 moves the
    // origin by 10 / 0.5 = 20.
    scroll.setMagnification(0.5, scroll.effectiveViewportCenterInDocumentPoints());
    const Point zoomedOut = scroll.viewport().origin();
    scroll.scrollWheel({ .deltaX = 0, .deltaY = 10 });
    EXPECT_DOUBLE_EQ(scroll.viewport().origin().y, zoomedOut.y + 20) << "view points become document points";
}

// The scrollers read their range from the viewport on demand and listen to its changes to show
// themselves. Being hovered or held suspends the one-second idle delay, and leaving or releasing
// starts it afresh.
TEST_F(CanvasScrollTest, ScrollersShowTheVisibleRectangleAndHideWhenIdleButNotWhileHoveredOrHeld)
{
    using Axis = CanvasScrollers::Axis;
    CanvasScrollers scrollers(scroll, pump.executor());
    const auto expectRange = [&](Axis axis, double lower, double upper, double value, double pageSize) {
        const CanvasScrollers::Range range = scrollers.range(axis);
        EXPECT_DOUBLE_EQ(range.lower, lower);
        EXPECT_DOUBLE_EQ(range.upper, upper);
        EXPECT_DOUBLE_EQ(range.value, value);
        EXPECT_DOUBLE_EQ(range.pageSize, pageSize);
    };
    expectRange(Axis::horizontal, 0, 90000, 44500, 1000);
    expectRange(Axis::vertical, 0, 90000, 44600, 800);
    // The anchor is the view's own top left corner, so zooming leaves the origin where it is. Only
    // the page size changes, from 800 to 800 / 2 = 400, which keeps the expected value simple.
    scroll.setMagnification(2, { 44500, 44600 });
    expectRange(Axis::vertical, 0, 90000, 44600, 400);
    scroll.setMagnification(1, { 44500, 44600 });
    // A view of 100000 points exceeds the 90000-point document by 10000, half on each side. The
    // range therefore widens to -5000 and 95000, and the page fills all of it.
    scroll.setViewSize({ 100000, 800 });
    // A view wider than the document is centred on it.
    expectRange(Axis::horizontal, -5000, 95000, -5000, 100000);
    scroll.setViewSize({ 1000, 800 });
    EXPECT_TRUE(scrollers.isShown()) << "any viewport change shows them";
    advance(1);

    EXPECT_FALSE(scrollers.isShown());
    scroll.scrollWheel(wheel(40));
    EXPECT_TRUE(scrollers.isShown());
    // The second wheel event comes 0.9 seconds after the first. After another 0.9 the first is 1.8
    // seconds old, yet the scrollers still show, and the last 0.1 completes the full second since
    // the latest change.
    advance(0.9);
    scroll.scrollWheel(wheel(40));
    advance(0.9);
    EXPECT_TRUE(scrollers.isShown()) << "each change restarts the idle delay";
    advance(0.1);
    EXPECT_FALSE(scrollers.isShown());

    // The scrollers were hidden just before, so hovering must bring them back as well as hold
    // them. Pressing is checked from the same hidden state further down.
    scrollers.setHovered(true);
    advance(3);
    EXPECT_TRUE(scrollers.isShown());
    scrollers.setHovered(false);
    advance(1);
    EXPECT_FALSE(scrollers.isShown());
    scrollers.press();
    advance(3);
    EXPECT_TRUE(scrollers.isShown());
    scrollers.release();
    advance(1);
    EXPECT_FALSE(scrollers.isShown());
}

TEST_F(CanvasScrollTest, DraggingAScrollerIsALiveScrollFromPressToRelease)
{
    using Axis = CanvasScrollers::Axis;
    CanvasScrollers scrollers(scroll, pump.executor());
    scroll.setMagnification(0.5, { 44500, 44600 });
    const Point origin = scroll.viewport().origin();
    view.calls.clear();
    scrollers.press();
    EXPECT_TRUE(scroll.isInLiveScroll());
    // A move names the new origin in document points, not a distance. Two moves to 100 and 250
    // past the start therefore end at 250, not 350.
    scrollers.moveTo(Axis::vertical, origin.y + 100);
    scrollers.moveTo(Axis::vertical, origin.y + 250);
    EXPECT_NEAR(scroll.viewport().origin().y, origin.y + 250, 1e-9);
    EXPECT_TRUE(view.frozen);
    scrollers.release();
    EXPECT_FALSE(scroll.isInLiveScroll());
    // The whole drag is one frozen stretch with one scheduled pass for each move. The snapshots
    // are refreshed after the unfreeze, and the release also brings the model's live centre up to
    // date.
    EXPECT_THAT(view.calls, ElementsAre("setFrozen(1,0)", "scheduleViewportChanged", "scheduleViewportChanged", "setFrozen(0,0)",
                                "refreshVisibleSnapshotsAfterInteraction(0)"));
    EXPECT_NEAR(model.liveViewportCenter.y, scroll.effectiveViewportCenterInDocumentPoints().y, 1e-9);

    // A move without a press (the toolkit's own click) is a live scroll of one step.
    view.calls.clear();
    scrollers.moveTo(Axis::horizontal, origin.x - 300);
    EXPECT_NEAR(scroll.viewport().origin().x, origin.x - 300, 1e-9);
    EXPECT_FALSE(scroll.isInLiveScroll());
    EXPECT_THAT(view.calls, ElementsAre("setFrozen(1,0)", "scheduleViewportChanged", "setFrozen(0,0)",
                                "refreshVisibleSnapshotsAfterInteraction(0)"));
}

// Two zooms overlap here. The end of the pinch takes precedence: it unfreezes the view and commits
// 1.4 although the wheel zoom's timer is still running. When that timer fires it must commit the
// current scale, not the 1.03 its own step reached, and must leave the view unfrozen.
TEST_F(CanvasScrollTest, APinchEndingDuringACommandZoomUnfreezesAtOnceAndTheZoomCommitsAgainLater)
{
    scroll.scrollWheel(wheel(-10, true));
    scroll.willStartLiveMagnify();
    scroll.magnify(1.4, { 44800, 44900 });
    scroll.handleDidEndLiveMagnify();
    EXPECT_FALSE(view.frozen);
    EXPECT_NEAR(model.zoomLevel.get(), 1.4, 1e-9);
    advance(0.15);
    EXPECT_FALSE(scroll.isInLiveCommandZoom());
    EXPECT_NEAR(model.zoomLevel.get(), 1.4, 1e-9) << "the command zoom's end commits the same zoom again";
    EXPECT_FALSE(view.frozen);
}

TEST_F(CanvasScrollTest, CameraRequestsZoomAndCentreWhileMalformedOnesAreIgnored)
{
    // Requests reach the scroll model through the notification center, with their values in the
    // user info. The zoom is animated and needs the clock; 0.11 seconds is enough for it to end,
    // commit and unfreeze.
    center.post(CanvasNotifications::animateZoomToDefault, nullptr, { { "targetZoom", 0.5 } });
    EXPECT_TRUE(scroll.isAnimatingZoom());
    advance(0.11);
    EXPECT_DOUBLE_EQ(scroll.magnification(), 0.5);
    EXPECT_DOUBLE_EQ(model.zoomLevel.get(), 0.5);
    EXPECT_FALSE(scroll.isAnimatingZoom());
    EXPECT_FALSE(view.frozen);

    center.post(CanvasNotifications::animateZoomToDefault, nullptr, { { "targetZoom", std::string("2") } });
    advance(0.11);
    EXPECT_DOUBLE_EQ(scroll.magnification(), 1.0) << "a target of another type counts as absent";

    const Point before = scroll.effectiveViewportCenterInDocumentPoints();
    // A point needs the Point type. Unlike a zoom without a usable target, which falls back to 1,
    // a scroll without a usable point has no default and leaves the camera alone.
    center.post(CanvasNotifications::scrollToPoint, nullptr, { { "point", std::string("1,2") } });
    EXPECT_EQ(scroll.effectiveViewportCenterInDocumentPoints(), before);
    center.post(CanvasNotifications::scrollToPoint, nullptr, { { "point", Point { 30000, 20000 } } });
    expectNear(scroll.effectiveViewportCenterInDocumentPoints(), { 30000, 20000 });
    EXPECT_EQ(view.calls.back(), "onViewportChanged");

    bool focused = false;
    scroll.reclaimFocus = [&] { focused = true; };
    // The focus callback runs inside the post, since no turn is run between posting and checking.
    center.post(CanvasNotifications::canvasReclaimFocus);
    EXPECT_TRUE(focused);
}

// MARK: The coordinator

TEST_F(CanvasScrollTest, ACentringWaitsForTheFirstLayoutWithoutSpinning)
{
    // A second pair on the same board model, because the fixture's scroll model already has a
    // size. This one stands for a view that has been made but not yet laid out, so a centring has
    // no visible area to work with and must wait.
    CanvasScrollModel fresh { pump.executor(), center };
    CanvasScrollCoordinator freshCoordinator { model, fresh, pump.executor() };
    model.zoomLevel = 0.75;
    fresh.setMagnification(model.zoomLevel.get(), {});
    freshCoordinator.didMakeViews();
    pump.runPending(); // returns: nothing is retried turn after turn
    EXPECT_EQ(freshCoordinator.lastScrolledToCenter(), Point {});

    fresh.setViewSize({ 1200, 900 });
    freshCoordinator.viewDidLayout();
    expectNear(fresh.effectiveViewportCenterInDocumentPoints(), CanvasViewModel::canvasCenter);
    EXPECT_DOUBLE_EQ(fresh.magnification(), 0.75);
    pump.runPending();
    EXPECT_EQ(model.liveViewportCenter, CanvasViewModel::canvasCenter);
    // The live size is in document points: 1200 / 0.75 = 1600 and 900 / 0.75 = 1200. Narrowing the
    // view to 750 gives 750 / 0.75 = 1000 with the height unchanged.
    EXPECT_EQ(model.liveViewportSize, Size(1600, 1200));

    // A sidebar opens beside the canvas: the live viewport is the narrower view.
    fresh.setViewSize({ 750, 900 });
    freshCoordinator.viewDidLayout();
    EXPECT_EQ(model.liveViewportSize, Size(1000, 1200));
}

TEST_F(CanvasScrollTest, TheCentreIsSavedHalfASecondAfterTheViewportComesToRest)
{
    scroll.scrollWheel({ .deltaX = 0, .deltaY = 100 });
    // The second scroll comes 0.3 seconds after the first, and the check falls at 0.75. The first
    // scroll alone would have been saved at 0.5, so finding the old centre shows that the delay
    // restarted. At 0.85 it has run out, with one save for both scrolls.
    advance(0.3);
    scroll.scrollWheel({ .deltaX = 0, .deltaY = 100 });
    advance(0.45);
    EXPECT_EQ(model.savedViewportCenter, CanvasViewModel::canvasCenter);
    advance(0.1);
    ASSERT_TRUE(model.savedViewportCenter);
    expectNear(*model.savedViewportCenter, scroll.effectiveViewportCenterInDocumentPoints());
    expectNear(model.viewportCentersByFolder.at("root"), *model.savedViewportCenter);
    EXPECT_EQ(savesScheduled, 1);
}

// The coordinator notices the folder change in its update, so it still knows which folder the
// camera is leaving. It files the centre under that folder's key, drops the delayed save and then
// applies the new folder's zoom and centre.
TEST_F(CanvasScrollTest, SwitchingFoldersKeepsTheLeftFolderCentreAndDropsItsPendingSave)
{
    const Uuid folderA = fixedId(1);
    const Uuid folderB = fixedId(2);
    model.viewportCentersByFolder[CanvasViewModel::folderKey(folderB)] = { 20000, 30000 };
    model.currentFolderId = folderA;
    coordinator.update(model, &view);
    pump.runPending();
    scroll.scrollWheel({ .deltaX = 0, .deltaY = 120 });
    const Point leftAt = scroll.effectiveViewportCenterInDocumentPoints();

    // The model makes the new folder's entry the saved centre when the folder changes.
    model.currentFolderId = folderB;
    // The saved centre must be set before the update, since that is where the coordinator takes
    // the camera for the new folder from.
    model.savedViewportCenter = model.viewportCenterForCurrentFolder();
    model.zoomLevel = 0.5;
    coordinator.update(model, &view);
    expectNear(model.viewportCentersByFolder.at(folderA.uppercaseString()), leftAt);
    EXPECT_DOUBLE_EQ(scroll.magnification(), 0.5);
    expectNear(scroll.effectiveViewportCenterInDocumentPoints(), { 20000, 30000 });
    // Well past the half-second save delay. A save still pending from the scroll in folder A would
    // by now have been filed under the current folder, B, and overwritten its centre.
    advance(1.0);
    // No old position saved into B.
    expectNear(model.viewportCentersByFolder.at(folderB.uppercaseString()), { 20000, 30000 });
    EXPECT_EQ(view.calls.back(), "syncModelIfNeeded");

    // Another board: nothing of the old one is stored under the new board's keys.
    model.projectId = "other-board";
    model.savedViewportCenter.reset();
    model.viewportCentersByFolder.clear();
    coordinator.update(model, &view);
    EXPECT_TRUE(model.viewportCentersByFolder.empty());
    expectNear(scroll.effectiveViewportCenterInDocumentPoints(), CanvasViewModel::canvasCenter);
}

TEST_F(CanvasScrollTest, CentreRequestsAreServedOnceAndNearOnesOnlyCleared)
{
    coordinator.scrollToCenter({ 45000, 45000 });
    // This request lies 3 and 4 points away, a distance of 5, and is near enough to count as
    // reached: it is cleared and the camera stays. The next one is 500 points off and does move
    // it.
    coordinator.viewportCenter = Point { 45003, 45004 };
    coordinator.update(model, &view);
    pump.runPending();
    EXPECT_FALSE(coordinator.viewportCenter);
    expectNear(scroll.effectiveViewportCenterInDocumentPoints(), { 45000, 45000 });

    coordinator.viewportCenter = Point { 45500, 45000 };
    coordinator.update(model, &view);
    expectNear(scroll.effectiveViewportCenterInDocumentPoints(), { 45500, 45000 });
    // A request is served during the update but cleared one turn later. The clearing has to
    // compare with the request it served, otherwise this one, set in between, would be lost
    // unserved.
    coordinator.viewportCenter = Point { 1, 1 }; // a newer request stays
    pump.runPending();
    EXPECT_EQ(coordinator.viewportCenter, Point(1, 1));
}

TEST_F(CanvasScrollTest, AZoomChangedElsewhereIsAppliedAboutTheLiveCentreButNotDuringAZoom)
{
    scroll.updateViewportCenter();
    const Point live = model.liveViewportCenter;
    model.zoomLevel = 1.5;
    scroll.willStartLiveMagnify();
    coordinator.update(model, &view);
    EXPECT_DOUBLE_EQ(scroll.magnification(), 1.0);
    // The end of the pinch writes the scroll view's 1.0 over the 1.5 in the model, so the outside
    // change has to be made again before the next update can apply it.
    scroll.handleDidEndLiveMagnify(); // commits 1.0 back
    model.zoomLevel = 1.5;
    coordinator.update(model, &view);
    EXPECT_DOUBLE_EQ(scroll.magnification(), 1.5);
    expectNear(scroll.effectiveViewportCenterInDocumentPoints(), live);
}

// MARK: The workspace pane

TEST_F(CanvasScrollTest, ThePaneReportsItsFrameNextTurnAndEndsDrawingWhenNoChatIsActive)
{
    CanvasWorkspaceBindings bindings;
    CanvasWorkspacePaneModel pane(model, bindings, pump.executor());
    std::vector<std::string> boards;
    pane.chatProjectDidChange = [&](CanvasViewModel& board, const std::string& projectId) {
        EXPECT_EQ(&board, &model);
        boards.push_back(projectId);
    };

    // The frame is held back until the next turn, because publishing it during layout could start
    // another layout. The null rectangle reported in the same turn does not displace the good one.
    pane.reportPaneFrame({ 240, 0, 900, 700 });
    EXPECT_TRUE(bindings.canvasFrameInWindow.get().isNull()) << "never inside layout";
    pane.reportPaneFrame(Rect::null());
    pump.runPending();
    EXPECT_EQ(bindings.canvasFrameInWindow.get(), Rect(240, 0, 900, 700));

    // Setting the same project twice is one change, so the callback runs once. It receives the
    // board itself by reference, which the address check confirms.
    model.projectId = "next";
    model.projectId = "next";
    EXPECT_THAT(boards, ElementsAre("next"));

    const FeedbackStroke stroke { { 1, 2 }, { 3, 4 } };
    bindings.isFeedbackDrawingMode = true;
    bindings.feedbackStrokes = { stroke };
    bindings.feedbackActiveStroke = stroke;
    bindings.isChatInputModeMenuOpen = true;
    // Going from one chat to another keeps the drawing. Once there is no active chat, the mode,
    // the finished strokes, the stroke in progress and the open menu are reset together, so
    // nothing of it shows up in the next chat.
    model.activeChatCardId = fixedId(7);
    model.activeChatCardId = fixedId(8);
    EXPECT_TRUE(bindings.isFeedbackDrawingMode.get()) << "another chat changes nothing";
    model.activeChatCardId = std::nullopt;
    EXPECT_FALSE(bindings.isFeedbackDrawingMode.get());
    EXPECT_FALSE(bindings.isChatInputModeMenuOpen.get());
    EXPECT_TRUE(bindings.feedbackStrokes.get().empty());
    EXPECT_TRUE(bindings.feedbackActiveStroke.get().empty());
}

// Joins the pane, the coordinator and the scroll view through a folder switch. The camera comes
// from a requested centre if there is one, else from the folder's stored zoom and centre, else
// from a fit to the folder's cards.
TEST_F(CanvasScrollTest, AFolderSwitchPutsTheCameraWhereTheFolderWantsIt)
{
    CanvasWorkspaceBindings bindings;
    CanvasWorkspacePaneModel pane(model, bindings, pump.executor());
    pane.attachScrollView(&coordinator, &scroll, [&] { coordinator.update(model, &view); });
    CanvasCard folderCard = makeCard({ .id = fixedId(1), .kind = CardKind::folder });
    CanvasCard inside = makeCard({ .id = fixedId(2), .position = { 45000, 45000 }, .parent = fixedId(1) });
    inside.actualWidth = 1000;
    inside.actualHeight = 800;
    model.setCards({ makeSharedCard(std::move(folderCard)), makeSharedCard(std::move(inside)) });
    const std::string key = CanvasViewModel::folderKey(fixedId(1));
    // The switch restores the folder's viewport in one update, the request is served by
    // the next (the scroll view updates on every change of the model).
    const auto enter = [&](std::optional<Uuid> folder) {
        model.setCurrentFolder(folder);
        pump.runPending();
        coordinator.update(model, &view);
        pump.runPending();
    };

    // A centre asked for (a revealed card) wins, at the folder's stored zoom.
    model.zoomLevelsByFolder[key] = 1.5;
    model.setPendingViewportCenterOverride(Point { 45100, 45200 });
    enter(fixedId(1));
    EXPECT_DOUBLE_EQ(model.zoomLevel.get(), 1.5);
    EXPECT_DOUBLE_EQ(scroll.magnification(), 1.5);
    expectNear(scroll.effectiveViewportCenterInDocumentPoints(), { 45100, 45200 });

    // Back at the root: its stored zoom and centre.
    enter(std::nullopt);
    EXPECT_DOUBLE_EQ(scroll.magnification(), 1.0);
    expectNear(scroll.effectiveViewportCenterInDocumentPoints(), CanvasViewModel::canvasCenter);

    // A folder without a stored camera is fitted to its cards with a 120-point margin.
    model.zoomLevelsByFolder.erase(key);
    model.viewportCentersByFolder.erase(key);
    enter(fixedId(1));
    // The one card is 1000 by 800 at (45000, 45000). With 120 points on every side the area is
    // 1240 by 1040. The 1000 by 800 view allows 1000 / 1240 = 0.806 across and 800 / 1040 = 0.769
    // down, and the smaller one shows the whole card. The centre is the card's own: 45000 + 500
    // and 45000 + 400.
    EXPECT_DOUBLE_EQ(model.zoomLevel.get(), 800.0 / 1040);
    expectNear(scroll.effectiveViewportCenterInDocumentPoints(), { 45500, 45400 });
}

} // namespace
} // namespace tolvin::desktop::testing
