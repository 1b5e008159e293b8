// The action composer and the agent task bubbles over the canvas, without a display: the
// composer panel's width, anchoring and life on a real canvas model and document
// controller (a private main loop with a fake clock), the user information a submission
// posts; the bubbles' records (regular beside their cards, docked at the nearest edge
// with alphabetical ties, stacked, gone with their cards or the task), the orbit seed and
// the orbit on the fake clock.
#include "Model/Components/DelegatedActionTaskBubbleLayout.hpp"
#include "Model/Kit/CanvasNotifications.hpp"
#include "Model/ViewModels/Input/CanvasPointerInteraction.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Model/ViewModels/Scrolling/CanvasScrollModel.hpp"
#include "Render/View/ActionInputOverlay.hpp"
#include "Render/View/CanvasDocumentController.hpp"
#include "Render/View/DelegatedActionTaskBubbles.hpp"
#include "support/TestFolder.hpp"
#include "support/desktop/MainLoopPump.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <numbers>

namespace tolvin::desktop {
namespace {

using testing::MainLoopPump;
using Phase = DelegatedActionTaskVisualState::Phase;

// A model, a scroll model and a document controller joined as the application would need them, but
// driven by hand: nothing moves on until a test updates the view or runs the pump.
class OverlaysCanvas : public ::testing::Test {
protected:
    OverlaysCanvas()
    {
        resize({ 1600, 1000 });
        // The scroll model and the view refer to each other, so both links are made here. The
        // model comes after them, and the scale of 2 stands for a high-density display.
        scroll.setDocumentView(&view);
        view.setScrollView(&scroll);
        view.setViewModel(&model);
        view.setBackingScale(2.0);
    }

    void resize(Size size)
    {
        scroll.setViewSize(size);
        // Back at the origin, the tests can write one set of numbers for canvas and viewport
        // positions.
        scroll.scrollTo({ 0, 0 });
    }
    // A table card (at least 360 wide on the canvas).
    Uuid place(Rect frame)
    {
        CanvasCard made(CardData::create(CardKind::table, "Table", {}), frame.origin, std::nullopt);
        made.actualWidth = frame.width();
        made.actualHeight = frame.height();
        // The id is copied out first because the card is moved into shared storage two lines
        // below.
        const Uuid id = made.id;
        // The list is copied, extended and set again as a whole, so cards placed earlier stay on
        // the board.
        CanvasCardList cards = model.cards();
        cards.push_back(makeSharedCard(std::move(made)));
        model.setCards(std::move(cards));
        // The view has to take in the new list before the viewport pass can lay the card out. Work
        // posted to the main loop runs last, so the caller starts from a settled canvas.
        view.syncModelIfNeeded();
        view.onViewportChanged();
        pump.runPending();
        return id;
    }

    // The order of these members matters. The notification centre, model, scroll model and view
    // are built with the pump's clock and executor, so the pump comes first and is destroyed last.
    MainLoopPump pump;
    NotificationCenter center { pump.executor() };
    tolvin::testing::TestFolder folder;
    CanvasViewModel model { std::make_unique<ProjectStore>(folder.path()),
        { .clock = &pump.clock(), .mainExecutor = &pump.executor(), .notificationCenter = &center, .taskScheduler = &pump.scheduler() } };
    CanvasScrollModel scroll { pump.executor(), center };
    CanvasDocumentController view { { pump.clock(), pump.executor(), center } };
};

// MARK: The composer

class OverlaysComposer : public OverlaysCanvas {
protected:
    // As a member of the derived fixture, the composer is built after the view and the centre it
    // is given and is destroyed before them.
    ActionInputOverlay composer { view, center, &pump.scheduler() };
    // The panel's content is 60 high at any width.
    ActionInputOverlay::FittingSize content = [](double width) { return Size { width, 60 }; };
};

// The panel takes the selection's width plus 36, at least 460 and at most 680. The viewport less
// 36 then limits that, and 280 is the final lower bound, even where it is wider than the viewport
// allows.
TEST_F(OverlaysComposer, TheWidthIsCappedAt680TheViewportLess36And280)
{
    struct Case {
        const char* name;
        double viewportWidth;
        std::optional<double> anchorWidth;
        double expected;
    };
    // A 200 wide selection gives 236, raised to 460; 600 gives 636; 2000 gives 2036, cut to 680.
    // In a 600 wide viewport 680 is cut to 564, and in a 300 wide one the limit of 264 is raised
    // to 280.
    const std::vector<Case> cases {
        { "no anchor", 1600, std::nullopt, 460 },
        { "narrow selection", 1600, 200, 460 },
        { "selection plus 18 a side", 1600, 600, 636 },
        { "wide selection", 1600, 2000, 680 },
        { "viewport less 36", 600, 2000, 564 },
        { "never below 280", 300, 2000, 280 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resize({ c.viewportWidth, 800 });
        const auto anchor = c.anchorWidth ? std::optional(Rect(0, 0, *c.anchorWidth, 50)) : std::nullopt;
        EXPECT_EQ(composer.panelWidth(anchor), c.expected);
    }
}

// Follows one composer through several showings. While it stays up its origin and width are fixed;
// hiding it and updating drops that place, and the next showing picks a new one from the
// selection, the board point or the viewport.
TEST_F(OverlaysComposer, ThePanelAnchorsToTheSelectionTheBoardPointOrTheMiddle)
{
    int focusRequests = 0;
    auto focus = composer.panelWantsFocus.connect([&] { ++focusRequests; });
    const Uuid card = place(Rect(100, 100, 400, 200));
    model.setSelectedCardIds({ card });
    model.showActionInput("", { 0, 0 });
    composer.update(content);
    ASSERT_TRUE(composer.panel());
    // Centred under the card (300 − 230 = 70), 12 below it.
    EXPECT_EQ(composer.panel()->frame, Rect(70, 312, 460, 60));
    EXPECT_EQ(composer.panel()->zPosition, 31000);
    EXPECT_EQ(focusRequests, 0) << "the keyboard goes to the panel on the next turn";
    pump.runPending();
    EXPECT_EQ(focusRequests, 1);

    // Placed once: another selection and a taller content keep the origin and the width.
    const Uuid other = place(Rect(900, 600, 100, 100));
    model.setSelectedCardIds({ other });
    composer.update([](double width) { return Size { width, 90 }; });
    EXPECT_EQ(composer.panel()->frame, Rect(70, 312, 460, 90));
    // Kept to tell a panel that was updated from one that was made again: the next showing must
    // have another id.
    const uint64_t viewId = composer.panel()->viewId;

    // An edit transition with the panel up leaves it as it is.
    view.beginEditTransition();
    // Hiding changes the model only; the panel goes with an update. During an edit transition even
    // an update leaves it up, so the one after the transition's end has to remove both the panel
    // and its fixed frame.
    model.hideActionInput();
    composer.update(content);
    EXPECT_TRUE(composer.panel());
    view.endEditTransition();
    composer.update(content);
    EXPECT_FALSE(composer.panel());
    EXPECT_FALSE(composer.fixedFrame());

    // Shown again, it anchors anew: above a selection near the bottom edge.
    const Uuid low = place(Rect(600, 900, 400, 60));
    model.setSelectedCardIds({ low });
    model.showActionInput("", { 0, 0 });
    composer.update(content);
    EXPECT_NE(composer.panel()->viewId, viewId);
    // Below the card the panel would span 972 to 1032 and leave the 1000 high viewport, so it goes
    // above: 900 − 12 − 60 = 828. Across, the card's middle at 800 less 230 gives 570.
    EXPECT_EQ(composer.panel()->frame, Rect(570, 900 - 12 - 60, 460, 60));
    model.hideActionInput();
    composer.update(content);

    // At a board point with nothing selected: 12 below the point.
    model.setSelectedCardIds({});
    model.showBoardActionInput({ 700, 300 }, "");
    composer.update(content);
    // The point is the panel's middle across: 700 − 230 = 470, and 300 + 12 = 312 down.
    EXPECT_EQ(composer.panel()->frame, Rect(470, 312, 460, 60));
    model.hideActionInput();
    composer.update(content);

    // Neither: centred in the viewport, not rounded.
    model.isActionInputVisible = true;
    // The odd height makes a half point appear: 500 − 24.5 = 475.5. A rounded origin would fail
    // here, which a height of 60 could not show.
    composer.update([](double width) { return Size { width, 49 }; });
    EXPECT_EQ(composer.panel()->frame, Rect(570, 500 - 24.5, 460, 49));
}

// The fixed place is not final when the viewport shrinks. From (970, 812) the panel moves to (522,
// 622), which keeps 18 free at the right and at the bottom, and its size stays the same.
TEST_F(OverlaysComposer, APlacedPanelIsClampedBackIntoAShrunkenViewport)
{
    const Uuid card = place(Rect(1000, 600, 400, 200));
    model.setSelectedCardIds({ card });
    model.showActionInput("", { 0, 0 });
    composer.update(content);
    EXPECT_EQ(composer.panel()->frame, Rect(970, 812, 460, 60));
    resize({ 1000, 700 });
    composer.update(content);
    EXPECT_EQ(composer.panel()->frame, Rect(1000 - 18 - 460, 700 - 18 - 60, 460, 60));
}

// A card drag takes the placed panel along by the drag's offset at the zoom, and it stays
// there after the drop; the mini prompt's slot fades at the drag's start and is cleared
// with every update of the composer.
TEST_F(OverlaysComposer, ThePanelMovesWithADragAndTheMiniPromptSlotClears)
{
    const Uuid card = place(Rect(1000, 600, 400, 200));
    CanvasPointerInteraction pointer { model, view };
    // The composer learns of drags from this interaction, so it must be connected before the
    // press.
    composer.setPointer(&pointer);
    composer.showMiniPrompt({ 120, 30 });
    ASSERT_TRUE(composer.miniPrompt());
    bool cancelled = false;
    composer.scheduleMiniPrompt([&] { cancelled = true; });

    model.setSelectedCardIds({ card });
    model.showActionInput("", { 0, 0 });
    composer.update(content);
    const Rect placed = composer.panel()->frame;
    // The press lands inside the card, which spans 1000 to 1400 and 600 to 800. The move to (1240,
    // 730) is then a drag by (40, 30), and both locations agree because the canvas is not
    // scrolled.
    pointer.onPress({ .location = { 1200, 700 }, .locationInView = { 1200, 700 } });
    pointer.onDrag({ .location = { 1240, 730 }, .locationInView = { 1240, 730 } });
    // From (970, 812) to (1010, 842), during the drag and without an update of the composer.
    EXPECT_EQ(composer.panel()->frame, placed.offsetBy(40, 30));
    EXPECT_TRUE(cancelled) << "a pending prompt is dropped when the drag starts";
    // Faded but still in its slot: the drag hides the prompt and does not remove it.
    EXPECT_EQ(composer.miniPrompt()->alpha, 0);
    pointer.onRelease({ .location = { 1240, 730 }, .locationInView = { 1240, 730 } });
    pump.runPending();
    composer.update(content);
    EXPECT_EQ(composer.panel()->frame, placed.offsetBy(40, 30)) << "the drop keeps it beside the card";

    composer.dismiss(content);
    EXPECT_FALSE(composer.panel());
    EXPECT_FALSE(composer.miniPrompt());
    // The interaction is a local of this test and the composer belongs to the fixture, so the
    // composer would be left with a dangling pointer without this.
    composer.setPointer(nullptr);
}

// The receiver reads these values by key and type, so the test fixes both: lists stay lists, the
// point stays a point, and keys that do not apply are left out instead of being empty.
TEST_F(OverlaysComposer, TheRequestForAnAgentCarriesTypedUserInformation)
{
    const Uuid a = *Uuid::fromString("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    const Uuid b = *Uuid::fromString("0a1b2c3d-0000-4000-8000-00000000000f");
    ActionInputSubmission board;
    board.text = "make a table and plan the trip";
    board.delegatedText = "plan the trip";
    board.scope = ActionInputContext { ActionInputContext::Board { { 40, 50 } } };
    CardAction rotate;
    rotate.name = "Rotate Left";
    // Copied from the board submission, so that the scope and the local action are the only
    // differences between the two.
    ActionInputSubmission selection = board;
    selection.scope = ActionInputContext { ActionInputContext::Selection {} };
    selection.localInvocations = { { rotate, {} } };

    const UserInfo onBoard = ActionInputOverlay::anyTaskRequestUserInfo(board, {}, std::nullopt);
    EXPECT_EQ(*onBoard.get<std::string>("text"), "plan the trip");
    EXPECT_EQ(*onBoard.get<std::string>("original_text"), "make a table and plan the trip");
    ASSERT_TRUE(onBoard.get<StringList>("local_actions")) << "an empty array, not a missing key";
    EXPECT_TRUE(onBoard.get<StringList>("local_actions")->empty());
    EXPECT_TRUE(onBoard.get<StringList>("selection_ids")->empty());
    EXPECT_EQ(*onBoard.get<std::string>("source"), "board");
    EXPECT_EQ(*onBoard.get<Point>("point"), (Point { 40, 50 })) << "a point, not text";
    EXPECT_FALSE(onBoard.contains("dedicated_agent_chat_id"));
    EXPECT_FALSE(onBoard.contains("dedicated_agent_create_handle"));
    // Text, original text, local actions, selection ids, source and point: the count catches a key
    // added by mistake.
    EXPECT_EQ(onBoard.size(), 6u);

    const UserInfo onSelection = ActionInputOverlay::anyTaskRequestUserInfo(selection, { a, b }, DedicatedAgentRoutingRequest { b });
    EXPECT_EQ(*onSelection.get<StringList>("local_actions"), StringList { "Rotate Left" });
    // Sorted before the comparison, so the order of the ids is not part of the rule. Their
    // upper-case form is, even for the id that was parsed from lower-case text.
    StringList ids = *onSelection.get<StringList>("selection_ids");
    std::ranges::sort(ids);
    EXPECT_EQ(ids, (StringList { "0A1B2C3D-0000-4000-8000-00000000000F", "E621E1F8-C36C-495A-93FC-0C247A3E6E5F" }));
    EXPECT_EQ(*onSelection.get<std::string>("source"), "selection");
    EXPECT_FALSE(onSelection.contains("point"));
    EXPECT_EQ(*onSelection.get<std::string>("dedicated_agent_chat_id"), "0A1B2C3D-0000-4000-8000-00000000000F");
    EXPECT_FALSE(onSelection.contains("dedicated_agent_create_handle"));

    // A request to create an agent carries its handle in place of a chat id; the two keys exclude
    // each other.
    const UserInfo creating = ActionInputOverlay::anyTaskRequestUserInfo(selection, {}, DedicatedAgentRoutingRequest { DedicatedAgentCreateRequest { "writer" } });
    EXPECT_EQ(*creating.get<std::string>("dedicated_agent_create_handle"), "writer");
    EXPECT_FALSE(creating.contains("dedicated_agent_chat_id"));
}

TEST_F(OverlaysComposer, ASubmissionClosesTheComposerAndHandsTheTextToAnAgent)
{
    std::vector<UserInfo> posted;
    // The observer writes to the list by reference. The token is declared after the list and so
    // goes first.
    auto token = center.addObserver(CanvasNotifications::actionInputAnyTaskRequest, nullptr,
        [&](const Notification& note) { posted.push_back(note.userInfo); });
    const Uuid card = place(Rect(100, 100, 300, 200));
    model.setSelectedCardIds({ card });

    // White space only: nothing is submitted and the composer stays.
    model.showActionInput("   ", { 0, 0 });
    composer.update(content);
    composer.submit(content);
    // Worker and main-loop work must both run before the checks, or the empty list would prove
    // nothing: a request could still be waiting to be posted.
    pump.runWorkersAndPending();
    EXPECT_TRUE(composer.panel());
    EXPECT_TRUE(posted.empty());

    // The composer is still up from the blank attempt, so the second submission replaces its text
    // and needs no new showing.
    model.setActionInputText("summarise these notes");
    composer.submit(content);
    pump.runWorkersAndPending();
    EXPECT_FALSE(composer.panel());
    EXPECT_FALSE(model.isActionInputVisible.get());
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(*posted[0].get<std::string>("text"), "summarise these notes");
    EXPECT_EQ(*posted[0].get<std::string>("source"), "selection");
    EXPECT_EQ(*posted[0].get<StringList>("selection_ids"), StringList { card.uppercaseString() });
    EXPECT_TRUE(posted[0].get<StringList>("local_actions")->empty());
}

// MARK: The bubbles

class OverlaysBubbles : public OverlaysCanvas {
protected:
    DelegatedActionTaskBubbles bubbles { view };
};

// An anchor wholly outside docks at the edge with the smallest gap to it; equal gaps go by the
// edge names bottom, leading, top, trailing.
TEST_F(OverlaysBubbles, DockingTakesTheNearerEdgeAndTiesGoAlphabetically)
{
    const Rect viewport(18, 18, 964, 764);
    struct Case {
        const char* name;
        Rect anchor;
        std::optional<OverlayCompactEdge> expected;
    };
    // The viewport ends at 982 across and 782 down. For "the top nearer" the gaps are 18 + 50 = 68
    // above and 1100 − 982 = 118 at the right. For "bottom before leading" both are 28: 810 − 782
    // below and 18 + 10 at the left.
    const std::vector<Case> cases {
        { "inside", Rect(300, 300, 100, 100), std::nullopt },
        { "left", Rect(-200, 300, 100, 100), OverlayCompactEdge::leading },
        { "right", Rect(1100, 300, 100, 100), OverlayCompactEdge::trailing },
        { "top and right, the top nearer", Rect(1100, -150, 100, 100), OverlayCompactEdge::top },
        { "top and right, the right nearer", Rect(1000, -300, 100, 100), OverlayCompactEdge::trailing },
        { "bottom before leading", Rect(-110, 810, 100, 100), OverlayCompactEdge::bottom },
        { "leading before top", Rect(-110, -110, 100, 100), OverlayCompactEdge::leading },
        { "top before trailing", Rect(1100, -200, 100, 100), OverlayCompactEdge::top },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FloatingOverlayPlacement::displayMode(c.anchor, viewport).compactEdge, c.expected);
    }
    EXPECT_EQ(FloatingOverlayPlacement::displayMode(Rect(-500, -500, 10, 10), Rect(18, 18, 0, 0)), OverlayDisplayMode {})
        << "an empty viewport keeps every bubble regular";
}

// The seed depends on the id alone, so a bubble drawn again starts at the same place.
TEST_F(OverlaysBubbles, SeedsStartEachChatAtItsOwnPlaceWithinATurn)
{
    EXPECT_DOUBLE_EQ(DelegatedActionTaskBubbleLayout::orbitalPhaseSeed(*Uuid::fromString("e621e1f8-c36c-495a-93fc-0c247a3e6e5f")), 1.52)
        << "from the upper-case form";
    EXPECT_DOUBLE_EQ(DelegatedActionTaskBubbleLayout::orbitalPhaseSeed(Uuid {}), 3.7);
    for (int i = 0; i < 500; ++i) {
        const Uuid id = Uuid::random();
        const double seed = DelegatedActionTaskBubbleLayout::orbitalPhaseSeed(id);
        EXPECT_GE(seed, 0.0);
        // Just under a full turn, which is about 6.283, so no seed repeats the place of seed 0.
        EXPECT_LE(seed, 6.27);
        EXPECT_EQ(seed, DelegatedActionTaskBubbleLayout::orbitalPhaseSeed(id));
    }
}

TEST_F(OverlaysBubbles, TheOrbitRunsFromTheSeedOnTheClockAndRestsOnceDone)
{
    const double seed = 1.0;
    DelegatedActionTaskOrbit orbit(seed);
    const auto start = pump.clock().now();
    // Times are passed in as values and the fake clock is never advanced here, so the phases can
    // be read in any order.
    const auto at = [&](double seconds) { return start + std::chrono::duration_cast<Clock::Duration>(std::chrono::duration<double>(seconds)); };
    EXPECT_EQ(orbit.offset(start), (Point { 0, 0 })) << "at rest before it is shown active";
    orbit.setActive(true, start);
    EXPECT_NEAR(orbit.offset(start).x, std::cos(seed) * 3.5, 1e-9);
    EXPECT_NEAR(orbit.offset(start).y, std::sin(seed) * 2.5, 1e-9);
    EXPECT_NEAR(orbit.phase(at(1.05)), seed + std::numbers::pi, 1e-9) << "half a lap in 1.05 s";
    // One lap takes 2.1 s. At 2.625 s a quarter of the second lap is done, and the phase has
    // dropped the full turn already made.
    EXPECT_NEAR(orbit.phase(at(2.1 + 0.525)), seed + std::numbers::pi / 2, 1e-9) << "it repeats";
    // A restart at 1.0 would leave only 0.05 s of orbit at 1.05, a phase of about seed + 0.15 and
    // not half a lap.
    orbit.setActive(true, at(1.0));
    EXPECT_NEAR(orbit.phase(at(1.05)), seed + std::numbers::pi, 1e-9) << "already orbiting: no restart";

    orbit.setActive(false, at(3.0));
    EXPECT_EQ(orbit.offset(at(3.0)), (Point { 0, 0 }));
    // The offset is zero at once, but the orbit reports movement for a while longer, to some
    // moment between 0.1 and 0.2 s after the stop. Redrawing must go on until then.
    EXPECT_TRUE(orbit.isAnimating(at(3.1)));
    EXPECT_FALSE(orbit.isAnimating(at(3.2)));
    EXPECT_EQ(orbit.phase(at(3.2)), seed);
}

TEST_F(OverlaysBubbles, StacksSitBesideTheirCardsDockWhenTheyLeaveAndGoWithThem)
{
    const Uuid card = place(Rect(200, 300, 400, 200));
    const Uuid first = Uuid::random();
    const Uuid second = Uuid::random();
    model.beginDelegatedActionTask(first, "tidy", { card }, std::nullopt, "green");
    bubbles.update();
    ASSERT_EQ(bubbles.groups().size(), 1u);
    const auto& one = bubbles.groups().begin()->second;
    EXPECT_EQ(one.mode, OverlayDisplayMode {});
    EXPECT_EQ(one.frame, Rect(612, 294, 112, 50)) << "12 right of the cards, 6 above their top";
    // The id is copied because the next update may change or replace the group that the reference
    // points to.
    const uint64_t viewId = one.viewId;

    // The same set of cards puts the second task in the first one's group, although the tasks have
    // different chats and colours.
    model.beginDelegatedActionTask(second, "sort", { card }, std::nullopt, std::nullopt);
    bubbles.update();
    ASSERT_EQ(bubbles.groups().size(), 1u);
    const auto& two = bubbles.groups().begin()->second;
    EXPECT_EQ(two.states.size(), 2u);
    EXPECT_EQ(two.viewId, viewId) << "one view, refreshed in place";
    EXPECT_EQ(two.frame.size, (Size { 112, 50 + 6 + 50 }));

    // The cards scrolled out to the left: bars docked at the left inset.
    scroll.scrollTo({ 800, 0 });
    bubbles.update();
    const auto& docked = bubbles.groups().begin()->second;
    EXPECT_EQ(docked.mode.compactEdge, OverlayCompactEdge::leading);
    // Scrolled by 800, the card spans −600 to −200, so the stack docks at the 18 inset and keeps
    // its height on the page. Each bar is 34 long plus 8, which makes 42 + 6 + 42 = 90 in all.
    EXPECT_EQ(docked.frame, Rect(18, 294, 14, 42 + 6 + 42));

    model.finishDelegatedActionTask(first, true);
    model.finishDelegatedActionTask(second, false);
    bubbles.update();
    EXPECT_EQ(bubbles.groups().begin()->second.frame.size, (Size { 14, 36 + 6 + 36 })) << "34 long while working, 28 once done";

    model.setCards({});
    view.syncModelIfNeeded();
    bubbles.update();
    EXPECT_TRUE(bubbles.groups().empty()) << "no card of the group is shown";
}

// A task with a point and no cards gets a cursor bubble, kept by its chat id. It belongs to the
// folder that was current when the task began.
TEST_F(OverlaysBubbles, CursorBubblesFollowTheirPointInTheCurrentFolderUntilDismissed)
{
    const Uuid chat = Uuid::random();
    model.beginDelegatedActionTask(chat, "look", {}, Point { 400, 300 }, std::nullopt);
    bubbles.update();
    ASSERT_EQ(bubbles.cursors().size(), 1u);
    const auto& cursor = bubbles.cursors().at(chat);
    // The frame starts 4 left of and 4 above the point itself.
    EXPECT_EQ(cursor.frame.origin, (Point { 396, 296 }));
    EXPECT_EQ(cursor.frame.size, (Size { 96 + 22 + 8 + 16, 50 })) << "led by the pointer symbol";

    model.currentFolderId = Uuid::random();
    bubbles.update();
    EXPECT_TRUE(bubbles.cursors().empty()) << "a cursor in another folder shows nothing";
    model.currentFolderId = std::nullopt;
    bubbles.update();
    EXPECT_EQ(bubbles.cursors().size(), 1u);

    // Dismissing takes effect without another update and also removes the task's state from the
    // model, so a later update cannot bring the bubble back.
    bubbles.dismiss(chat);
    EXPECT_TRUE(bubbles.cursors().empty());
    EXPECT_TRUE(model.delegatedActionTaskVisualStates.get().empty());
}

} // namespace
} // namespace tolvin::desktop
