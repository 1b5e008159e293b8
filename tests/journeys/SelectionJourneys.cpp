// The selection under a user's hands: the arrow keys walk it from card to card, and every
// selected card shows the selection's outline, a dark one as well as a light one.
#include "journeys/support/Journey.hpp"

namespace tolvin::journeys {

namespace {

constexpr const char* dayCard = "0A5E7C11-4444-4C2B-8D3E-000000000001";
constexpr const char* nightCard = "0A5E7C11-4444-4C2B-8D3E-000000000002";

} // namespace

class SelectionJourneys : public Journey { };

// A click selects the light card; the right arrow moves the selection to the dark card on
// its right, which shows the outline along its edges while the light card loses it.
TEST_F(SelectionJourneys, ArrowsWalkTheSelectionAndADarkCardShowsIt)
{
    const auto board = copyBoard("dark");
    launchOn(board);
    const CanvasView view = canvas();
    const auto cards = tool().layouts(board);
    const CardLayout* day = cardWithId(cards, dayCard);
    const CardLayout* night = cardWithId(cards, nightCard);
    ASSERT_TRUE(day && night);
    ASSERT_TRUE(waitUntilCardsDrawn(view, cards));
    ASSERT_TRUE(app().focusWindow());
    // The camera follows the selection: each look asks where it is now.
    const auto outlined = [&](const CardLayout& card) {
        const auto camera = tool().viewport(board);
        if (!camera)
            return false;
        const Rect frame = CanvasView { view.onScreen, *camera }.toScreen(card.frame);
        // The card's edges, a few points in and out.
        const Rect bands[] { { { frame.origin.x - 3, frame.origin.y + 20 }, { 6, frame.size.height - 40 } },
            { { frame.origin.x + frame.size.width - 3, frame.origin.y + 20 }, { 6, frame.size.height - 40 } } };
        const ScreenImage screen = ScreenImage::capture(display().connection());
        size_t blue = 0, all = 0;
        for (const Rect& band : bands)
            for (int y = int(band.origin.y); y < int(band.origin.y + band.size.height); ++y)
                for (int x = int(band.origin.x); x < int(band.origin.x + band.size.width); ++x, ++all) {
                    const Rgb pixel = screen.at(x, y);
                    blue += pixel.blue > 180 && pixel.red < 120;
                }
        return all && double(blue) / double(all) > 0.15;
    };
    input().click(centre(view.toScreen(day->frame)));
    EXPECT_TRUE(waitUntil([&] { return outlined(*day); })) << "the light card shows no outline";
    input().keys("Right");
    EXPECT_TRUE(waitUntil([&] { return outlined(*night) && !outlined(*day); })) << "the dark card shows no outline";
    keepScreenshot("night-selected");
}

} // namespace tolvin::journeys
