// The canvas's background tile against the pattern's formula, its layout key and when it
// is drawn again; the marquee's selection through the document view's index.
#include "Render/Background/CanvasBackgroundTile.hpp"
#include "Render/View/CanvasDocumentController.hpp"

#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Model/ViewModels/Input/CanvasPointerInteraction.hpp"
#include "Model/ViewModels/Scrolling/CanvasScrollModel.hpp"
#include "support/TestFolder.hpp"
#include "support/desktop/MainLoopPump.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tolvin::desktop {
namespace {

// The pattern as written down for the canvas: white, darkened towards black near the
// multiples of the spacing (lines for the grid, round dots for the dots).
double expectedShade(CanvasBackgroundStyle style, double x, double y, double scale)
{
    const auto near = [](double v, double p) {
        const double o = v - std::floor(v / p) * p;
        return std::min(o, p - o);
    };
    const auto smooth = [](double e0, double e1, double v) {
        const double t = std::clamp((v - e0) / (e1 - e0), 0.0, 1.0);
        return t * t * (3 - 2 * t);
    };
    const double a = std::max(0.75 / scale, 0.05);
    if (style == CanvasBackgroundStyle::grid && 50 * scale >= 4) {
        const double h = std::max(0.5 / scale, 0.125);
        return 1 - (1 - smooth(h - a, h + a, std::min(near(x, 50), near(y, 50)))) * 0.032;
    }
    if (style == CanvasBackgroundStyle::dots && 25 * scale >= 4)
        return 1 - (1 - smooth(1.5 - a, 1.5 + a, std::hypot(near(x, 25), near(y, 25)))) * 0.075;
    return 1;
}

uint32_t pixel(const SnapshotBitmap& bitmap, int x, int y)
{
    uint32_t value;
    std::memcpy(&value, bitmap.pixels() + static_cast<ptrdiff_t>(y) * bitmap.stride() + x * 4, 4);
    return value;
}

TEST(LiveSurfacesBackground, TilePixelsEqualTheFormulaForGridAndDotsAtThreeScales)
{
    for (const auto style : { CanvasBackgroundStyle::grid, CanvasBackgroundStyle::dots }) {
        for (const double scale : { 0.25, 1.0, 4.0 }) {
            SCOPED_TRACE(std::string(rawValue(style)) + " at " + std::to_string(scale));
            const auto tile = CanvasBackgroundTile::make({ style, canvasBackgroundScaleKey(scale) });
            ASSERT_TRUE(tile);
            const SnapshotBitmap& bitmap = *tile->bitmap;
            const double period = style == CanvasBackgroundStyle::grid ? 50 : 25;
            // Whole periods from the canvas origin, so repeating the tile continues the
            // pattern; whole pixels at (nearly) the requested scale.
            EXPECT_DOUBLE_EQ(std::fmod(tile->side, period), 0);
            EXPECT_GE(bitmap.pixelWidth(), 256);
            EXPECT_EQ(bitmap.pixelWidth(), bitmap.pixelHeight());
            EXPECT_NEAR(tile->pixelScale, scale, 0.5 / tile->side + 1e-9);
            int darkest = 255;
            int mismatches = 0;
            for (int y = 0; y < bitmap.pixelHeight(); ++y) {
                for (int x = 0; x < bitmap.pixelWidth(); ++x) {
                    const uint32_t value = pixel(bitmap, x, y);
                    const int grey = static_cast<int>(value & 0xFF);
                    const double s = tile->pixelScale;
                    const int expected = static_cast<int>(std::lround(255 * expectedShade(style, (x + 0.5) / s, (y + 0.5) / s, s)));
                    if ((value >> 24) != 0xFF || ((value >> 8) & 0xFF) != static_cast<uint32_t>(grey) || std::abs(grey - expected) > 1)
                        ++mismatches;
                    darkest = std::min(darkest, grey);
                }
            }
            EXPECT_EQ(mismatches, 0);
            // A dot wider than a pixel is at full strength at its centre.
            if (style == CanvasBackgroundStyle::dots && scale >= 1)
                EXPECT_EQ(darkest, static_cast<int>(std::lround(255 * (1 - 0.075))));
            else
                EXPECT_LT(darkest, 255) << "the pattern shows";
        }
    }
}

TEST(LiveSurfacesBackground, ThePatternIsSkippedBelowFourDevicePixelsOfSpacing)
{
    struct Case {
        CanvasBackgroundStyle style;
        double scale;
        bool drawn;
    };
    for (const Case& c : std::initializer_list<Case> {
             { CanvasBackgroundStyle::grid, 0.1, true }, // 5 pixels between lines
             { CanvasBackgroundStyle::dots, 0.1, false }, // 2.5 pixels between dots
             { CanvasBackgroundStyle::dots, 0.16, true },
             { CanvasBackgroundStyle::grid, 0.07, false },
             { CanvasBackgroundStyle::plain, 4, false },
         }) {
        SCOPED_TRACE(std::string(rawValue(c.style)) + " at " + std::to_string(c.scale));
        EXPECT_EQ(canvasBackgroundPatternDrawn(c.style, c.scale), c.drawn);
        EXPECT_EQ(CanvasBackgroundTile().update(c.style, c.scale) != nullptr, c.drawn);
    }
    // Zoomed out to 0.005 on a 2× display: the scale floors at 0.01 (key 1) and shows nothing.
    EXPECT_DOUBLE_EQ(canvasBackgroundRenderScale(2, 0.005), 0.01);
    EXPECT_EQ(canvasBackgroundScaleKey(canvasBackgroundRenderScale(2, 0.005)), 1);
    EXPECT_DOUBLE_EQ(canvasBackgroundRenderScale(1, std::nan("")), 0.01);
    CanvasBackgroundTile background;
    EXPECT_EQ(background.update(CanvasBackgroundStyle::grid, canvasBackgroundRenderScale(2, 0.005)), nullptr);
    EXPECT_EQ(background.regenerations(), 0u);
}

TEST(LiveSurfacesBackground, TheTileIsDrawnAgainOnlyWhenItsLayoutKeyChanges)
{
    CanvasBackgroundTile background;
    const auto* first = background.update(CanvasBackgroundStyle::dots, 2);
    ASSERT_NE(first, nullptr);
    const SnapshotBitmap* bitmap = first->bitmap.get();
    EXPECT_EQ(background.regenerations(), 1u);

    // The same key (a scale within half a step of 1/128) keeps the tile.
    EXPECT_EQ(background.update(CanvasBackgroundStyle::dots, 2.003)->bitmap.get(), bitmap);
    EXPECT_EQ(background.regenerations(), 1u);

    // A new style or a new backing scale draws it again; plain draws nothing and the same
    // style set again does nothing.
    EXPECT_EQ(background.update(CanvasBackgroundStyle::plain, 2), nullptr);
    EXPECT_EQ(background.update(CanvasBackgroundStyle::plain, 2), nullptr);
    EXPECT_EQ(background.regenerations(), 1u);
    EXPECT_EQ(background.layoutKey(), (CanvasBackgroundTile::LayoutKey { CanvasBackgroundStyle::dots, 256 }));
    ASSERT_NE(background.update(CanvasBackgroundStyle::grid, 2), nullptr);
    EXPECT_EQ(background.regenerations(), 2u);
    ASSERT_NE(background.update(CanvasBackgroundStyle::grid, 1), nullptr);
    EXPECT_EQ(background.regenerations(), 3u);
    EXPECT_EQ(background.layoutKey()->scaleKey, 128);
}

class LiveSurfacesMarquee : public ::testing::Test {
protected:
    LiveSurfacesMarquee()
    {
        scroll.setViewSize({ 1600, 1000 });
        scroll.scrollTo({ -400, 0 });
        scroll.setDocumentView(&view);
        view.setScrollView(&scroll);
        view.setViewModel(&model);
        view.setBackingScale(1.0);
    }

    SharedCanvasCard card(Point position, Size size, CardKind kind = CardKind::link, std::optional<Uuid> parent = std::nullopt)
    {
        CanvasCard made(CardData::create(kind, "Card"), position, parent);
        made.actualWidth = size.width;
        made.actualHeight = size.height;
        return makeSharedCard(std::move(made));
    }
    static CanvasPointerEvent at(Point p) { return { .location = p, .locationInView = p }; }

    testing::MainLoopPump pump;
    NotificationCenter center { pump.executor() };
    tolvin::testing::TestFolder folder;
    CanvasViewModel model { std::make_unique<ProjectStore>(folder.path()),
        { .clock = &pump.clock(), .mainExecutor = &pump.executor(), .notificationCenter = &center } };
    CanvasScrollModel scroll { pump.executor(), center };
    CanvasDocumentController view { { pump.clock(), pump.executor(), center } };
    CanvasPointerInteraction pointer { model, view };
};

TEST_F(LiveSurfacesMarquee, SelectsTheVisibleCardsTheRectangleTouches)
{
    // The marquee will span (40, 100) to (100, 300).
    const auto corner = card({ 90, 290 }, { 360, 200 }); // only its top-left corner inside
    const auto left = card({ -320, 120 }, { 360, 60 }); // its right end reaches x 40
    const auto beside = card({ 101, 100 }, { 360, 200 }); // a point right of the rectangle
    const auto folderCard = card({ 2000, 2000 }, { 450, 300 }, CardKind::folder);
    const auto inside = card({ 50, 150 }, { 360, 200 }, CardKind::link, folderCard->id); // in the closed folder
    model.setCards({ corner, left, beside, folderCard, inside });
    view.syncModelIfNeeded();
    pump.runPending();

    pointer.onPress(at({ 100, 100 }));
    ASSERT_TRUE(pointer.isSelectionDrag());
    pointer.onDrag(at({ 40, 300 }));
    EXPECT_EQ(pointer.selectionRect(), Rect(40, 100, 60, 200));
    EXPECT_EQ(model.selectedCardIds(), (std::set<Uuid> { corner->id, left->id }));

    // Shrinking it past a card drops that card at the next drag event.
    pointer.onDrag(at({ 40, 250 }));
    EXPECT_EQ(model.selectedCardIds(), (std::set<Uuid> { left->id }));
    pointer.onRelease(at({ 40, 250 }));
    EXPECT_FALSE(pointer.selectionRect());
    EXPECT_EQ(model.selectedCardIds(), (std::set<Uuid> { left->id }));
}

} // namespace
} // namespace tolvin::desktop
