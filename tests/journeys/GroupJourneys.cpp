// Groups under a user's hands: a selected group is outlined as a selected card is; a
// group's layout switched from its context menu to each layout it offers lays its cards
// out that way in the board file.
#include "journeys/support/Journey.hpp"

#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>

namespace tolvin::journeys {

namespace {

constexpr const char* plans = "0A5E7C11-2222-4C2B-8D3E-0000000000F0";
constexpr const char* firstMember = "0A5E7C11-1111-4C2B-8D3E-00000000000A";
constexpr const char* secondMember = "0A5E7C11-1111-4C2B-8D3E-00000000000B";

bool same(double a, double b) { return std::abs(a - b) <= 2; }

} // namespace

class GroupJourneys : public Journey { };

// The group "Plans" (a grid of two notes) switched to a vertical stack, a horizontal stack,
// back to a grid and to freeform: its notes stand one above the other, side by side, side
// by side again, and stay where they were.
TEST_F(GroupJourneys, EachOfferedLayoutArrangesTheGroupsCards)
{
    const auto board = copyBoard("grouped");
    launchOn(board);
    ASSERT_TRUE(app().focusWindow());
    const auto members = [&](const std::vector<CardLayout>& now) {
        const CardLayout* a = cardWithId(now, firstMember);
        const CardLayout* b = cardWithId(now, secondMember);
        return std::pair { a ? std::optional(*a) : std::nullopt, b ? std::optional(*b) : std::nullopt };
    };
    const auto vertical = [&](const std::vector<CardLayout>& now) {
        const auto [a, b] = members(now);
        return a && b && same(a->frame.origin.x, b->frame.origin.x) && b->frame.origin.y >= a->frame.origin.y + a->frame.size.height;
    };
    const auto horizontal = [&](const std::vector<CardLayout>& now) {
        const auto [a, b] = members(now);
        return a && b && same(a->frame.origin.y, b->frame.origin.y) && b->frame.origin.x >= a->frame.origin.x + a->frame.size.width;
    };
    const std::vector<std::pair<std::string, std::function<bool(const std::vector<CardLayout>&)>>> steps {
        { "Vertical Stack", vertical },
        { "Horizontal Stack", horizontal },
        { "Grid", horizontal },
    };
    for (const auto& [layout, arranged] : steps) {
        SCOPED_TRACE(layout);
        const auto cards = tool().layouts(board);
        const CardLayout* group = cardWithId(cards, plans);
        ASSERT_TRUE(group);
        // The group's title bar, where no note lies.
        const CanvasView view = canvas();
        const Rect frame = view.toScreen(group->frame);
        input().click({ frame.origin.x + frame.size.width / 2, frame.origin.y + 14 }, XInput::Button::right);
        click("menu item", "Layout");
        click("menu item", layout);
        EXPECT_TRUE(waitForCards(board, arranged)) << "the group's cards are not laid out as a " << layout;
    }

    const auto cards = tool().layouts(board);
    const auto before = members(cards);
    const CardLayout* group = cardWithId(cards, plans);
    ASSERT_TRUE(group);
    const Rect frame = canvas().toScreen(group->frame);
    input().click({ frame.origin.x + frame.size.width / 2, frame.origin.y + 14 }, XInput::Button::right);
    click("menu item", "Layout");
    click("menu item", "Freeform");
    // A freeform group keeps its cards where they are; only its frame fits them.
    const std::regex freeform(R"re("layout"\s*:\s*"freeform")re");
    ASSERT_TRUE(waitUntil([&] {
        std::ifstream file(board / ".tolvin" / "workspace.json");
        std::ostringstream text;
        text << file.rdbuf();
        return std::regex_search(text.str(), freeform);
    })) << "the group did not become freeform";
    const auto after = members(tool().layouts(board));
    ASSERT_TRUE(after.first && after.second);
    EXPECT_TRUE(same(after.first->frame.origin.x, before.first->frame.origin.x) && same(after.second->frame.origin.y, before.second->frame.origin.y));
}

// A click on the group's title bar selects it, and its frame shows the selection's blue
// outline along its edges; a click on empty canvas takes the outline away.
TEST_F(GroupJourneys, ASelectedGroupIsOutlined)
{
    const auto board = copyBoard("grouped");
    launchOn(board);
    const CanvasView view = canvas();
    const auto cards = tool().layouts(board);
    const CardLayout* group = cardWithId(cards, plans);
    ASSERT_TRUE(group);
    const Rect frame = view.toScreen(group->frame);
    // A band across the group's left edge, below its title bar.
    const Rect edge { { frame.origin.x - 2, frame.origin.y + 60 }, { 5, frame.size.height - 120 } };
    const auto blueShare = [&] {
        const ScreenImage screen = ScreenImage::capture(display().connection());
        size_t blue = 0, all = 0;
        for (int y = int(edge.origin.y); y < int(edge.origin.y + edge.size.height); ++y)
            for (int x = int(edge.origin.x); x < int(edge.origin.x + edge.size.width); ++x, ++all) {
                const Rgb pixel = screen.at(x, y);
                blue += pixel.blue > 180 && pixel.red < 120;
            }
        return all ? double(blue) / double(all) : 0.0;
    };
    ASSERT_TRUE(waitUntilCardsDrawn(view, cards));
    EXPECT_LT(blueShare(), 0.05) << "the group is outlined before it is selected";
    input().click({ frame.origin.x + frame.size.width / 2, frame.origin.y + 14 });
    EXPECT_TRUE(waitUntil([&] { return blueShare() > 0.15; })) << "the selected group shows no outline";
    keepScreenshot("selected-group");
    const auto empty = view.emptyScreenPoint(cards, view.onScreen);
    ASSERT_TRUE(empty);
    input().click(*empty);
    EXPECT_TRUE(waitUntil([&] { return blueShare() < 0.05; })) << "the outline stayed after the group was deselected";
}

} // namespace tolvin::journeys
