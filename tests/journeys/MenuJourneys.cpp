// The menu bar's commands, chosen with the pointer as a user who does not know the keys
// would: every command there to choose, the Edit menu's Cut and Paste on the canvas, the
// File menu's Quit.
#include "journeys/support/Journey.hpp"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace tolvin::journeys {

namespace {

constexpr const char* beta = "0A5E7C11-1111-4C2B-8D3E-00000000000B";

} // namespace

class MenuJourneys : public Journey { };

// With a card selected, every command of the menu bar can be chosen but those that wait for
// something: a history to redo, an update service, the dormant tour.
TEST_F(MenuJourneys, EveryCommandOfTheMenusCanBeChosen)
{
    const auto board = copyBoard("notes");
    launchOn(board);
    const CanvasView view = canvas();
    input().click(centre(view.toScreen(tool().layouts(board).front().frame)));
    // Whether each item can be chosen.
    using Items = std::vector<std::pair<std::string, bool>>;
    const std::vector<std::pair<std::string, Items>> menus {
        { "File",
            { { "New Project", true }, { "Open…", true }, { "Open Recent", true }, { "Search...", true }, { "Search in Board...", true },
                { "Save", true }, { "Save As…", true }, { "Start App Recording…", true }, { "Close", true }, { "Quit", true } } },
        { "Edit", { { "Cut", true }, { "Copy", true }, { "Redo", false } } },
        { "View", { { "Projects Sidebar", true }, { "Focus Mode", true }, { "Right Sidebar", true } } },
        { "Window", { { "Guided Setup", false }, { "Set Up Agents…", true } } },
        { "Help", { { "Check for Updates…", false } } },
    };
    for (const auto& [menu, items] : menus) {
        click("menu item", menu);
        for (const auto& [item, choosable] : items)
            EXPECT_EQ(require("menu item", item).isSensitive(), choosable) << menu << " ▸ " << item;
        input().keys("Escape");
        ASSERT_TRUE(app().waitUntilGone(roleAndName("menu item", items.front().first))) << "the " << menu << " menu stayed open";
    }
}

// Edit ▸ Cut takes the selected card off the board, Edit ▸ Paste brings a copy of it back,
// and File ▸ Quit ends the application with the board saved.
TEST_F(MenuJourneys, CutPasteAndQuitFromTheMenus)
{
    const auto board = copyBoard("notes");
    launchOn(board);
    const CanvasView view = canvas();
    const auto cards = tool().layouts(board);
    const CardLayout* cut = cardWithId(cards, beta);
    ASSERT_TRUE(cut);

    input().click(centre(view.toScreen(cut->frame)));
    chooseFromMenuBar({ "Edit", "Cut" });
    ASSERT_TRUE(waitForCards(board, [&](const std::vector<CardLayout>& now) { return now.size() == cards.size() - 1 && !cardWithId(now, beta); }))
        << "Edit ▸ Cut did not take the selected card off the board";

    chooseFromMenuBar({ "Edit", "Paste" });
    const auto pasted = [&](const std::vector<CardLayout>& now) {
        return now.size() == cards.size() && std::any_of(now.begin(), now.end(), [&](const CardLayout& card) {
            return !cardWithId(cards, card.id) && card.frame.size == cut->frame.size;
        });
    };
    ASSERT_TRUE(waitForCards(board, pasted)) << "Edit ▸ Paste did not bring the card back";

    chooseFromMenuBar({ "File", "Quit" });
    expectCleanExit();
    EXPECT_TRUE(pasted(tool().layouts(board))) << "the board was not saved as it was left";
}

} // namespace tolvin::journeys
