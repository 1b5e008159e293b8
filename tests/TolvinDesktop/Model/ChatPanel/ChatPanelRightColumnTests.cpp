// The right column without a display: the chat switcher's order, renaming an agent, when
// the header shows its buttons, the
// feedback drawing's stroke selection on our y-down canvas, the window picture cropped and
// prepared for the draft, and what a chat card on the canvas previews.
#include "ChatPanelTestSupport.hpp"

#include "Model/Shell/RightSidebarModel.hpp"
#include "Model/ViewModels/ChatPanel/ChatCardPresentation.hpp"
#include "Model/ViewModels/FeedbackDrawingSelection.hpp"
#include "support/desktop/ScriptedModalRunner.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>

using namespace tolvin;
using namespace tolvin::desktop;
using namespace tolvin::desktop::testing;

namespace {

// The pixel size a PNG's header gives.
std::pair<int, int> pngSize(const std::string& png)
{
    // PNG stores its numbers with the highest byte first. The width starts at byte 16 and the
    // height at 20, after the 8-byte signature and the length and type of the header chunk, so the
    // string needs at least 24 bytes. The bytes 0, 0, 4, 56 give 4 × 256 + 56 = 1080. The cast to
    // uint8_t comes before the shift because a signed char above 127 would otherwise spread its
    // sign into the higher bytes.
    const auto word = [&](size_t offset) {
        return (uint8_t(png[offset]) << 24) | (uint8_t(png[offset + 1]) << 16) | (uint8_t(png[offset + 2]) << 8) | uint8_t(png[offset + 3]);
    };
    return { static_cast<int>(word(16)), static_cast<int>(word(20)) };
}

// The date is counted in minutes from the default Date. The sorting test needs just the order of
// the dates, not a real time.
SidebarChatOption chat(const char* title, int64_t count, int minutes)
{
    return { Uuid::random(), title, count, Date {} + std::chrono::minutes(minutes) };
}

} // namespace

TEST(ChatPanelRightColumn, SwitcherRowsAreNewestThenBusiestThenByTitle)
{
    // The oldest chat has the most messages, so it ends up last only if the date outranks the
    // count. The other five share minute 10 and leave the decision to count and title.
    const auto older = chat("Zeta", 9, 1);
    const auto busy = chat("Quiet", 5, 10);
    const auto beta = chat("Beta", 2, 10);
    // In byte order "Beta" would come before "alpha", since capitals have the lower codes. The
    // expected order is the reverse, so titles are compared without regard to case.
    const auto alpha = chat("alpha", 2, 10);
    const auto twinA = chat("Same", 1, 10);
    const auto twinB = chat("same", 1, 10);
    // The rows go in shuffled, except that twinA stands before twinB. Their titles differ in case
    // alone, so their order in the result shows that the sort is stable.
    const auto sorted = RightSidebarModel::sortedSidebarChats({ older, twinA, beta, twinB, alpha, busy });
    std::vector<std::string> titles;
    for (const auto& row : sorted)
        titles.push_back(row.title);
    EXPECT_EQ(titles, (std::vector<std::string> { "Quiet", "alpha", "Beta", "Same", "same", "Zeta" }));
    EXPECT_EQ(sorted[3].id, twinA.id) << "rows equal on every key keep the board order";
}

TEST(ChatPanelRightColumn, PicturesAreCroppedToTheCanvasAndShrunkForTheDraft)
{
    struct Case {
        int width, height;
        std::pair<int, int> expected;
    };
    // The longer side is brought down to 1080 and the other follows in proportion: 2880 × 1800
    // shrinks by 0.375 to 1080 × 675, and 4000 × 1000 by 0.27 to 1080 × 270. The two smaller
    // pictures keep their size, as nothing is enlarged.
    for (const Case& entry : { Case { 2880, 1800, { 1080, 675 } }, Case { 4000, 1000, { 1080, 270 } }, Case { 1000, 700, { 1000, 700 } },
             Case { 500, 500, { 500, 500 } } }) {
        const auto image = ScreenImage::create(entry.width, entry.height, Size { double(entry.width), double(entry.height) });
        ASSERT_TRUE(image);
        const auto png = image->llmReadyPNGData(1080);
        ASSERT_TRUE(png);
        EXPECT_EQ(pngSize(*png), entry.expected) << entry.width << "x" << entry.height;
    }

    // A window at scale 2: points become pixels twice over.
    const auto window = ScreenImage::create(2880, 1800, Size { 1440, 900 });
    ASSERT_TRUE(window);
    // The width is given in points and may be fractional. At scale 2, 1000.4 points would be
    // 2000.8 pixels, yet the result is 2000 pixels and 1000 points, so both sizes still agree at
    // the same scale. The height is not cropped.
    const auto canvas = window->cropImage(1000.4);
    ASSERT_TRUE(canvas);
    EXPECT_EQ(canvas->pixelWidth(), 2000);
    EXPECT_EQ(canvas->pixelHeight(), 1800);
    EXPECT_EQ(canvas->pointSize(), (Size { 1000, 900 }));
    const auto whole = window->cropImage(1440);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->surface(), window->surface()) << "the full width is the image itself";
    // A strip one point wide gives no image, so callers have to handle an empty result.
    EXPECT_FALSE(window->cropImage(1));
}

TEST(ChatPanelRightColumn, AStrokeClosesALoopWhenItsEndsMeet)
{
    // The ends lie 10 points apart, at x 0 and x 10. The two thresholds named below are 0.18 of
    // the longer side of the bounds passed in: 100 gives 18, which 10 stays under, and 40 gives
    // 7.2, which 10 exceeds. The stroke is the same both times, so the bounds alone change the
    // outcome.
    const std::vector<Point> stroke { { 0, 0 }, { 100, 40 }, { 10, 0 } };
    EXPECT_TRUE(FeedbackDrawingSelection::feedbackStrokeFormsClosedLoop(stroke, Rect(0, 0, 100, 40), 1)) << "threshold 18";
    EXPECT_FALSE(FeedbackDrawingSelection::feedbackStrokeFormsClosedLoop(stroke, Rect(0, 0, 40, 40), 1)) << "threshold 7.2";
    EXPECT_FALSE(FeedbackDrawingSelection::feedbackStrokeFormsClosedLoop({ { 0, 0 }, { 0, 0 } }, Rect(0, 0, 0, 0), 5)) << "two points never close";
}

namespace {

// Lays out a small board with known frames: a from x 0 to 100, b from 300 to 400, and a group from
// 600 to 900 that contains member at 650 to 750. The gaps between a, b and the group are 200
// points, wide enough for a stroke near one card to miss the others.
class ChatPanelFeedbackDrawingTest : public ::testing::Test {
protected:
    ChatPanelFeedbackDrawingTest()
    {
        // The panel's own chat card moves out of the way.
        CanvasCardList cards;
        for (const auto& card : h.canvas.cards()) {
            // The shared card is copied and the copy is moved, then the whole list is replaced in
            // one step. The chat card has to stay on the board, since tests below use its id as
            // the active chat and turn it into an agent.
            CanvasCard moved = *card;
            moved.position = Point { 5000, 5000 };
            cards.push_back(makeSharedCard(std::move(moved)));
        }
        const auto add = [&](const Uuid& id, Rect frame, bool group, std::optional<Uuid> parent) {
            CanvasCard card = makeCard(CardSpec { .id = id, .kind = CardKind::richText, .position = frame.origin, .parent = parent, .group = group });
            // Without a display no view measures the cards, so their size is set by hand. The
            // distances in the cases below are taken from these frames.
            card.actualWidth = frame.width();
            card.actualHeight = frame.height();
            cards.push_back(makeSharedCard(std::move(card)));
        };
        add(a, Rect(0, 0, 100, 100), false, std::nullopt);
        add(b, Rect(300, 0, 100, 100), false, std::nullopt);
        add(group, Rect(600, 0, 300, 300), true, std::nullopt);
        add(member, Rect(650, 50, 100, 100), false, group);
        h.canvas.setCards(std::move(cards));
        h.settle();
    }

    // The strokes are in points of the visible area, here 1000 × 800 with its corner at the canvas
    // origin. The last two arguments fit the reach the cases expect: 24 plus half of 4 makes 26
    // points at zoom 1, and dividing by the zoom makes 52 canvas points at zoom 0.5.
    std::set<Uuid> resolve(const std::vector<FeedbackStroke>& strokes, double zoom) const
    {
        return FeedbackDrawingSelection::resolveCardsIntersectingFeedbackDrawing(h.canvas, strokes, Rect(0, 0, 1000, 800), zoom, 4, 24);
    }

    ChatPanelHarness h;
    Uuid a = Uuid::random(), b = Uuid::random(), group = Uuid::random(), member = Uuid::random();
};

} // namespace

// Card a ends at x 100, so a stroke starting at 127 misses it by one point and one at 126 just
// reaches it. At zoom 0.5 the point (76, 25) becomes (152, 50) on the canvas, 52 from the same
// edge. Card b ends at y 100 and is reached from y 126 below it. The point (850, 250) lies inside
// the group but 100 points from member on both axes, so the group itself is chosen.
TEST_F(ChatPanelFeedbackDrawingTest, StrokesSelectWhatTheyReachOrEnclose)
{
    struct Case {
        const char* name;
        std::vector<FeedbackStroke> strokes;
        double zoom;
        std::set<Uuid> expected;
    };
    // The loop runs at least 50 points away from b on each side, beyond the reach of 26, so b can
    // be selected only by being enclosed. Its ends (250, -60) and (255, -55) are about 7 points
    // apart, well under 0.18 of its 220-point height, or 39.6. The hook leaves out the last point,
    // which puts its ends 220 apart, and so it selects nothing.
    const Case cases[] = {
        { "single taps are ignored", { { { 50, 50 } } }, 1, {} },
        { "27 points away is out of reach at zoom 1", { { { 127, 50 }, { 170, 50 } } }, 1, {} },
        { "26 points away is in reach at zoom 1", { { { 126, 50 }, { 170, 50 } } }, 1, { a } },
        { "zoom 0.5 reaches 52 canvas points", { { { 76, 25 }, { 80, 25 } } }, 0.5, { a } },
        { "y grows downwards", { { { 330, 126 }, { 370, 126 } } }, 1, { b } },
        { "a card inside a group wins over the group", { { { 610, 20 }, { 700, 80 } } }, 1, { member } },
        { "the group alone", { { { 850, 250 }, { 880, 280 } } }, 1, { group } },
        { "the preference is per stroke", { { { 610, 20 }, { 700, 80 } }, { { 850, 250 }, { 880, 280 } } }, 1, { member, group } },
        { "a loop selects what its bounds meet", { { { 250, -60 }, { 460, -60 }, { 460, 160 }, { 250, 160 }, { 255, -55 } } }, 1, { b } },
        { "an open hook does not", { { { 250, -60 }, { 460, -60 }, { 460, 160 }, { 250, 160 } } }, 1, {} },
    };
    for (const auto& entry : cases)
        EXPECT_EQ(resolve(entry.strokes, entry.zoom), entry.expected) << entry.name;
}

TEST_F(ChatPanelFeedbackDrawingTest, AddingTheDrawingSelectsAttachesAndAlwaysLeavesTheMode)
{
    CanvasWorkspaceBindings bindings;
    AppShellModel shell(h.canvas, h.harness.notifications, &h.harness.pump.executor());
    // There is no modal runner, because nothing in this test opens a prompt.
    RightSidebarModel sidebar(h.canvas, h.chat, shell, bindings, h.harness.pump.scheduler(), nullptr);
    // A 1000 × 800 view centred on (500, 400) has its corner at the canvas origin. At zoom 1 the
    // points drawn below are thus also canvas points, and x 320 to 330 at y 50 falls inside card
    // b.
    h.canvas.liveViewportSize = Size { 1000, 800 };
    h.canvas.saveViewportPosition(Point { 500, 400 });
    h.canvas.liveViewportCenter = Point { 500, 400 };
    // The canvas takes the left 1000 of the window's 1440 points. The picture is cropped to that
    // width, which gives 2000 × 1800 pixels at scale 2, and is then scaled by 0.54 to 1080 × 972.
    bindings.canvasFrameInWindow = Rect(0, 0, 1000, 900);
    // Counts the captures, so the first case can prove that a stroke too short to use does not
    // even take a picture.
    int captures = 0;
    sidebar.captureWindowImage = [&] {
        ++captures;
        return ScreenImage::create(2880, 1800, Size { 1440, 900 });
    };

    // A stroke of one point only leaves the mode.
    sidebar.toggleFeedbackDrawingMode();
    EXPECT_TRUE(bindings.isFeedbackDrawingMode.get());
    bindings.feedbackActiveStroke = FeedbackStroke { { 10, 10 } };
    sidebar.addFeedbackDrawingToChat();
    EXPECT_FALSE(bindings.isFeedbackDrawingMode.get());
    EXPECT_EQ(captures, 0);

    // A drag over card B: B is selected and the picture joins the draft.
    sidebar.toggleFeedbackDrawingMode();
    // The second argument is where the drag began. The first call on an empty stroke stores both
    // the start and the current point, which makes two. The next call moves by 0.2 points and adds
    // none.
    bindings.appendFeedbackDrawingPoint(Point { 330, 50 }, Point { 320, 50 });
    bindings.appendFeedbackDrawingPoint(Point { 330.2, 50 }, Point { 320, 50 });
    EXPECT_EQ(bindings.feedbackActiveStroke.get().size(), 2u) << "a move under 0.35 points is dropped";
    bindings.commitFeedbackStroke();
    sidebar.addFeedbackDrawingToChat();
    EXPECT_EQ(h.canvas.selectedCardIds(), std::set<Uuid> { b });
    ASSERT_EQ(h.chat.draftImagePaths().size(), 1u);
    const std::filesystem::path picture = h.chat.draftImagePaths()[0];
    EXPECT_TRUE(picture.filename().string().starts_with("feedback-drawing-")) << picture;
    EXPECT_EQ(picture.extension(), ".png");
    // The file is read right after the call, with nothing settled in between, so it has to be
    // complete on disk when addFeedbackDrawingToChat returns. Binary mode keeps line-end
    // translation on some platforms from changing the PNG's bytes.
    std::ifstream file(picture, std::ios::binary);
    const std::string png((std::istreambuf_iterator<char>(file)), {});
    EXPECT_EQ(pngSize(png), (std::pair { 1080, 972 })) << "2000 × 1800 pixels of canvas, longest side 1080";
    EXPECT_FALSE(bindings.isFeedbackDrawingMode.get());
    EXPECT_TRUE(bindings.feedbackStrokes.get().empty());

    // No picture: nothing is attached and the mode still ends.
    sidebar.captureWindowImage = [] { return std::optional<ScreenImage>(); };
    sidebar.toggleFeedbackDrawingMode();
    // Two points would be enough for a drawing, so the missing picture is the one reason why
    // nothing is attached. The count below stays at the one picture from the drag before.
    bindings.feedbackActiveStroke = FeedbackStroke { { 10, 10 }, { 20, 20 } };
    sidebar.addFeedbackDrawingToChat();
    EXPECT_EQ(h.chat.draftImagePaths().size(), 1u);
    EXPECT_FALSE(bindings.isFeedbackDrawingMode.get());
}

TEST_F(ChatPanelFeedbackDrawingTest, TheSwitcherOpensChatsAndRenamesAgents)
{
    CanvasWorkspaceBindings bindings;
    AppShellModel shell(h.canvas, h.harness.notifications, &h.harness.pump.executor());
    ScriptedModalRunner runner;
    RightSidebarModel sidebar(h.canvas, h.chat, shell, bindings, h.harness.pump.scheduler(), &runner);
    EXPECT_FALSE(sidebar.renamableAgent()) << "an ordinary chat has nothing to rename";
    EXPECT_FALSE(sidebar.isNewAgentEnabled()) << "no messages and no draft";
    // A single character of draft is enough to enable the button while the chat still has no
    // messages.
    h.chat.setDraft("x");
    EXPECT_TRUE(sidebar.isNewAgentEnabled());

    // The board's own agents take part once the active chat is one.
    const Uuid agentChat = h.chatId;
    // The agent has no display name, so its title falls back to the handle "scout". The prompt's
    // text and its prefilled field show the same fallback.
    h.canvas.updateCard(agentChat, [](CardData& data) {
        data.setChatDedicatedAgent(DedicatedAgentMetadata { .handle = "scout", .displayName = std::nullopt, .accentID = "mint", .inputModeRawValue = "codex_agent" });
    });
    const auto agent = sidebar.renamableAgent();
    ASSERT_TRUE(agent);
    EXPECT_EQ(agent->title(), "scout");

    // The answer has to be queued before the prompt opens, because the runner replies from its
    // script. The blanks around the name test the trimming.
    runner.scriptText(ModalResponse::firstButton(), "  Scout  ");
    sidebar.promptRenameSidebarAgent(*agent);
    h.settle();
    ASSERT_EQ(runner.presented().size(), 1u);
    EXPECT_EQ(runner.presented()[0].messageText, "Rename Agent");
    EXPECT_EQ(runner.presented()[0].informativeText, "Choose a display name for scout.");
    EXPECT_EQ(runner.presentedFields()[0].text, "scout");
    // The agent is asked for again, since the value taken before the prompt is a copy and still
    // has no display name.
    EXPECT_EQ(sidebar.renamableAgent()->displayName, std::optional<std::string>("Scout")) << "trimmed";

    // The switcher shows the rows as they were when it opened.
    const Uuid other = h.canvas.addChatCard(Point { 900, 900 }, false, false, false, true);
    sidebar.presentSidebarChatSwitcher();
    ASSERT_EQ(sidebar.sidebarChatSwitcherSnapshot().size(), 2u);
    h.canvas.addChatCard(Point { 950, 950 }, false, false, false, true);
    EXPECT_EQ(sidebar.sidebarChatSwitcherSnapshot().size(), 2u);
    // One selection has four effects, checked in turn: the chat becomes active, the right column
    // opens, the switcher closes and its stored rows are dropped.
    sidebar.selectSidebarChat(other);
    EXPECT_EQ(h.canvas.activeChatCardId.get(), other);
    EXPECT_TRUE(shell.isRightSidebarOpen.get());
    EXPECT_FALSE(sidebar.isSidebarChatSwitcherPresented.get());
    EXPECT_TRUE(sidebar.sidebarChatSwitcherSnapshot().empty());
}

TEST_F(ChatPanelFeedbackDrawingTest, TheHeaderButtonsFollowTheColumnTheActiveChatAndTheGate)
{
    AppShellModel shell(h.canvas, h.harness.notifications, &h.harness.pump.executor());
    struct Case {
        bool gate;
        bool open;
        bool activeChat;
        bool chrome;
        bool newAgent;
    };
    // The gate hides both. With the gate down, the chrome needs an open column and an active chat.
    // The new agent button needs an open column or no active chat, so a closed column with an
    // active chat is the one state without the gate that hides it.
    const Case cases[] = {
        { false, true, true, true, true },
        { false, true, false, false, true },
        { false, false, true, false, false },
        { false, false, false, false, true },
        { true, true, true, false, false },
        { true, false, false, false, false },
    };
    for (const Case& entry : cases) {
        // The rows share one shell, so each sets all three states and inherits nothing from the
        // row before. The answers are read without settling, straight from the current values.
        h.canvas.activeChatCardId = entry.activeChat ? std::optional(h.chatId) : std::nullopt;
        shell.isAgentSetupGatePresented = entry.gate;
        shell.isRightSidebarOpen = entry.open;
        const std::string name = std::string("gate ") + (entry.gate ? "up" : "down") + ", column " + (entry.open ? "open" : "closed") + ", "
            + (entry.activeChat ? "a chat" : "no chat");
        EXPECT_EQ(shell.shouldShowRightInspectorToolbarChrome(), entry.chrome) << name;
        EXPECT_EQ(shell.shouldShowNewAgentToolbarButton(), entry.newAgent) << name;
    }
}

TEST(ChatPanelChatCard, ThePreviewShowsTheTraceTheStreamedTextOrTheLastAnswer)
{
    using Message = node::ChatMessage;
    CardCreationParameters parameters;
    CardData card = CardData::create(CardKind::chat, "", parameters);
    const auto message = [](Message::Role role, std::string text) {
        Message m;
        m.role = role;
        m.text = std::move(text);
        return m;
    };
    // This is a copy of the card's conversation. Changes to it reach the card only through
    // setChat, which is why the end of the test calls it again.
    auto conversation = *card.chat();
    // The user speaks last here. A preview that simply took the final message would show "Thanks"
    // instead of the answer.
    conversation.messages = { message(Message::Role::assistant, "The answer"), message(Message::Role::user, "Thanks") };
    card.setChat(conversation);

    const ChatCardPresentation idle(card, std::nullopt, std::nullopt);
    EXPECT_EQ(idle.title, "Chat");
    EXPECT_EQ(idle.messageCount, 2);
    EXPECT_EQ(idle.previewMessage, "The answer") << "the last assistant answer, not the user's last prompt";
    EXPECT_EQ(idle.previewContentMaxHeight, 136);
    // The width stays at 360 while the height drops from 200 to 120, so the height alone lowers
    // the limit from 110 to 60. Without a size the preview gets 136.
    EXPECT_EQ(ChatCardPresentation(card, Size { 360, 200 }, std::nullopt).previewContentMaxHeight, 110);
    EXPECT_EQ(ChatCardPresentation(card, Size { 360, 120 }, std::nullopt).previewContentMaxHeight, 60);

    // One hour past the default Date, so that a second before t0 is still a real later time and
    // cannot be confused with a date that was never set.
    const Date t0 = Date {} + std::chrono::hours(1);
    Message::TraceEntry entry;
    entry.title = "Reading files";
    entry.timestamp = t0;
    struct Case {
        const char* name;
        ChatCardLivePreview live;
        bool showsTrace;
        std::string message;
        std::optional<std::string_view> hint;
    };
    // Trace, text and hint exclude one another, and whichever of trace and text is newer wins.
    // Text stamped at t0 + 1 s replaces the trace of t0 and is trimmed to "Partial"; at t0 - 1 s
    // the trace stays and the message is empty. A live turn with neither shows the starting hint
    // and not the stored "The answer". Text left after the turn has stopped is still preferred to
    // that stored answer.
    const Case cases[] = {
        { "starting", { .isLive = true }, false, "", ChatCardPresentation::startingText },
        { "working", { .trace = { entry }, .isLive = true }, true, "", std::nullopt },
        { "text newer than the trace", { .trace = { entry }, .isLive = true, .streamingResponse = " Partial \n", .streamingResponseUpdatedAt = t0 + std::chrono::seconds(1) },
            false, "Partial", std::nullopt },
        { "trace newer than the text", { .trace = { entry }, .isLive = true, .streamingResponse = "Partial", .streamingResponseUpdatedAt = t0 - std::chrono::seconds(1) },
            true, "", std::nullopt },
        { "stopped with text", { .streamingResponse = "Kept" }, false, "Kept", std::nullopt },
    };
    for (const auto& entryCase : cases) {
        const ChatCardPresentation live(card, std::nullopt, entryCase.live);
        EXPECT_EQ(live.hasPreviewTrace(), entryCase.showsTrace) << entryCase.name;
        EXPECT_EQ(live.previewMessage, entryCase.message) << entryCase.name;
        EXPECT_EQ(live.hintText(), entryCase.hint) << entryCase.name;
    }

    // With no messages and no live turn there is nothing to preview, so the hint for an empty chat
    // appears in place of the starting one.
    conversation.messages = {};
    card.setChat(conversation);
    EXPECT_EQ(ChatCardPresentation(card, std::nullopt, std::nullopt).hintText(), ChatCardPresentation::emptyText);
}
