// Opening the right column on a board: it always comes with a chat to type into.
#include "ChatPanelTestSupport.hpp"

#include "Model/Shell/AppShellModel.hpp"

#include <gtest/gtest.h>

using namespace tolvin;
using namespace tolvin::desktop;
using namespace tolvin::desktop::testing;

namespace {

// A board of its own with the chat services of the harness.
class ChatPanelSidebarChat : public ::testing::Test {
protected:
    ChatHarness harness;
    const TemporaryDirectory project { "sidebar-chat-project" };
    FakeWatchControl watch;
    CanvasViewModel canvas { project.path(), false,
        CanvasViewModelServices { .clock = &harness.pump.clock(),
            .mainExecutor = &harness.pump.executor(),
            .notificationCenter = &harness.notifications,
            .folderWatchFactory = [this] { return std::make_unique<FakeFolderWatch>(watch); } } };
};

} // namespace

TEST_F(ChatPanelSidebarChat, OpeningTheColumnOnABoardWithoutAChatMakesAHiddenOne)
{
    AppShellModel shell { canvas, harness.notifications, &harness.pump.executor() };
    shell.restoreSidebarVisibilityFromPreferences();
    ASSERT_FALSE(shell.isRightSidebarOpen.get());
    ASSERT_FALSE(canvas.latestChatCardId(true));

    shell.toggleRightSidebar();
    harness.settle();
    EXPECT_TRUE(shell.isRightSidebarOpen.get());
    const auto chat = canvas.activeChatCardId.get();
    ASSERT_TRUE(chat);
    ASSERT_NE(canvas.card(*chat), nullptr);
    EXPECT_TRUE(canvas.card(*chat)->card.isInvisibleChat());
    EXPECT_FALSE(canvas.canUndo.get()) << "the hidden chat is no step of the user's";
    EXPECT_TRUE(canvas.selectedCardIds().empty());

    // Closed and opened again, the column keeps that chat: no second one is made.
    shell.toggleRightSidebar();
    shell.toggleRightSidebar();
    harness.settle();
    EXPECT_EQ(canvas.activeChatCardId.get(), chat);
    EXPECT_EQ(canvas.cards().size(), 1u);
}

TEST_F(ChatPanelSidebarChat, OpeningTheColumnOnABoardWithAChatCardShowsThatChat)
{
    const Uuid card = canvas.addChatCard(Point { 100, 100 }, false, false, false, false);
    canvas.closeChat();
    AppShellModel shell { canvas, harness.notifications, &harness.pump.executor() };
    shell.restoreSidebarVisibilityFromPreferences();
    ASSERT_FALSE(shell.isRightSidebarOpen.get());
    ASSERT_FALSE(canvas.activeChatCardId.get());

    // One press shows the column with the board's chat in it.
    shell.toggleRightSidebar();
    harness.settle();
    EXPECT_TRUE(shell.isRightSidebarOpen.get());
    EXPECT_EQ(canvas.activeChatCardId.get(), card);
    EXPECT_EQ(canvas.cards().size(), 1u);
}
