// A new user's first start: an empty home, no board of their own. The agent set-up comes
// first; behind it the welcome board opens with every card in view and drawn.
#include "journeys/support/Journey.hpp"

namespace tolvin::journeys {

class FirstRunJourneys : public Journey { };

// After "Continue" the welcome board fills the first view: each card lies inside the
// canvas, is drawn there, and its texts show.
TEST_F(FirstRunJourneys, TheWelcomeBoardOpensWithItsCardsInView)
{
    DesktopApp& started = launch();
    const std::filesystem::path welcome = home().dataHome() / "Tolvin" / "Welcome to Tolvin";
    ASSERT_TRUE(started.waitForWindow("Welcome to Tolvin")) << started.describeVisibility();
    // The set-up grows, and its button moves, once it knows what is installed: pressed
    // where it stood before, the press misses it.
    ASSERT_TRUE(started.waitUntilGone([](const AccessibleNode& node) { return node.role() == "label" && node.name().starts_with("Searching for "); }))
        << "the agent set-up kept searching";
    const AccessibleNode proceed = require("push button", "Continue");
    keepScreenshot("agent-set-up");
    input().click(centreOf(proceed));
    ASSERT_TRUE(started.waitUntilGone(roleAndName("push button", "Continue"))) << "the agent set-up stayed";

    showsBoard(welcome);
    ASSERT_TRUE(waitUntil([&] { return tool().viewport(welcome).has_value(); })) << "the application does not answer for the welcome board";
    const CanvasView view = canvas();
    const auto cards = tool().layouts(welcome);
    ASSERT_GE(cards.size(), 3u);
    for (const CardLayout& card : cards) {
        EXPECT_FALSE(card.parentId) << card.id;
        EXPECT_TRUE(view.onScreen.contains(view.toScreen(card.frame))) << card.id << " is not wholly in view";
    }
    EXPECT_TRUE(waitUntilCardsDrawn(view, cards)) << "a card of the welcome board is not drawn where the board places it";
    // Words on every card, not a blank or blurred square: a card showing text or a
    // picture has many colours; an empty card body has a few.
    for (const CardLayout& card : cards) {
        const Rect area = view.toScreen(card.frame);
        EXPECT_TRUE(waitUntil([&] { return ScreenImage::capture(display().connection()).distinctColours(area) >= 12; }))
            << card.id << " shows next to nothing";
    }
    keepScreenshot("welcome-board");
}

} // namespace tolvin::journeys
