// The canvas's context menus as a user meets them in a window 1,000 pixels high: every
// entry in view at once, wherever on the canvas the menu opens, and each one doing what it
// says where it is clicked.
#include "journeys/support/Journey.hpp"

#include <algorithm>

namespace tolvin::journeys {

namespace {

constexpr const char* removedNote = "0A5E7C11-1111-4C2B-8D3E-00000000000B";

} // namespace

class ContextMenuJourneys : public Journey {
protected:
    // Every item of the open menu lies inside the menu's own surface on the screen: none is
    // scrolled out of sight.
    void expectEveryItemInView(const std::string& menu)
    {
        const auto inMenuBar = [](const AccessibleNode& node) {
            for (auto above = node.parent(); above; above = above->parent())
                if (above->role() == "menu bar")
                    return true;
            return false;
        };
        const auto items = app().application().findAll([&](const AccessibleNode& node) { return node.role() == "menu item" && !inMenuBar(node); });
        ASSERT_FALSE(items.empty()) << "no menu is open";
        std::vector<Rect> popups;
        for (const AppWindow& window : app().locator().windows())
            if (window.isPopup)
                popups.push_back(window.bounds);
        for (const AccessibleNode& item : items) {
            const auto rect = app().screenRect(item);
            ASSERT_TRUE(rect) << menu << ": '" << item.name() << "' is nowhere on the screen";
            const bool inView = std::any_of(popups.begin(), popups.end(), [&](const Rect& popup) { return popup.contains(*rect); });
            EXPECT_TRUE(inView) << menu << ": '" << item.name() << "' is out of view at " << rect->origin.x << "," << rect->origin.y;
        }
    }
};

// Right-clicking a card low in the window shows its whole menu; "Remove" is in view and
// takes the card off the board.
TEST_F(ContextMenuJourneys, RemoveIsInViewAndRemovesTheCard)
{
    const auto board = copyBoard("notes");
    launchOn(board);
    const CanvasView view = canvas();
    const auto cards = tool().layouts(board);
    const CardLayout* note = cardWithId(cards, removedNote);
    ASSERT_TRUE(note);
    const Rect onScreen = view.toScreen(note->frame);
    // Near the card's bottom: the menu has the least room below.
    input().click({ onScreen.origin.x + onScreen.size.width / 2, onScreen.origin.y + onScreen.size.height - 10 }, XInput::Button::right);
    ASSERT_TRUE(app().waitFor("menu item", "Remove"));
    expectEveryItemInView("the card's menu");
    keepScreenshot("card-menu");
    click("menu item", "Remove");
    EXPECT_TRUE(waitForCards(board, [&](const std::vector<CardLayout>& now) { return now.size() == cards.size() - 1 && !cardWithId(now, removedNote); }))
        << "Remove did not take the card off the board";
}

// Right-clicking empty canvas near the bottom of the window shows the whole canvas menu,
// "New Table" with it, which puts a table where the menu was opened.
TEST_F(ContextMenuJourneys, TheCanvasMenuIsInViewAndMakesATableThere)
{
    const auto board = copyBoard("notes");
    launchOn(board);
    const CanvasView view = canvas();
    const auto cards = tool().layouts(board);
    const Rect lowerBand { view.onScreen.origin.x, view.onScreen.origin.y + view.onScreen.size.height * 0.75, view.onScreen.size.width,
        view.onScreen.size.height * 0.2 };
    const auto empty = view.emptyScreenPoint(cards, lowerBand);
    ASSERT_TRUE(empty);
    input().click(*empty, XInput::Button::right);
    ASSERT_TRUE(app().waitFor("menu item", "New Table"));
    expectEveryItemInView("the canvas menu");
    keepScreenshot("canvas-menu");
    click("menu item", "New Table");
    const Point at = view.toCanvas(*empty);
    EXPECT_TRUE(waitForCards(board, [&](const std::vector<CardLayout>& now) {
        return now.size() == cards.size() + 1 && std::any_of(now.begin(), now.end(), [&](const CardLayout& card) {
            return !cardWithId(cards, card.id) && card.frame.contains(at);
        });
    })) << "New Table made no table where the menu was opened";
}

} // namespace tolvin::journeys
