// The board's action input under a user's hands: the action button of the bottom row,
// there only while cards are selected and drawn darker while the input is open, and the
// double click on empty canvas that opens the input where it was made.
#include "journeys/support/Journey.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin::journeys {

namespace {

constexpr const char* noteAlpha = "0A5E7C11-1111-4C2B-8D3E-00000000000A";
constexpr const char* actionButton = "Open Action Menu";
constexpr const char* actionInputPlaceholder = "Describe what to do";

bool isNamed(const AccessibleNode& node, const std::string& name)
{
    return node.name() == name;
}

// The darkest grey level of the area: the symbol of a chip.
int darkestLevel(const ScreenImage& screen, Rect area)
{
    int darkest = 255;
    for (int y = int(area.origin.y); y < int(area.origin.y + area.size.height); ++y) {
        for (int x = int(area.origin.x); x < int(area.origin.x + area.size.width); ++x) {
            const auto pixel = screen.at(x, y);
            darkest = std::min(darkest, (int(pixel.red) + int(pixel.green) + int(pixel.blue)) / 3);
        }
    }
    return darkest;
}

} // namespace

class ActionInputJourneys : public Journey { };

// The action button appears with a selection and its press opens the action input, the
// button then drawn darker; a double click on empty canvas clears the selection (the
// button goes) and opens the input at that point.
TEST_F(ActionInputJourneys, ActionButtonAndDoubleClickOpenTheInput)
{
    const auto board = copyBoard("notes");
    launchOn(board);
    const CanvasView view = canvas();
    const auto cards = tool().layouts(board);
    EXPECT_TRUE(app().waitUntilGone([](const AccessibleNode& node) { return isNamed(node, actionButton); }))
        << "the action button shows with no card selected";

    input().click(centre(view.toScreen(cardWithId(cards, noteAlpha)->frame)));
    ASSERT_TRUE(app().waitFor("", actionButton)) << "the action button did not come with the selection";
    const auto button = app().screenRect(require("", actionButton));
    ASSERT_TRUE(button);
    const int resting = darkestLevel(ScreenImage::capture(display().connection()), *button);

    input().click(centre(*button));
    ASSERT_TRUE(app().waitFor("label", actionInputPlaceholder)) << "the action button did not open the action input";
    EXPECT_TRUE(waitUntil([&] { return darkestLevel(ScreenImage::capture(display().connection()), *button) < resting - 30; }))
        << "the action button did not take its active look (darkest level " << resting << " at rest)";

    const auto empty = view.emptyScreenPoint(cards, view.onScreen);
    ASSERT_TRUE(empty);
    const Point point { empty->x + 40, empty->y + 40 };
    ASSERT_TRUE(view.onScreen.contains(point));
    input().doubleClick(point);
    EXPECT_TRUE(app().waitUntilGone([](const AccessibleNode& node) { return isNamed(node, actionButton); }))
        << "the double click did not clear the selection";
    std::optional<Rect> shown;
    EXPECT_TRUE(waitUntil([&] {
        const auto placeholder = app().waitFor("label", actionInputPlaceholder);
        shown = placeholder ? app().screenRect(*placeholder) : std::nullopt;
        return shown && std::abs(shown->origin.x - point.x) < 200 && std::abs(shown->origin.y - point.y) < 200;
    })) << "the action input did not open at the double click (" << point.x << ", " << point.y << "): its text is at ("
        << (shown ? shown->origin.x : -1) << ", " << (shown ? shown->origin.y : -1) << ")";
    keepScreenshot("board-action-input");
}

} // namespace tolvin::journeys
