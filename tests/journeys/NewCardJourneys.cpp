// Cards made from the canvas's context menu come in front: a new card that overlaps a
// raised card is drawn over it and stored above it.
#include "journeys/support/Journey.hpp"

namespace tolvin::journeys {

namespace {

constexpr const char* night = "0A5E7C11-4444-4C2B-8D3E-000000000002";
// The raised card's background in the fixture.
constexpr Rgb nightColour { 20, 23, 31 };

std::optional<Rect> intersection(Rect a, Rect b)
{
    const double left = std::max(a.origin.x, b.origin.x);
    const double top = std::max(a.origin.y, b.origin.y);
    const double right = std::min(a.origin.x + a.size.width, b.origin.x + b.size.width);
    const double bottom = std::min(a.origin.y + a.size.height, b.origin.y + b.size.height);
    if (right <= left || bottom <= top)
        return std::nullopt;
    return Rect { { left, top }, { right - left, bottom - top } };
}

} // namespace

class NewCardJourneys : public Journey { };

// The dark card "Night" is raised (z 7). Canvas menu ▸ New Card on the empty canvas just
// right of it: the new card, centred on the click, overlaps Night; it is stored above Night
// and the screen shows it, not Night, where the two overlap.
TEST_F(NewCardJourneys, ANewCardFromTheCanvasMenuIsDrawnOverARaisedCard)
{
    const auto board = copyBoard("raised");
    launchOn(board);
    const CanvasView view = canvas();
    const auto cards = tool().layouts(board);
    const CardLayout* raised = cardWithId(cards, night);
    ASSERT_TRUE(raised);
    ASSERT_TRUE(waitUntilCardsDrawn(view, cards));
    const Rect shown = view.toScreen(raised->frame);
    // 40 points right of the card, halfway down it: empty canvas.
    const Point spot { shown.origin.x + shown.size.width + 40 * view.camera.zoom, shown.origin.y + shown.size.height / 2 };
    ASSERT_TRUE(app().focusWindow());
    input().click(spot, XInput::Button::right);
    click("menu item", "New Card");

    std::optional<CardLayout> made;
    ASSERT_TRUE(waitForCards(board, [&](const std::vector<CardLayout>& now) {
        for (const CardLayout& card : now)
            if (!cardWithId(cards, card.id))
                made = card;
        return now.size() == cards.size() + 1;
    })) << "no new card";
    ASSERT_TRUE(made);
    EXPECT_GT(made->zIndex, raised->zIndex) << "the new card is stored under the raised card";
    const auto overlap = intersection(made->frame, raised->frame);
    ASSERT_TRUE(overlap) << "the new card does not overlap the raised card beside the click";

    // Out of edit mode, where the edited card is drawn over every card whatever its place.
    ASSERT_TRUE(app().waitFor("text", "Title")) << "the new card did not open its title for editing";
    input().keys("Escape");
    ASSERT_TRUE(app().waitUntilGone(roleAndName("text", "Title"))) << "Escape did not end the editing";

    // The camera may follow the new card: each look takes the camera of that moment.
    const auto newCardOnTop = [&] {
        const auto camera = tool().viewport(board);
        if (!camera)
            return false;
        const CanvasView now { view.onScreen, *camera };
        Rect area = now.toScreen(*overlap);
        area = { { area.origin.x + 8, area.origin.y + 8 }, { area.size.width - 16, area.size.height - 16 } };
        return ScreenImage::capture(display().connection()).shareDifferingFrom(area, nightColour, 40) > 0.8;
    };
    EXPECT_TRUE(waitUntil(newCardOnTop)) << "the raised card is drawn over the new card";
    keepScreenshot("new-card-on-top");
}

} // namespace tolvin::journeys
