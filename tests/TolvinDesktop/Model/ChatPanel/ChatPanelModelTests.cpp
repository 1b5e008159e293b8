// The chat panel's model over the real canvas and chat models: appearing, switching chats
// and leaving, the message snapshot kept in step, following and the viewport repairs on a
// fake clock, the live turn's slot and provisional answer, saving a message as a card and
// clearing the chat's block selection on a click elsewhere.
#include "ChatPanelTestSupport.hpp"

#include "Model/ViewModels/BlockSelection/BlockSelectionClearCoordinator.hpp"

#include <gtest/gtest.h>

using namespace tolvin;
using namespace tolvin::desktop;
using namespace tolvin::desktop::testing;
using Message = node::ChatMessage;

namespace {

// Stands in for the transcript view: each request becomes a text entry in order and is answered
// with true. The flags are written into the text, so a test can tell an animated scroll from a
// plain one, and a repair that sticks to the bottom from one that leaves the position alone.
class RecordingScroller final : public ChatTranscriptScrolling {
public:
    std::vector<std::string> calls;
    bool scrollToBottom(bool animated) override
    {
        calls.push_back(animated ? "bottom animated" : "bottom");
        return true;
    }
    bool repairViewport(bool stickToBottom) override
    {
        calls.push_back(stickToBottom ? "repair stick" : "repair");
        return true;
    }
    // Compares whole entries, so counting "repair" leaves out "repair stick", and counting
    // "bottom" leaves out "bottom animated". The tests below rely on this to tell the two kinds
    // apart.
    size_t count(std::string_view call) const { return std::ranges::count(calls, call); }
};

Message assistant(std::string text)
{
    Message message;
    message.role = Message::Role::assistant;
    message.text = std::move(text);
    return message;
}

class ChatPanelModelTest : public ::testing::Test {
protected:
    ChatPanelModel& panel() { return *h.panel; }

    ChatPanelHarness h;
    RecordingScroller scroller;
};

} // namespace

TEST_F(ChatPanelModelTest, AppearsSwitchesAndLeavesWithTheActiveChat)
{
    panel().setScroller(&scroller);
    // The message is stored while the panel is still hidden. The later count of one "bottom"
    // covers this phase too, so it also proves that nothing scrolled before the panel was shown.
    h.setMessages(h.chatId, { assistant("First") });
    h.settle();
    EXPECT_FALSE(panel().showsChatLayout()) << "not on screen yet";
    EXPECT_FALSE(h.canvas.isChatInputFocused.get());

    panel().setShown(true);
    h.settle();
    EXPECT_TRUE(panel().showsChatLayout());
    EXPECT_TRUE(h.canvas.isChatInputFocused.get());
    EXPECT_TRUE(panel().isInputFocused.get());
    EXPECT_EQ(panel().messageSnapshot().chatId, h.chatId);
    ASSERT_EQ(panel().messageSnapshot().messages.size(), 1u);
    EXPECT_EQ(scroller.count("bottom"), 1u) << "the transcript comes on screen following";

    // Read before the switch, because the test can only see that the id was renewed by comparing
    // it with the old one.
    const Uuid thinkingId = panel().streamingThinkingId();
    const Uuid second = h.canvas.addChatCard(Point { 600, 100 }, false, false, false, false);
    // Two messages against the first chat's one, so the snapshot's size alone shows whose messages
    // it holds.
    h.setMessages(second, { assistant("Other"), assistant("Chat") });
    h.canvas.openChat(second, false);
    h.settle();
    EXPECT_EQ(panel().messageSnapshot().chatId, second);
    EXPECT_EQ(panel().messageSnapshot().messages.size(), 2u);
    EXPECT_NE(panel().streamingThinkingId(), thinkingId) << "the live views start anew for another chat";
    EXPECT_FALSE(panel().showStreamingThinking());

    h.canvas.activeChatCardId = Uuid::random();
    h.settle();
    EXPECT_FALSE(panel().showsChatLayout()) << "an id that names no card";
    EXPECT_FALSE(h.canvas.isChatInputFocused.get());
    EXPECT_EQ(panel().displayedSnapshot().messages.size(), 0u);
}

TEST_F(ChatPanelModelTest, StoredMessagesRenewTheSnapshotAndItsRepairs)
{
    panel().setScroller(&scroller);
    panel().setShown(true);
    h.settle();
    // Coming on screen has already scrolled once. Without this reset, the exact comparison below
    // would find that entry as well.
    scroller.calls.clear();

    h.setMessages(h.chatId, { assistant("Hello") });
    h.settle();
    EXPECT_EQ(panel().messageSnapshot().messages.size(), 1u);
    EXPECT_EQ(scroller.calls, (std::vector<std::string> { "bottom" }));
    // Settling does not run even the repair due at 0 ms: the list above holds just the scroll. The
    // repairs wait for the fake clock, and moving it by 150 ms brings up the three due at 0, 50
    // and 150.
    h.harness.pump.advance(std::chrono::milliseconds(150));
    EXPECT_EQ(scroller.count("repair stick"), 3u) << "repairs at 0, 50 and 150 ms";

    scroller.calls.clear();
    // A reader 300 points above the end stops the following. The repairs after the next message
    // still run three times, but as "repair" instead of "repair stick", so they keep the reader's
    // place.
    EXPECT_TRUE(panel().reportDistanceFromBottom(300));
    EXPECT_FALSE(panel().following().shouldAutoFollow());
    EXPECT_TRUE(panel().following().showsJumpButton());
    h.setMessages(h.chatId, { assistant("Hello"), assistant("Again") });
    h.settle();
    h.harness.pump.advance(std::chrono::milliseconds(150));
    EXPECT_EQ(scroller.count("bottom"), 0u) << "scrolled up, new messages do not move the view";
    EXPECT_EQ(scroller.count("repair"), 3u);

    panel().jumpToBottom();
    // The three repairs are still in the list, so the last entry is checked instead of the whole
    // list.
    EXPECT_EQ(scroller.calls.back(), "bottom animated");
    EXPECT_TRUE(panel().following().shouldAutoFollow());
}

TEST_F(ChatPanelModelTest, ATurnShowsItsLiveSlotAndProvisionalAnswer)
{
    panel().setScroller(&scroller);
    panel().setShown(true);
    h.settle();
    // The slot's id while idle. A turn that starts must bring a new one, or the views of the
    // previous answer would be taken for those of the next.
    const Uuid responseId = panel().streamingResponseId();
    scroller.calls.clear();

    // The text is a tool's JSON and not prose. The live slot must appear because the chat is
    // sending, while the provisional message stays empty until readable text arrives.
    h.chat.mutateRunState(h.chatId, [](ChatRunState& state) {
        state.isSending = true;
        state.streamingResponse = R"({"tool":"propose_options","ok":true})";
    });
    h.settle();
    EXPECT_TRUE(panel().showsLiveSlot());
    EXPECT_NE(panel().streamingResponseId(), responseId);
    EXPECT_EQ(panel().provisionalMessage(), std::nullopt) << "a transport payload alone shows no bubble";
    EXPECT_GE(scroller.count("bottom"), 1u);

    h.chat.mutateRunState(h.chatId, [](ChatRunState& state) { state.streamingResponse = "Partial **answer**"; });
    h.settle();
    const auto provisional = panel().provisionalMessage();
    ASSERT_TRUE(provisional);
    // The provisional message carries the live slot's id, which ties the bubble to the turn that
    // is running.
    EXPECT_EQ(provisional->id, panel().streamingResponseId());
    EXPECT_EQ(provisional->text, "Partial **answer**");

    scroller.calls.clear();
    // The flag alone changes here and the partial text stays in the run state. The provisional
    // answer must therefore vanish because the sending ended, not because its text is gone.
    h.chat.mutateRunState(h.chatId, [](ChatRunState& state) { state.isSending = false; });
    h.settle();
    EXPECT_FALSE(panel().showsLiveSlot());
    EXPECT_EQ(panel().provisionalMessage(), std::nullopt);
    // The clock stops exactly on the last repair's time, which still counts as due. The end of a
    // turn gets one repair more than a stored message does at 300 ms, plus the immediate one.
    h.harness.pump.advance(std::chrono::milliseconds(300));
    EXPECT_EQ(scroller.count("repair stick"), 5u) << "at once, then at 0, 50, 150 and 300 ms";
}

TEST_F(ChatPanelModelTest, SavesAMessageAsATableOrATextCard)
{
    const size_t before = h.canvas.cards().size();
    panel().saveMessageToCanvas(" \n\t ");
    EXPECT_EQ(h.canvas.cards().size(), before);

    // The line breaks around the table must not keep it from being recognised. The dashes separate
    // header and body and give no row, so one data row remains, and its 3 is kept as text.
    panel().saveMessageToCanvas("\n| Fruit | Count |\n| --- | --- |\n| Apple | 3 |\n");
    ASSERT_EQ(h.canvas.cards().size(), before + 1);
    const CardData& table = h.canvas.cards().back()->card;
    EXPECT_EQ(table.kind, CardKind::table);
    EXPECT_EQ(table.tableColumns(), (std::vector<std::string> { "Fruit", "Count" }));
    EXPECT_EQ(table.tableRows(), (std::vector<std::vector<std::string>> { { "Apple", "3" } }));

    // The blanks at both ends go, but the blank line and the Markdown marks inside stay as they
    // were written.
    panel().saveMessageToCanvas("  # Notes\n\nSome **bold** text  ");
    ASSERT_EQ(h.canvas.cards().size(), before + 2);
    const CardData& text = h.canvas.cards().back()->card;
    EXPECT_EQ(text.kind, CardKind::richText);
    EXPECT_EQ(text.richText(), "# Notes\n\nSome **bold** text");
}

TEST_F(ChatPanelModelTest, AClickOutsideBlockContainersClearsTheChatsSelection)
{
    std::vector<std::string> scopes;
    const auto observer = h.harness.notifications.addObserver(BlockSelectionClearCoordinator::clearAll, nullptr,
        [&](const Notification& notification) {
            const std::string* scope = notification.userInfo.get<std::string>(BlockSelectionClearCoordinator::scopeKey);
            // A notification without a scope is recorded as "?", so a missing key fails the
            // comparison visibly instead of being dereferenced.
            scopes.push_back(scope ? *scope : "?");
        });
    panel().handleWindowPress(true);
    EXPECT_TRUE(scopes.empty()) << "inside a container";
    panel().handleWindowPress(false);
    EXPECT_EQ(scopes, (std::vector<std::string> { "chat" }));
    // The suppression lasts for one press: the list stays at one entry after the next press and
    // grows to two after the one that follows.
    BlockSelectionClearCoordinator::suppressOnce();
    panel().handleWindowPress(false);
    EXPECT_EQ(scopes.size(), 1u) << "the press after a block press keeps the selection";
    panel().handleWindowPress(false);
    EXPECT_EQ(scopes.size(), 2u);
}
