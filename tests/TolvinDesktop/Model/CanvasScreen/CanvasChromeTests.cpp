// The canvas chrome without the toolkit: the quick-add menu's rows, the placing of its
// second panel and the delayed hover open on a fake clock; the pickers' rows and zoom
// text; what the search panel shows for the search model's state and its badge texts.
#include "Model/ViewModels/CanvasScreen/BackgroundStyleMenu.hpp"
#include "Model/ViewModels/CanvasScreen/CanvasQuickAddMenuConfiguration.hpp"
#include "Model/ViewModels/CanvasScreen/CanvasQuickAddMenuController.hpp"
#include "Model/ViewModels/CanvasScreen/ChromeHover.hpp"
#include "Model/ViewModels/CanvasScreen/ZoomControlMenu.hpp"
#include "Model/ViewModels/OpenQuickly/OpenQuicklyPanelState.hpp"

#include "support/desktop/MainLoopPump.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tolvin::desktop::testing {
namespace {

using namespace std::chrono_literals;
using ID = CanvasQuickAddActionID;

// Calls the models behind the canvas chrome directly and compares the rows, texts and states they
// give back. The quick-add cases send hovers and clicks to a controller whose delayed open runs on
// the pump's fake clock, so time passes only through advance(). Resting on the link row schedules
// an open, leaving it or resetting cancels that, and a click acts at once. The picker and
// search-panel cases are mostly tables of inputs with the expected text or state. A submenu's
// entry id is the link between its row, its panel, its offset and the controller's state.
TEST(CanvasScreenQuickAddMenu, TheBuiltInMenuAndItsSecondPanelPlacement)
{
    const auto& menu = CanvasQuickAddMenuConfiguration::defaultConfiguration();
    std::vector<std::string> ids;
    for (const auto& entry : menu.entries)
        ids.push_back(entry.id());
    EXPECT_EQ(ids, (std::vector<std::string> { "submenu-link", "text", "document", "chat", "image", "video", "file", "folder" }));
    EXPECT_EQ(menu.entries[4].title(), "Image...");
    EXPECT_EQ(*menu.entries[4].action(), (CanvasQuickAddAction { ID::image, "Image...", "photo" }));
    const auto* link = menu.submenu("submenu-link");
    ASSERT_TRUE(link);
    ASSERT_EQ(link->actions.size(), 2u);
    EXPECT_EQ(link->actions[0].title, "From Clipboard");
    EXPECT_EQ(link->actions[1].id, ID::linkWithExtension);
    EXPECT_EQ(menu.submenuX(), 166);
    EXPECT_EQ(menu.submenuOffset("submenu-link"), 0);
    // An unknown id also gives 0, the same as the first row, so the offset cannot tell whether a
    // submenu exists. submenu() can.
    EXPECT_EQ(menu.submenuOffset("nowhere"), 0);
    EXPECT_FALSE(menu.submenu("nowhere"));
    EXPECT_FALSE(menu.submenu(std::nullopt));

    // Every entry before the submenu counts a row and a divider.
    auto third = menu;
    // The swap is made on a copy, because the default configuration is shared. It moves the link
    // entry from index 0 to 2, and two entries of 33 each lie before it: 2 × 33 = 66.
    std::swap(third.entries[0], third.entries[2]);
    EXPECT_EQ(third.submenuOffset("submenu-link"), 66);

    EXPECT_EQ(fromRawValue<ID>("link-clipboard"), ID::linkFromClipboard);
    // The menu entry's word is not an action: only the two rows in its panel have raw values of
    // their own.
    EXPECT_FALSE(fromRawValue<ID>("link"));
}

// A controller on its own fake clock, with shorthands for hovering the link row and plain rows.
struct MenuHarness {
    // Declared before the controller, which takes its executor from the pump and must be destroyed
    // first.
    MainLoopPump pump;
    CanvasQuickAddMenuController controller { pump.scheduler().mainExecutor() };
    const CanvasQuickAddMenuConfiguration& menu = CanvasQuickAddMenuConfiguration::defaultConfiguration();

    // The delay is in seconds. isExpanded tells the controller whether the menu was open when the
    // hover happened.
    void hoverLink(bool isHovering, double delay = 0.2, bool isExpanded = true)
    {
        controller.handleTopLevelHover("submenu-link", std::string("submenu-link"), isHovering, isExpanded, delay);
    }
    void hoverAction(const std::string& id, bool isHovering)
    {
        // A row without a submenu passes none, so hovering it can only cancel a pending open and
        // never start one.
        controller.handleTopLevelHover(id, std::nullopt, isHovering, true, 0.2);
    }
    // Comparing optionals gives plain false when no panel is open, with no separate check.
    bool isLinkOpen() const { return controller.activeSubmenuID() == std::optional<std::string>("submenu-link"); }
};

TEST(CanvasScreenQuickAddMenu, RestingOnLinkOpensItsPanelAfterTheDelayOnly)
{
    struct Case {
        const char* name;
        // Runs with the link hover already pending. It returns void because a failing ASSERT
        // inside it returns from the lambda.
        std::function<void(MenuHarness&)> afterHover;
        bool opens;
    };
    // The first case pins the boundary: closed at 199 ms, open at 200. The others interrupt the
    // wait and then advance a full second, so an open that was not cancelled would show. In the
    // third, the new row's enter comes before the old row's exit.
    const std::vector<Case> cases {
        { "rests 0.2 s", [](MenuHarness& h) { h.pump.advance(199ms); ASSERT_FALSE(h.isLinkOpen()); h.pump.advance(1ms); }, true },
        { "leaves after 0.15 s", [](MenuHarness& h) { h.pump.advance(150ms); h.hoverLink(false); h.pump.advance(1s); }, false },
        { "moves onto Text", [](MenuHarness& h) { h.pump.advance(100ms); h.hoverAction("text", true); h.hoverLink(false); h.pump.advance(1s); }, false },
        { "collapses while pending", [](MenuHarness& h) { h.pump.advance(100ms); h.controller.reset(); h.pump.advance(1s); }, false },
    };
    for (const auto& testCase : cases) {
        // A fresh harness for each case, so no timer or hover carries over.
        MenuHarness harness;
        harness.hoverLink(true);
        EXPECT_TRUE(harness.controller.hasPendingSubmenuOpen()) << testCase.name;
        testCase.afterHover(harness);
        EXPECT_EQ(harness.isLinkOpen(), testCase.opens) << testCase.name;
    }

    // A hover that began while the menu was collapsed, and a negative delay (as 0).
    MenuHarness collapsed;
    // The collapsed state at the time of the hover is what counts, so waiting longer changes
    // nothing.
    collapsed.hoverLink(true, 0.2, false);
    collapsed.pump.advance(1s);
    EXPECT_FALSE(collapsed.isLinkOpen());
    MenuHarness negative;
    negative.hoverLink(true, -3);
    EXPECT_FALSE(negative.isLinkOpen()) << "the open waits for its turn of the main loop";
    // Even a zero delay goes through the main loop, so moving the clock by nothing is enough to
    // run it.
    negative.pump.advance(0ms);
    EXPECT_TRUE(negative.isLinkOpen());
    MenuHarness forever;
    forever.hoverLink(true, std::numeric_limits<double>::infinity());
    forever.pump.advance(1h);
    EXPECT_FALSE(forever.isLinkOpen()) << "an endless delay waits without overflowing";
}

TEST(CanvasScreenQuickAddMenu, ClicksAndHoversOnAnOpenPanel)
{
    MenuHarness harness;
    // Clicking while pending opens at once and cancels the timer; a second click closes.
    harness.hoverLink(true);
    harness.controller.toggleSubmenu("submenu-link");
    EXPECT_TRUE(harness.isLinkOpen());
    EXPECT_FALSE(harness.controller.hasPendingSubmenuOpen());

    // Hovering other rows leaves the panel open; the second panel tracks its own row.
    harness.hoverAction("text", true);
    harness.hoverLink(false);
    // Enter and exit arrive out of order here: the second row is entered before the first is left.
    // An exit may clear the hover only if it names the row that is current.
    harness.controller.handleSubmenuHover(ID::linkFromClipboard, true);
    harness.controller.handleSubmenuHover(ID::linkWithExtension, true);
    harness.controller.handleSubmenuHover(ID::linkFromClipboard, false);
    EXPECT_EQ(harness.controller.hoveredSubmenuActionID(), ID::linkWithExtension) << "a late exit keeps the new row";
    harness.hoverAction("chat", true);
    harness.hoverAction("text", false);
    EXPECT_TRUE(harness.isLinkOpen());
    EXPECT_EQ(harness.controller.hoveredTopLevelEntryID(), std::optional<std::string>("chat"));

    harness.controller.toggleSubmenu("submenu-link");
    EXPECT_FALSE(harness.controller.activeSubmenuID());
    EXPECT_FALSE(harness.controller.hoveredSubmenuActionID()) << "closing clears the second panel's hover";

    // A reset leaves nothing hovered, open or pending.
    harness.hoverLink(true);
    harness.controller.reset();
    EXPECT_FALSE(harness.controller.hoveredTopLevelEntryID());
    EXPECT_FALSE(harness.controller.hasPendingSubmenuOpen());
}

TEST(CanvasScreenQuickAddMenu, AControllerGoneWhileAnOpenIsPendingTakesTheOpenWithIt)
{
    MainLoopPump pump;
    auto controller = std::make_unique<CanvasQuickAddMenuController>(pump.scheduler().mainExecutor());
    controller->handleTopLevelHover("submenu-link", std::string("submenu-link"), true, true, 0.2);
    // This resets the smart pointer and so destroys the controller. It is not the controller's own
    // reset(), which would cancel the open in the ordinary way.
    controller.reset();
    pump.advance(1s); // AddressSanitizer reports a timer that outlived its controller.
}

TEST(CanvasScreenPickers, ZoomTextCutsTowardZero)
{
    // 1.5625 is 156.25 percent and reads 156%, and 0.512 reads 51%. NaN and infinity have no
    // integer value, and converting them would be undefined, so they read 0%.
    const std::vector<std::pair<double, std::string>> cases {
        { 1.0, "100%" }, { 1.25, "125%" }, { 1.5625, "156%" }, { 0.8, "80%" }, { 0.1, "10%" }, { 0.512, "51%" }, { 2.0, "200%" },
        { std::nan(""), "0%" }, { std::numeric_limits<double>::infinity(), "0%" },
    };
    for (const auto& [zoom, text] : cases)
        EXPECT_EQ(zoomPercentageText(zoom), text) << zoom;
}

TEST(CanvasScreenPickers, RowsOfBothPanels)
{
    const auto& items = ZoomControlMenuItem::menuItems();
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[2].title, "Zoom to Actual Size");
    EXPECT_EQ(items[0].shortcut, std::optional<std::string>("Ctrl++"));
    // The shortcut is written with the true minus sign U+2212, not the ASCII hyphen, so a search
    // for "Ctrl+-" will not find it.
    EXPECT_EQ(items[1].shortcut, std::optional<std::string>("Ctrl+\u2212"));
    EXPECT_EQ(items[2].shortcut, std::optional<std::string>("Ctrl+0"));
    EXPECT_FALSE(items[3].shortcut) << "Focus Content shows no shortcut";

    const auto& rows = BackgroundStyleMenuRow::rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (BackgroundStyleMenuRow { CanvasBackgroundStyle::grid, "Grid", "grid", false, true }));
    EXPECT_EQ(rows[1].iconName, "circle.grid.3x3");
    EXPECT_EQ(rows[2], (BackgroundStyleMenuRow { CanvasBackgroundStyle::plain, "Plain", "square.fill", true, false }));
    // Compares addresses: row() must return a reference into the same list that rows() returns,
    // not a copy.
    EXPECT_EQ(&BackgroundStyleMenuRow::row(CanvasBackgroundStyle::dots), &rows[1]);

    ChromeHover<std::string> hover;
    hover.update("zoom-in", true);
    hover.update("zoom-out", true);
    hover.update("zoom-in", false);
    EXPECT_TRUE(hover.isHovered("zoom-out")) << "the late exit of the row just left";
    // The row that is current does clear the hover when it is left.
    hover.update("zoom-out", false);
    EXPECT_FALSE(hover.value());
}

TEST(CanvasScreenOpenQuicklyPanel, ContentFollowsTheModelsStateInOrder)
{
    using Content = OpenQuicklyPanelContent;
    using Accessory = OpenQuicklySearchAccessory;
    struct Case {
        OpenQuicklyPanelState state;
        Content content;
        Accessory accessory;
    };
    // The order of precedence is loading, then error, then the search text. A single space already
    // counts as text, so it gives no results instead of the empty state. While a search runs, the
    // results stay in place even with none reported, and the spinner takes the clear button's
    // place.
    const std::vector<Case> cases {
        { { .isModelLoading = true, .hasError = true, .searchText = "red" }, Content::loading, Accessory::clearButton },
        { { .hasError = true }, Content::error, Accessory::none },
        { {}, Content::emptyState, Accessory::none },
        { { .searchText = " " }, Content::noResults, Accessory::clearButton },
        { { .searchText = "red", .hasResults = true }, Content::results, Accessory::clearButton },
        { { .searchText = "red", .isSearching = true }, Content::results, Accessory::spinner },
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(testCase.state.content(), testCase.content) << int(testCase.content);
        EXPECT_EQ(testCase.state.accessory(), testCase.accessory) << int(testCase.content);
    }
}

TEST(CanvasScreenOpenQuicklyPanel, BadgeAndProgressTexts)
{
    // Scores are rounded, unlike the zoom text: 0.456 gives 46%. Values outside 0 to 1 are held to
    // that range, and NaN reads 0%.
    const std::vector<std::pair<double, std::string>> badges {
        { 0.456, "46%" }, { 1.3, "100%" }, { -0.2, "0%" }, { std::nan(""), "0%" }, { 1.5, "100%" }, { 0.0, "0%" },
    };
    for (const auto& [score, text] : badges)
        EXPECT_EQ(scoreBadgeText(score), text) << score;
    // Exactly zero means no text at all, while the smallest progress already shows one, even if it
    // reads 0%.
    EXPECT_FALSE(modelLoadProgressText(0));
    EXPECT_EQ(modelLoadProgressText(0.005), std::optional<std::string>("0%"));
    EXPECT_EQ(modelLoadProgressText(0.5), std::optional<std::string>("50%"));
    EXPECT_EQ(modelLoadProgressText(1.0), std::optional<std::string>("100%"));

    std::vector<SearchResultItem> results(2);
    // Row 1 gets an id of its own, so the check proves which row was picked.
    results[1].id = Uuid::random();
    EXPECT_EQ(highlightedResultId(results, 1), results[1].id);
    // An index equal to the size, a negative one and an empty list all give no id.
    EXPECT_FALSE(highlightedResultId(results, 2));
    EXPECT_FALSE(highlightedResultId(results, -1));
    EXPECT_FALSE(highlightedResultId({}, 0));
}

} // namespace
} // namespace tolvin::desktop::testing
