// The canvas screen on a board, on a fake clock: zoom requests, the pop-overs, the action
// button, cards picked in the search panel, Escape, the folder camera, the debounced
// search index, the composer's and documents' notifications and files from the pickers.
#include "BoardTestSupport.hpp"

#include "Model/Kit/CanvasNotifications.hpp"
#include "Model/ViewModels/CanvasScreen/CanvasScreenModel.hpp"
#include "Model/ViewModels/OpenQuickly/OpenQuicklyViewModel.hpp"
#include "Model/ViewModels/Scrolling/CanvasScrollCoordinator.hpp"
#include "Model/ViewModels/Scrolling/CanvasScrollModel.hpp"
#include "support/TestFolder.hpp"
#include "support/desktop/FakeCanvasDocumentView.hpp"
#include "support/desktop/ScriptedModalRunner.hpp"

#include <gmock/gmock.h>

#include <cmath>

namespace tolvin::desktop::testing {
namespace {

using namespace std::chrono_literals;
using Key = CanvasNotifications::Key;

// The parser reads loosely typed user info, so each row shows what a missing, mistyped or invalid
// value turns into. Without usable text there is no request at all, while a bad optional value
// just leaves its own field unset.
TEST(CanvasScreenRequests, ComposerRequestsAreReadKeyByKey)
{
    const std::string chat = fixedId(4).uppercaseString();
    const std::string card = fixedId(5).uppercaseString();
    // When parsed is false the remaining fields are not looked at; their defaults describe a plain
    // request with no selection and no routing.
    struct Case {
        const char* name;
        UserInfo info;
        bool parsed;
        bool board = false;
        std::optional<std::set<Uuid>> selection = std::nullopt;
        std::optional<DedicatedAgentRoutingRequest> routing = std::nullopt;
    };
    // The source is matched with its case, so "Board" does not make a board request. Invalid ids
    // are dropped one by one: { "x", card } keeps one id, while { "x", "" } keeps none and gives
    // no selection rather than an empty set.
    const Case cases[] = {
        { "no text", { { Key::source, std::string("board") } }, false },
        { "text of another type", { { Key::text, int64_t(3) } }, false },
        { "a board request", { { Key::text, std::string("t") }, { Key::source, std::string("board") } }, true, true },
        { "Board is the selection", { { Key::text, std::string("t") }, { Key::source, std::string("Board") } }, true, false },
        { "all ids invalid give none", { { Key::text, std::string("t") }, { Key::selectionIds, StringList { "x", "" } } }, true, false },
        { "valid ids kept", { { Key::text, std::string("t") }, { Key::selectionIds, StringList { "x", card } } }, true, false,
            std::set<Uuid> { fixedId(5) } },
        { "the chat id wins over the handle",
            { { Key::text, std::string("t") }, { Key::dedicatedAgentChatId, chat }, { Key::dedicatedAgentCreateHandle, std::string("writer") } },
            true, false, std::nullopt, DedicatedAgentRoutingRequest { fixedId(4) } },
        { "a bad chat id falls to the handle",
            { { Key::text, std::string("t") }, { Key::dedicatedAgentChatId, std::string("nope") },
                { Key::dedicatedAgentCreateHandle, std::string("writer") } },
            true, false, std::nullopt, DedicatedAgentRoutingRequest { DedicatedAgentCreateRequest { "writer" } } },
        { "an empty handle is none", { { Key::text, std::string("t") }, { Key::dedicatedAgentCreateHandle, std::string() } }, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto request = CanvasActionTaskRequest::parse(c.info);
        // This has to be an assertion that ends the test: if a row that should fail did parse, the
        // checks below would otherwise run against its defaults.
        ASSERT_EQ(request.has_value(), c.parsed);
        if (!request)
            continue;
        EXPECT_EQ(request->isBoardRequest, c.board);
        EXPECT_EQ(request->selectionIds, c.selection);
        EXPECT_EQ(request->routing, c.routing);
    }
    // The prompt is trimmed before it is tested for being empty, so "  Go \n" becomes "Go" and
    // pure white space gives no request.
    EXPECT_FALSE(CanvasDocumentPromptRequest::parse({ { Key::prompt, std::string(" \n\t ") } }));
    EXPECT_FALSE(CanvasDocumentPromptRequest::parse({ { Key::prompt, int64_t(1) } }));
    EXPECT_EQ(CanvasDocumentPromptRequest::parse({ { Key::prompt, std::string("  Go \n") } })->prompt, "Go");
}

// Runs the screen model against a real board model and records what it asks of the outside:
// viewport moves, board and hidden tasks, and zoom notifications. Work it schedules runs when a
// test drives the pump, so a test can look at the state before and after.
class CanvasScreenTest : public BoardModelTest {
protected:
    CanvasScreenTest()
    {
        model.savedViewportCenter = CanvasViewModel::canvasCenter;
        zoomRequests = center.addObserver(CanvasNotifications::animateZoomToDefault, nullptr, [this](const Notification& note) {
            // A request without a usable zoom is stored as NaN. It still counts as a request, and
            // it fails a comparison with any expected zoom instead of going unnoticed.
            const double* zoom = note.userInfo.get<double>(Key::targetZoom);
            requested.push_back(zoom ? *zoom : std::nan(""));
        });
    }

    // The viewport has a fixed size of 1000 by 800. The task ports are plain lambdas that return
    // the task of a static coroutine, so no coroutine frame depends on a lambda's captures.
    CanvasScreenModel::Ports ports()
    {
        return {
            .setViewportCenter = [this](Point point) { centres.push_back(point); },
            .viewportSize = [] { return Size { 1000, 800 }; },
            .startBoardActionTask = [this](std::string text, Point point, std::optional<DedicatedAgentRoutingRequest>,
                                        std::optional<std::set<Uuid>> ids) -> Task<void> { return record(boardTasks, text, point, ids); },
            .startHiddenActionTask = [this](std::string text, std::vector<std::string>, std::optional<std::set<Uuid>> ids,
                                         std::optional<DedicatedAgentRoutingRequest>) -> Task<void> { return record(hiddenTasks, text, {}, ids); },
        };
    }
    // One recorded call for either kind of task. Hidden tasks have no point and store a default
    // one.
    struct TaskCall {
        std::string text;
        Point point;
        std::optional<std::set<Uuid>> ids;
    };
    // The text, point and ids are taken by value, so they live in the coroutine frame even if the
    // body runs after the caller has returned. The list is a reference and must outlive the task.
    static Task<void> record(std::vector<TaskCall>& calls, std::string text, Point point, std::optional<std::set<Uuid>> ids)
    {
        calls.push_back({ std::move(text), point, std::move(ids) });
        co_return;
    }

    // Builds a card from small numbers: id and parent both go through fixedId, so parent 1 means
    // the card made with id 1. Without a parent the card lies on the top level of the board.
    static CanvasCard placeCard(int id, Point position, std::optional<int> parent = std::nullopt, CardKind kind = CardKind::richText,
        bool hiddenChat = false)
    {
        return makeCard({ .id = fixedId(id),
            .kind = kind,
            .position = position,
            .parent = parent ? std::optional(fixedId(*parent)) : std::nullopt,
            .hiddenChat = hiddenChat });
    }

    CanvasWorkspaceBindings bindings;
    std::shared_ptr<OpenQuicklyViewModel> search = std::make_shared<OpenQuicklyViewModel>(pump.scheduler(), [] { return nullptr; });
    ScriptedModalRunner runner;
    std::vector<Point> centres;
    std::vector<TaskCall> boardTasks;
    std::vector<TaskCall> hiddenTasks;
    // Target zooms in the order they were posted.
    std::vector<double> requested;
    NotificationToken zoomRequests;
    // Declared after the members it is built from, since members are constructed in declaration
    // order. The port lambdas capture the fixture and reach the recording lists when they are
    // called.
    CanvasScreenModel screen { model, bindings, search, runner, pump.scheduler(), ports() };
};

// A command posts a notification with the target zoom, and the test reads that request rather than
// the model's zoom level.
TEST_F(CanvasScreenTest, ZoomCommandsRequestClampedZoomsAndNothingAtTheCurrentOne)
{
    struct Case {
        double zoom;
        void (CanvasScreenModel::*command)();
        std::optional<double> requested;
    };
    // Zooming in from 1.0 asks for 1.25. From 1.8 a full step would pass the upper limit, so 2.0
    // is requested, and at 2.0 nothing is. At the lower end 0.11 goes to 0.1, and 0.1 stays
    // silent.
    const Case cases[] = {
        { 1.0, &CanvasScreenModel::zoomIn, 1.25 },
        { 1.8, &CanvasScreenModel::zoomIn, 2.0 },
        { 2.0, &CanvasScreenModel::zoomIn, std::nullopt },
        { 0.11, &CanvasScreenModel::zoomOut, 0.1 },
        { 0.1, &CanvasScreenModel::zoomOut, std::nullopt },
        { 1.0, &CanvasScreenModel::zoomToActualSize, std::nullopt },
        { 0.5, &CanvasScreenModel::zoomToActualSize, 1.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        model.zoomLevel = c.zoom;
        // The list is shared by all rows, so it is emptied to count just the requests of this
        // command.
        requested.clear();
        (screen.*c.command)();
        if (c.requested) {
            ASSERT_EQ(requested.size(), 1u);
            EXPECT_DOUBLE_EQ(requested[0], *c.requested);
        } else {
            EXPECT_TRUE(requested.empty());
        }
    }
    model.zoomLevel = 1.0;
    requested.clear();
    // A difference of 0.00005 from the current 1.0 counts as no change and posts nothing. The -3
    // is raised to 0.1 first, which does differ from 1.0, so exactly one request is left.
    screen.requestCanvasZoom(1.00005);
    screen.requestCanvasZoom(-3);
    EXPECT_THAT(requested, ::testing::ElementsAre(0.1)) << "clamped before the comparison";
}

// Opening one pop-over closes the one that was open, while setting a flag to false leaves the
// others alone. The dismiss layer depends on both the open pop-over and focus mode.
TEST_F(CanvasScreenTest, PopOversAreExclusiveAndTheirLayerGoesInFocusMode)
{
    EXPECT_FALSE(screen.isMenuDismissLayerShown());
    screen.isQuickAddMenuExpanded = true;
    EXPECT_TRUE(screen.isMenuDismissLayerShown());
    screen.isZoomPickerExpanded = true;
    EXPECT_FALSE(screen.isQuickAddMenuExpanded.get());
    screen.isBackgroundStylePickerExpanded = true;
    EXPECT_FALSE(screen.isZoomPickerExpanded.get());
    screen.isBackgroundStylePickerExpanded = false;
    EXPECT_FALSE(screen.isQuickAddMenuExpanded.get() || screen.isZoomPickerExpanded.get()) << "closing opens nothing";

    // A pop-over is opened first, because without one the layer would be absent anyway and focus
    // mode would prove nothing.
    screen.isZoomPickerExpanded = true;
    model.isFocusMode = true;
    EXPECT_FALSE(screen.isMenuDismissLayerShown());
    model.isFocusMode = false;

    // The action button closes the pop-overs and opens the action input once.
    model.setCards({ makeSharedCard(placeCard(1, { 45000, 45000 })) });
    model.selectCard(fixedId(1), false);
    screen.performActionButton();
    EXPECT_FALSE(screen.isZoomPickerExpanded.get());
    EXPECT_TRUE(model.isActionInputVisible.get());
    // The second press happens with the input already visible. It must still close the pop-over,
    // and it must not toggle the input away.
    screen.isQuickAddMenuExpanded = true;
    screen.performActionButton();
    EXPECT_FALSE(screen.isQuickAddMenuExpanded.get());
    EXPECT_TRUE(model.isActionInputVisible.get());
}

// Each press handles one thing, and the return value tells whether the key was used up. With
// drawing and the menu both active, the first press leaves the menu open, the second closes it and
// the third returns false so that the key can go elsewhere.
TEST_F(CanvasScreenTest, EscapeEndsDrawingThenClosesTheMenuThenPassesOn)
{
    bindings.isFeedbackDrawingMode = true;
    bindings.feedbackStrokes = { { { 1, 1 }, { 2, 2 } } };
    bindings.isChatInputModeMenuOpen = true;
    EXPECT_TRUE(screen.handleEscape());
    EXPECT_FALSE(bindings.isFeedbackDrawingMode.get());
    // Ending the drawing mode also discards the strokes drawn so far.
    EXPECT_TRUE(bindings.feedbackStrokes.get().empty());
    EXPECT_TRUE(bindings.isChatInputModeMenuOpen.get());
    EXPECT_TRUE(screen.handleEscape());
    EXPECT_FALSE(bindings.isChatInputModeMenuOpen.get());
    EXPECT_FALSE(screen.handleEscape());
}

// The result of a pick depends on where the card lies and what it is: in the current scope, in
// another folder, an invisible chat, a visible chat, or no card at all. The count of recorded
// centres tells a direct scroll from the other outcomes.
TEST_F(CanvasScreenTest, APickedCardBringsTheCameraAndTheSelection)
{
    CanvasCard chat = placeCard(3, { 46000, 46000 }, std::nullopt, CardKind::chat);
    CanvasCard hidden = placeCard(4, { 47000, 47000 }, std::nullopt, CardKind::chat, true);
    // Card 2 is the one inside folder 1; the others lie on the top level, which is the current
    // scope at the start.
    model.setCards({ makeSharedCard(placeCard(1, {}, std::nullopt, CardKind::folder)), makeSharedCard(placeCard(2, { 45100, 45200 }, 1)),
        makeSharedCard(std::move(chat)), makeSharedCard(std::move(hidden)), makeSharedCard(placeCard(5, { 44000, 44000 })) });

    screen.selectOpenQuicklyResult(fixedId(5));
    ASSERT_EQ(centres.size(), 1u) << "the current scope scrolls";
    EXPECT_EQ(centres[0], CanvasViewModel::centerForCard(*model.card(fixedId(5))));
    EXPECT_EQ(model.selectedCardIds(), std::set<Uuid> { fixedId(5) });
    EXPECT_EQ(model.currentFolderId.get(), std::nullopt);

    // Entering a folder does not scroll through the port, so the count of centres stays at 1. The
    // target is left in the model as a pending override for the folder switch to use.
    screen.selectOpenQuicklyResult(fixedId(2));
    EXPECT_EQ(model.currentFolderId.get(), fixedId(1)) << "another folder is entered";
    EXPECT_EQ(model.consumePendingViewportCenterOverride(), CanvasViewModel::centerForCard(*model.card(fixedId(2))));
    EXPECT_EQ(centres.size(), 1u);
    EXPECT_EQ(model.selectedCardIds(), std::set<Uuid> { fixedId(2) });

    // Back on the top level with card 5 selected, so that a pick which wrongly changed the
    // selection would show.
    model.setCurrentFolder(std::nullopt);
    model.selectCard(fixedId(5), false);
    screen.selectOpenQuicklyResult(fixedId(4));
    EXPECT_EQ(model.activeChatCardId.get(), fixedId(4)) << "an invisible chat only opens";
    EXPECT_EQ(model.selectedCardIds(), std::set<Uuid> { fixedId(5) });
    EXPECT_EQ(centres.size(), 1u);

    // A visible chat is opened like the hidden one, but it also moves the camera, which brings the
    // count to 2.
    screen.selectOpenQuicklyResult(fixedId(3));
    EXPECT_EQ(model.activeChatCardId.get(), fixedId(3));
    EXPECT_EQ(centres.size(), 2u);

    const auto before = model.selectedCardIds();
    // An id that matches no card leaves the selection and the camera as they were.
    screen.selectOpenQuicklyResult(fixedId(99));
    EXPECT_EQ(model.selectedCardIds(), before);
    EXPECT_EQ(centres.size(), 2u);
}

// Every change to the cards restarts the wait, so a burst of edits leads to one indexing pass over
// the final list.
TEST_F(CanvasScreenTest, CardChangesIndexOnce350MillisecondsAfterTheLast)
{
    screen.appear();
    // The board model holds the search model weakly, so the fixture's shared pointer is what keeps
    // it alive.
    EXPECT_EQ(model.openQuicklyViewModel.lock(), search);
    EXPECT_EQ(search->indexedCardCount(), 0u);
    CanvasCardList cards;
    // The changes come 100 ms apart, at 0, 100, 200, 300 and 400 ms. With a wait that did not
    // restart, the index would already be filled at 350 ms, within this loop.
    for (int step = 1; step <= 5; ++step) {
        CanvasCard card = placeCard(step, { 45000.0 + 100 * step, 45000 });
        card.card.setRichText("note " + std::to_string(step));
        cards.push_back(makeSharedCard(std::move(card)));
        model.setCards(cards);
        pump.advance(100ms);
        EXPECT_EQ(search->indexedCardCount(), 0u) << "still in the burst at change " << step;
    }
    // The last change was at 400 ms and the clock stands at 500. Another 249 ms makes 349 since
    // that change, one short of the wait; the next millisecond completes it.
    pump.advance(249ms);
    EXPECT_EQ(search->indexedCardCount(), 0u);
    pump.advance(1ms);
    EXPECT_EQ(search->indexedCardCount(), 5u) << "the cards of the last change";
}

// The screen listens between appear and disappear. The same request is posted before, during and
// after, and the one posted in between is the one that starts a board task.
TEST_F(CanvasScreenTest, NotificationsAreHeardOnlyWhileShown)
{
    const UserInfo request { { Key::text, std::string("tidy") }, { Key::source, std::string("board") } };
    center.post(CanvasNotifications::actionInputAnyTaskRequest, nullptr, request);
    pump.runPending();
    EXPECT_TRUE(boardTasks.empty());

    screen.appear();
    center.post(CanvasNotifications::actionInputAnyTaskRequest, nullptr, request);
    // With "Board" as its source this request goes to the hidden task, and its single invalid id
    // arrives as no selection instead of an empty one.
    center.post(CanvasNotifications::actionInputAnyTaskRequest, nullptr,
        { { Key::text, std::string("sum") }, { Key::source, std::string("Board") }, { Key::selectionIds, StringList { "bad" } } });
    EXPECT_TRUE(boardTasks.empty()) << "the work starts in a task";
    pump.runPending();
    ASSERT_EQ(boardTasks.size(), 1u);
    // The request names no point, so the task is given the centre of the viewport.
    EXPECT_EQ(boardTasks[0].point, model.currentViewportCenter());
    ASSERT_EQ(hiddenTasks.size(), 1u);
    EXPECT_EQ(hiddenTasks[0].text, "sum");
    EXPECT_EQ(hiddenTasks[0].ids, std::nullopt);

    const auto chats = [&] {
        return std::ranges::count_if(model.cards(), [](const auto& card) { return card->card.kind == CardKind::chat; });
    };
    // The pump is not run between these posts and the counts, so the chat card has to be created
    // during the post itself.
    center.post(CanvasNotifications::runRichTextCardPromptRequest, nullptr, { { Key::prompt, std::string(" \n ") } });
    EXPECT_EQ(chats(), 0) << "a blank prompt creates no chat";
    center.post(CanvasNotifications::runRichTextCardPromptRequest, nullptr,
        { { Key::prompt, std::string("Draft it") }, { Key::point, Point { 46000, 46000 } } });
    EXPECT_EQ(chats(), 1);

    screen.disappear();
    center.post(CanvasNotifications::actionInputAnyTaskRequest, nullptr, request);
    pump.runPending();
    EXPECT_EQ(boardTasks.size(), 1u);
}

// Each chosen file has its own slot, 220 further right and down than the one before. Unreadable
// files are passed over as long as at least one succeeds.
TEST_F(CanvasScreenTest, ChosenFilesCascadeFromTheViewportCentreAndOnlyATotalFailureIsReported)
{
    CanvasCard old = placeCard(1, { 0, 0 });
    old.zIndex = 50;
    placeSaved({ old });
    tolvin::testing::TestFolder outside;
    const auto missing = outside.path() / "missing.bin";
    const auto second = outside.write("b.xyz", "b");
    const auto third = outside.write("c.xyz", "c");
    // Read before the import, so that the expected positions do not depend on anything the import
    // does to the viewport.
    const Point base = model.currentViewportCenter();

    screen.ingestFiles({ missing, second, third }, false);
    pump.runPending();
    EXPECT_TRUE(runner.presented().empty());
    // The pointers refer to cards owned by the model, so they are used up before the next import
    // changes the list.
    std::vector<const CanvasCard*> added;
    for (const auto& card : model.cards())
        if (card->id != fixedId(1))
            added.push_back(card.get());
    ASSERT_EQ(added.size(), 2u);
    // Sorting by horizontal position matches the cards to their slots without relying on their
    // order in the model.
    std::ranges::sort(added, [](const auto* a, const auto* b) { return a->frame().midX() < b->frame().midX(); });
    for (size_t index = 0; index < added.size(); ++index) {
        // The missing file holds slot 0 at the base point, so the two good files sit in slots 1
        // and 2, at offsets 220 and 440.
        const double offset = 220.0 * double(index + 1);
        EXPECT_NEAR(added[index]->frame().midX(), base.x + offset, 1) << "a failed file keeps its place";
        EXPECT_NEAR(added[index]->frame().midY(), base.y + offset, 1);
        EXPECT_GT(added[index]->zIndex, 50) << "raised above the cards there were";
    }

    const size_t before = model.cards().size();
    // Both files fail, yet a single alert covers the whole choice.
    screen.ingestFiles({ missing, outside.path() / "gone.png" }, true);
    pump.runPending();
    EXPECT_EQ(model.cards().size(), before);
    ASSERT_EQ(runner.presented().size(), 1u);
    EXPECT_EQ(runner.presented()[0].messageText, "No files were added");
    EXPECT_EQ(runner.presented()[0].informativeText, "The selected files could not be imported into this board.");
    EXPECT_EQ(runner.presented()[0].style, Alert::Style::informational);

    // The count of alerts stays at 1: choosing nothing is not treated as a failed import.
    screen.ingestFiles({}, false);
    pump.runPending();
    EXPECT_EQ(runner.presented().size(), 1u) << "an empty choice says nothing";

    // Near the canvas's far corner the cascade stops at its edge.
    model.liveViewportCenter = Point { 89900, 89900 };
    const size_t placed = model.cards().size();
    // The first file is centred at 89900 and the second would be at 89900 + 220 = 90120. The
    // expected farthest centre is the canvas width itself, so the limit applies to the middle of
    // the card and not to its right edge.
    screen.ingestFiles({ outside.write("d.xyz", "d"), outside.write("e.xyz", "e") }, false);
    pump.runPending();
    ASSERT_EQ(model.cards().size(), placed + 2);
    double farthest = 0;
    for (const auto& card : model.cards())
        farthest = std::max(farthest, card->frame().midX());
    EXPECT_NEAR(farthest, CanvasViewModel::canvasSize.width, 1);
}

// The camera a folder switch restores, with the pane's scroll view.
class CanvasScreenFolderCameraTest : public BoardModelTest {
protected:
    // The top level gets a known centre and a zoom of 1.0, so there is a defined camera to return
    // to. The scroll model has its document and size before the pane is attached; that size of
    // 1000 by 800 decides the fitted zoom in the table.
    CanvasScreenFolderCameraTest()
    {
        model.savedViewportCenter = CanvasViewModel::canvasCenter;
        model.viewportCentersByFolder["root"] = CanvasViewModel::canvasCenter;
        model.zoomLevelsByFolder["root"] = 1.0;
        scroll.setDocumentView(&view);
        scroll.setViewSize({ 1000, 800 });
        pane.attachScrollView(&coordinator, &scroll, [&] { coordinator.update(model, &view); });
    }

    CanvasScrollModel scroll { pump.executor(), center };
    CanvasScrollCoordinator coordinator { model, scroll, pump.executor() };
    FakeCanvasDocumentView view;
    CanvasWorkspaceBindings bindings;
    // Declared last and therefore destroyed first, while the scroll model and the coordinator it
    // was handed are still alive.
    CanvasWorkspacePaneModel pane { model, bindings, pump.executor() };
};

// The centre comes from the first of these that exists: a pending override, the folder's stored
// centre, a fit around its cards, the middle of the canvas. A stored zoom is used in all of these
// cases except the fit, and without one an override is shown at 1.0.
TEST_F(CanvasScreenFolderCameraTest, TheFolderCameraTable)
{
    struct Case {
        const char* name;
        std::optional<Point> override;
        std::optional<double> storedZoom;
        std::optional<Point> storedCenter;
        bool content;
        double zoom;
        Point center;
    };
    // In the fit row the card spans 1000 by 800 from (45000, 45000), so its middle is (45500,
    // 45400). With 120 on each side it needs 1240 by 1040; 1000 / 1240 is about 0.81 and 800 /
    // 1040 about 0.77, and the smaller one shows everything. The stored 0.5 is ignored there.
    const Case cases[] = {
        { "override at the stored zoom", Point { 45100, 45200 }, 1.5, Point { 1, 1 }, true, 1.5, { 45100, 45200 } },
        { "override without a zoom", Point { 45100, 45200 }, std::nullopt, std::nullopt, true, 1.0, { 45100, 45200 } },
        { "stored zoom and centre", std::nullopt, 0.5, Point { 44000, 44500 }, true, 0.5, { 44000, 44500 } },
        { "fit with a 120 margin", std::nullopt, 0.5, std::nullopt, true, 800.0 / 1040, { 45500, 45400 } },
        { "empty folder", std::nullopt, 0.5, std::nullopt, false, 0.5, CanvasViewModel::canvasCenter },
    };
    const std::string key = CanvasViewModel::folderKey(fixedId(1));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CanvasCardList cards { makeSharedCard(makeCard({ .id = fixedId(1), .kind = CardKind::folder })) };
        if (c.content) {
            CanvasCard inside = makeCard({ .id = fixedId(2), .position = { 45000, 45000 }, .parent = fixedId(1) });
            inside.actualWidth = 1000;
            inside.actualHeight = 800;
            cards.push_back(makeSharedCard(std::move(inside)));
        }
        model.setCards(std::move(cards));
        // The rows share one model, so what an earlier row stored is removed first. Otherwise the
        // 1.5 of the first row would still be there for the second, which expects 1.0.
        model.zoomLevelsByFolder.erase(key);
        model.viewportCentersByFolder.erase(key);
        if (c.storedZoom)
            model.zoomLevelsByFolder[key] = *c.storedZoom;
        if (c.storedCenter)
            model.viewportCentersByFolder[key] = *c.storedCenter;
        // Set before the switch, because entering the folder is what uses it. Rows without an
        // override pass an empty value here.
        model.setPendingViewportCenterOverride(c.override);
        model.setCurrentFolder(fixedId(1));
        pump.runPending();
        // The update stands in for the view refreshing after the switch; the pump runs before and
        // after it so that work queued by either step is done before the camera is read.
        coordinator.update(model, &view);
        pump.runPending();
        EXPECT_NEAR(model.zoomLevel.get(), c.zoom, 1e-9);
        const Point shown = scroll.effectiveViewportCenterInDocumentPoints();
        EXPECT_NEAR(shown.x, c.center.x, 1e-6);
        EXPECT_NEAR(shown.y, c.center.y, 1e-6);
        // Leaving the folder makes the next row a real switch into it again, since every row
        // enters the same folder.
        model.setCurrentFolder(std::nullopt);
        pump.runPending();
        coordinator.update(model, &view);
        pump.runPending();
    }
}

} // namespace
} // namespace tolvin::desktop::testing
