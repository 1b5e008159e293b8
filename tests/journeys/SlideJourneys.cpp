// A group shown as a slider: switched from its context menu, its frame fits its largest
// card, it shows one card at a time in that frame, its Next and Previous buttons step
// through the cards without changing the frame, and the slide shown, resized, stays fitted.
#include "journeys/support/Journey.hpp"

#include <fstream>
#include <regex>
#include <sstream>

namespace tolvin::journeys {

namespace {

constexpr const char* deck = "0A5E7C11-5555-4C2B-8D3E-0000000000F0";
constexpr const char* dawn = "0A5E7C11-5555-4C2B-8D3E-00000000000A";
constexpr const char* dusk = "0A5E7C11-5555-4C2B-8D3E-00000000000B";

// The cards' backgrounds in the fixture.
constexpr Rgb dawnBlue { 25, 64, 178 };
constexpr Rgb duskRed { 178, 38, 25 };

std::string workspaceText(const std::filesystem::path& board)
{
    std::ifstream file(board / ".tolvin" / "workspace.json");
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

bool closeTo(double a, double b) { return std::abs(a - b) <= 1; }

Rect shrunk(Rect rect, double by) { return { { rect.origin.x + by, rect.origin.y + by }, { rect.size.width - 2 * by, rect.size.height - 2 * by } }; }

} // namespace

class SlideJourneys : public Journey {
protected:
    // The group's frame as the board file has it, on the screen of this moment.
    Rect deckOnScreen(const std::filesystem::path& board)
    {
        const auto cards = tool().layouts(board);
        const CardLayout* group = cardWithId(cards, deck);
        return group ? canvas().toScreen(group->frame) : Rect {};
    }

    // True while the screen shows the card of `colour` and `size` (canvas points) 24 points
    // in from the group's left edge and 48 below its top, as large as it is, and no part of
    // the card of `hidden` anywhere in the group.
    bool showsSlide(const std::filesystem::path& board, Rgb colour, Size size, Rgb hidden)
    {
        const auto camera = tool().viewport(board);
        if (!camera)
            return false;
        const auto cards = tool().layouts(board);
        const CardLayout* group = cardWithId(cards, deck);
        if (!group)
            return false;
        const CanvasView view { canvas().onScreen, *camera };
        const Rect frame = view.toScreen(group->frame);
        const Rect slide = view.toScreen(Rect { { group->frame.origin.x + 24, group->frame.origin.y + 48 }, size });
        const ScreenImage screen = ScreenImage::capture(display().connection());
        // The card's text takes a little of its area; its corners are rounded.
        const bool filled = screen.shareDifferingFrom(shrunk(slide, 6), colour, 40) < 0.15;
        // Just outside the card's right and bottom edges: the group's own body.
        const Rect right { { slide.origin.x + slide.size.width + 4, slide.origin.y + 6 }, { 4, slide.size.height - 12 } };
        const Rect below { { slide.origin.x + 6, slide.origin.y + slide.size.height + 4 }, { slide.size.width - 12, 4 } };
        const bool bounded = screen.shareDifferingFrom(right, colour, 40) > 0.9 && screen.shareDifferingFrom(below, colour, 40) > 0.9;
        const bool alone = screen.shareDifferingFrom(frame, hidden, 40) > 0.995;
        return filled && bounded && alone;
    }
};

// The horizontal group "Deck" of a 300 × 200 card "Dawn" and a 420 × 260 card "Dusk"
// switched to Presentation ▸ Slider: its frame becomes 468 × 368 where it stood (the larger
// card with the group's margins), it shows Dawn alone; Next shows Dusk alone in the same
// place and Previous Dawn again, the frame unchanged; Dawn resized past Dusk's size grows
// the frame around it; with the group selected, the right arrow key steps to Dusk.
TEST_F(SlideJourneys, ASliderShowsOneCardAtATimeInAFrameFittedToItsCards)
{
    const auto board = copyBoard("slides");
    launchOn(board);
    ASSERT_TRUE(app().focusWindow());
    const auto cards = tool().layouts(board);
    const CardLayout* group = cardWithId(cards, deck);
    ASSERT_TRUE(group);
    const Point origin = group->frame.origin;
    ASSERT_TRUE(waitUntilCardsDrawn(canvas(), cards));
    // The group's title bar, where no card lies.
    const Rect frame = deckOnScreen(board);
    input().click({ frame.origin.x + frame.size.width / 2, frame.origin.y + 14 }, XInput::Button::right);
    click("menu item", "Presentation");
    click("menu item", "Slider");

    const auto fitted = [&](const std::vector<CardLayout>& now) {
        const CardLayout* g = cardWithId(now, deck);
        return g && closeTo(g->frame.origin.x, origin.x) && closeTo(g->frame.origin.y, origin.y) && closeTo(g->frame.size.width, 420 + 48)
            && closeTo(g->frame.size.height, 260 + 108);
    };
    ASSERT_TRUE(waitForCards(board, fitted)) << "the slider's frame does not fit its larger card";
    EXPECT_TRUE(waitUntil([&] { return showsSlide(board, dawnBlue, { 300, 200 }, duskRed); })) << "the slider does not show Dawn alone in its frame";
    keepScreenshot("dawn");

    const std::regex active(R"re("active_child_id"\s*:\s*"([0-9A-F-]+)")re");
    const auto activeCard = [&] {
        std::smatch found;
        const std::string text = workspaceText(board);
        return std::regex_search(text, found, active) ? found[1].str() : std::string();
    };
    click("push button", "Next");
    EXPECT_TRUE(waitUntil([&] { return activeCard() == dusk; })) << "Next did not make Dusk the slide shown";
    EXPECT_TRUE(waitUntil([&] { return showsSlide(board, duskRed, { 420, 260 }, dawnBlue); })) << "the slider does not show Dusk alone in its frame";
    keepScreenshot("dusk");
    EXPECT_TRUE(fitted(tool().layouts(board))) << "the frame changed with the slide";

    click("push button", "Previous");
    EXPECT_TRUE(waitUntil([&] { return activeCard() == dawn; })) << "Previous did not bring Dawn back";
    EXPECT_TRUE(waitUntil([&] { return showsSlide(board, dawnBlue, { 300, 200 }, duskRed); })) << "the slider does not show Dawn again";
    EXPECT_TRUE(fitted(tool().layouts(board))) << "the frame changed with the slide";

    // Right after the buttons, a click selects the slide shown and its grip makes it
    // 550 × 350, larger than Dusk: the frame grows to fit it, where it stood.
    const CanvasView view = canvas();
    const Rect slide = view.toScreen(Rect { { origin.x + 24, origin.y + 48 }, { 300, 200 } });
    input().click(centre(slide));
    const Point grip { slide.origin.x + slide.size.width - 12, slide.origin.y + slide.size.height - 12 };
    input().drag(grip, { grip.x + 250 * view.camera.zoom, grip.y + 150 * view.camera.zoom });
    const auto refitted = [&](const std::vector<CardLayout>& now) {
        const CardLayout* g = cardWithId(now, deck);
        const CardLayout* d = cardWithId(now, dawn);
        return g && d && d->parentId == std::optional<std::string>(deck) && closeTo(d->frame.size.width, 550) && closeTo(d->frame.size.height, 350)
            && closeTo(g->frame.origin.x, origin.x) && closeTo(g->frame.origin.y, origin.y) && closeTo(g->frame.size.width, 550 + 48)
            && closeTo(g->frame.size.height, 350 + 108);
    };
    EXPECT_TRUE(waitForCards(board, refitted)) << "the slide was not resized in its group, or the frame does not fit it";
    EXPECT_TRUE(waitUntil([&] { return showsSlide(board, dawnBlue, { 550, 350 }, duskRed); })) << "the slider does not show the resized Dawn";
    keepScreenshot("resized");

    // The group selected by its title bar, the right arrow key steps to the next slide.
    const Rect grown = canvas().toScreen(cardWithId(tool().layouts(board), deck)->frame);
    input().click({ grown.origin.x + grown.size.width / 2, grown.origin.y + 14 });
    input().keys("Right");
    EXPECT_TRUE(waitUntil([&] { return activeCard() == dusk; })) << "the right arrow did not step to Dusk";
}

} // namespace tolvin::journeys
