// Pictures of the row controls as cards paint them (the live widgets draw the same).
#include "ComponentsTestSupport.hpp"

#include "Model/Components/DragHandleGeometry.hpp"
#include "Model/Components/DropIndicatorLineStyle.hpp"
#include "Model/Components/RowControls.hpp"
#include "Render/Controls/RowControlPainter.hpp"
#include "Render/Controls/SymbolImages.hpp"

namespace tolvin::desktop {
namespace {

using testing::isNear;
using testing::Picture;

// Draws each row control into a small transparent Cairo picture and probes single pixels for
// colour and coverage. Expected colours and star frames come from the style and geometry types of
// the model, so a changed constant moves both sides of a comparison. Picture::at divides the
// premultiplied channels by alpha, which lets a partly covered edge pixel be compared with the
// plain colour once that colour is given the pixel's own alpha.
const Rgba white { 1, 1, 1, 1 };
const Rgba clear { 0, 0, 0, 0 };

TEST(ToolbarKitPainters, ATickedBoxIsFilledWithAWhiteTickAnUntickedOneIsWhite)
{
    const Rgba blue = TodoCheckboxStyle::rowCheckedColor;
    const Picture ticked(22, 22, [&](cairo_t* cr) { RowControlPainter::drawTodoCheckbox(cr, 22, true, blue); });
    EXPECT_TRUE(isNear(ticked.at(4, 18), blue)) << "the fill, clear of the tick";
    EXPECT_GT(ticked.at(0, 11).alpha, 0.5) << "the box reaches its edge";
    // Each comparison adds 0 or 1, so this counts the pixels of the middle 12 × 12 square whose
    // red passes 0.6. Red separates the white tick from a blue fill, and a count allows small
    // shifts in the tick's smoothed edges that a fixed pixel would not.
    int tickPixels = 0;
    for (int y = 5; y < 17; ++y) {
        for (int x = 5; x < 17; ++x)
            tickPixels += ticked.at(x, y).red > 0.6;
    }
    EXPECT_GT(tickPixels, 12) << "a white tick in the middle";
    EXPECT_TRUE(isNear(ticked.at(2, 2), blue)) << "no tick near the corner";

    // The same checked colour is passed in, so the white interior shows that it is not used for
    // the fill while the box is unticked.
    const Picture unticked(22, 22, [&](cairo_t* cr) { RowControlPainter::drawTodoCheckbox(cr, 22, false, blue); });
    EXPECT_TRUE(isNear(unticked.at(11, 11), white)) << "no tick";
    const Rgba border = unticked.at(0, 11);
    EXPECT_LT(border.red, 0.95) << "a light gray border";
    EXPECT_TRUE(isNear(unticked.at(4, 18), white));
    // Continuous corners leave the very corner clear.
    EXPECT_LT(unticked.at(0, 0).alpha, 0.2);
}

TEST(ToolbarKitPainters, StarsUpToTheRatingAreFilledAndTheGapsStayClear)
{
    const double size = RatingStars::rowStarSize;
    const auto stars = [&](int rating) {
        // Five stars of 18 with four gaps of 2 make 5 × 18 + 4 × 2 = 98.
        return Picture(98, 18, [&](cairo_t* cr) {
            RowControlPainter::drawRatingStars(cr, rating, size, RatingStars::rowFilledColor, RatingStars::rowEmptyColor);
        });
    };
    const auto starCentre = [&](const Picture& picture, int star) {
        // For star 2 at size 18 the frame runs from x 20 to 38, so the probe lands on pixel (29,
        // 9), well away from the smoothed outline.
        const Rect frame = RatingStars::starFrame(star, size);
        return picture.at(int(frame.midX()), int(frame.midY()));
    };
    // The three ratings cover no star filled, a mix, and all filled. With rating 3, stars 4 and 5
    // must show the empty colour, so they are painted and not left out.
    for (const int rating : { 0, 3, 5 }) {
        const Picture picture = stars(rating);
        for (int star = 1; star <= 5; ++star) {
            const Rgba expected = star <= rating ? RatingStars::rowFilledColor : RatingStars::rowEmptyColor;
            EXPECT_TRUE(isNear(starCentre(picture, star), expected)) << "rating " << rating << ", star " << star;
        }
        // Column 19 lies in the gap from 18 to 20. Alpha must be exactly 0 there, so not even a
        // faint edge may spill over from star 1 or star 2.
        for (int y = 0; y < 18; ++y)
            EXPECT_EQ(picture.at(19, y).alpha, 0) << "the gap after star 1, row " << y;
    }
}

TEST(ToolbarKitPainters, TheExpandedArrowIsTheCollapsedOneTurnedOver)
{
    const Picture collapsed(22, 22, [](cairo_t* cr) { RowControlPainter::drawExpandArrow(cr, false); });
    const Picture expanded(22, 22, [](cairo_t* cr) { RowControlPainter::drawExpandArrow(cr, true); });
    // This has to fail for the next check to mean anything: if the chevron equalled its own mirror
    // image, an arrow that was never turned would pass too. The tolerance of 8 out of 255 per byte
    // absorbs differences in edge smoothing.
    EXPECT_FALSE(collapsed.isVerticalMirrorOf(collapsed, 8)) << "the chevron is not symmetric top to bottom";
    EXPECT_TRUE(expanded.isVerticalMirrorOf(collapsed, 8));
    int inked = 0;
    for (int y = 0; y < 22; ++y) {
        for (int x = 0; x < 22; ++x) {
            const Rgba pixel = collapsed.at(x, y);
            // Fainter edge pixels are skipped, since dividing 8-bit channels by a small alpha
            // magnifies their rounding. The expected colour takes the pixel's own alpha, so only
            // the hue is judged.
            if (pixel.alpha > 0.3) {
                ++inked;
                EXPECT_TRUE(isNear(pixel, ExpandArrowStyle::color.withAlpha(pixel.alpha), 0.05));
            }
        }
    }
    // Guards the loop above, which would check nothing in a blank picture.
    EXPECT_GT(inked, 10);
    EXPECT_EQ(collapsed.at(1, 1).alpha, 0) << "the glyph is 14 points inside the 22-point square";
}

TEST(ToolbarKitPainters, TheHandleDrawsItsHoverBackgroundPastItsFrame)
{
    // Drawn with the handle's origin at (6, 6), so the picture holds the whole hover area.
    const auto handle = [](bool hovering) {
        return Picture(18, 22, [hovering](cairo_t* cr) { RowControlPainter::drawDragHandle(cr, hovering); }, 6, 6);
    };
    // Picture coordinates are the handle's plus 6. The first dot covers pixels 6 and 7, and the
    // other column of dots starts at 4 + 6 = 10, so pixel (8, 6) falls between them. Pixel (1, 11)
    // is probed in both states: clear at rest, filled on hover.
    const Picture resting = handle(false);
    const Picture hovering = handle(true);
    // A dot's pixel is mostly covered; its colour is the dot's.
    const Rgba restingDot = resting.at(6, 6);
    EXPECT_GT(restingDot.alpha, 0.7);
    EXPECT_TRUE(isNear(restingDot, DragHandleGeometry::defaultDotColor.withAlpha(restingDot.alpha), 0.05));
    EXPECT_EQ(resting.at(1, 11).alpha, 0);
    EXPECT_EQ(resting.at(8, 6).alpha, 0) << "between two dots";
    const Rgba hoveringDot = hovering.at(6, 6);
    EXPECT_TRUE(isNear(hoveringDot, DragHandleGeometry::hoverDotColor.withAlpha(hoveringDot.alpha), 0.05));
    EXPECT_TRUE(isNear(hovering.at(1, 11), DragHandleGeometry::hoverBackgroundColor, 0.02)) << "6 points before the glyph";
    EXPECT_TRUE(isNear(hovering.at(16, 20), DragHandleGeometry::hoverBackgroundColor, 0.02));
}

TEST(ToolbarKitPainters, TheDropLineIsTwoPointsTallAndAsWideAsGiven)
{
    // With the origin at (10, 2) a line of 80 covers columns 10 to 89 and rows 2 and 3. The clear
    // probes at rows 1 and 4 and at columns 5 and 95 lie just outside it on each side.
    const Picture line(100, 6, [](cairo_t* cr) { RowControlPainter::drawDropIndicatorLine(cr, 80); }, 10, 2);
    EXPECT_TRUE(isNear(line.at(50, 2), DropIndicatorLineStyle::lineColor));
    EXPECT_TRUE(isNear(line.at(50, 3), DropIndicatorLineStyle::lineColor));
    EXPECT_EQ(line.at(50, 1).alpha, 0);
    EXPECT_EQ(line.at(50, 4).alpha, 0);
    EXPECT_EQ(line.at(5, 2).alpha, 0);
    EXPECT_EQ(line.at(95, 2).alpha, 0);
}

TEST(ToolbarKitPainters, AnUnknownSymbolDrawsNothing)
{
    const Picture picture(16, 16, [](cairo_t* cr) {
        // These run inside the draw callback because they need its Cairo context. A known symbol
        // given a null rectangle must report false as well, and the scan below confirms that
        // neither call left ink.
        EXPECT_FALSE(SymbolImages::draw(cr, "no.such.symbol", { 0, 0, 16, 16 }, { 0, 0, 0, 1 }));
        EXPECT_FALSE(SymbolImages::draw(cr, "checkmark", Rect::null(), { 0, 0, 0, 1 }));
    });
    // The assertion in the loop ends the test at the first inked pixel, so a stray drawing gives
    // one failure and not up to 256.
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(picture.at(x, y).alpha, 0);
    }
}

} // namespace
} // namespace tolvin::desktop
