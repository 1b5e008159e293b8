// The canvas background on a display: the dot and grid patterns at zoom 1 and at the
// smallest zoom, next to the cards, with review pictures of each.
#include "CanvasGtkSupport.hpp"

#include "support/TestFolder.hpp"
#include "support/desktop/CanvasHarnessWindow.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace tolvin::desktop::testing {
namespace {

// Pixels away from every card (and its shadow) and from the scroll bars at the right and
// bottom edges that are not pure white.
int patternPixels(CanvasScrollView& view, CanvasViewModel& model, const CapturedPixels& pixels)
{
    std::vector<Rect> cards;
    for (const auto& card : model.visibleCards())
        if (const Rect rect = viewRectOfCard(view, card->id); !rect.isNull())
            cards.push_back(rect.insetBy(-24, -24));
    int count = 0;
    for (int y = 0; y < pixels.height - 16; ++y) {
        for (int x = 0; x < pixels.width - 16; ++x) {
            const Point p { x + 0.5, y + 0.5 };
            if (std::any_of(cards.begin(), cards.end(), [&](const Rect& r) { return r.contains(p); }))
                continue;
            count += pixels.at(x, y).red < 1;
        }
    }
    return count;
}

TEST(CanvasWidgets, TheBackgroundPatternFollowsTheStyleAndIsSkippedWhenTooDense)
{
    tolvin::testing::TestFolder folder;
    const auto board = folder.path() / "board";
    copyTwelveCardBoard(board);
    CanvasHarnessWindow harness(board);
    ASSERT_TRUE(harness.loaded());
    CanvasScrollView& view = harness.scrollView();
    ASSERT_TRUE(runMainLoopUntil([&] { return view.scrollModel().viewport().hasVisibleArea(); }));
    const Point center = view.scrollModel().effectiveViewportCenterInDocumentPoints();

    struct Case {
        CanvasBackgroundStyle style;
        double zoom;
        bool patterned;
    };
    for (const Case& c : std::initializer_list<Case> {
             { CanvasBackgroundStyle::dots, 1, true },
             { CanvasBackgroundStyle::grid, 1, true },
             { CanvasBackgroundStyle::plain, 1, false },
             { CanvasBackgroundStyle::grid, CanvasViewport::minMagnification, true }, // 5 pixels a line
             { CanvasBackgroundStyle::dots, CanvasViewport::minMagnification, false }, // 2.5 pixels a dot
         }) {
        const std::string name = std::string(rawValue(c.style)) + "-" + std::to_string(c.zoom).substr(0, 3);
        SCOPED_TRACE(name);
        harness.model().setBackgroundStyle(c.style);
        harness.model().zoomLevel = c.zoom;
        view.scrollModel().setMagnification(c.zoom, center);
        ASSERT_TRUE(runMainLoopUntil([&] { return view.scrollModel().magnification() == c.zoom; }));
        ASSERT_TRUE(waitForFrame(view));
        const CapturedPixels pixels = CapturedPixels::of(view);
        WidgetCapture::writePNG(view, canvasArtifact("canvas-background-" + name + ".png"));
        const int pattern = patternPixels(view, harness.model(), pixels);
        if (c.patterned)
            EXPECT_GT(pattern, 200);
        else
            EXPECT_EQ(pattern, 0);
    }
    // Scrolling keeps the tile: only a new style or scale draws one.
    harness.model().setBackgroundStyle(CanvasBackgroundStyle::grid);
    harness.model().zoomLevel = 1.0;
    view.scrollModel().setMagnification(1, center);
    ASSERT_TRUE(waitForFrame(view));
    ASSERT_TRUE(view.documentWidget().background().layoutKey());
    const size_t drawn = view.documentWidget().background().regenerations();
    view.scrollModel().scrollTo({ center.x + 37, center.y + 11 });
    ASSERT_TRUE(waitForFrame(view));
    EXPECT_EQ(view.documentWidget().background().regenerations(), drawn);
}

} // namespace
} // namespace tolvin::desktop::testing
