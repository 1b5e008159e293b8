// The canvas widgets on a display: the workspace pane in a test window lays out on its
// first allocation, shows the board's cards as textures and reports its frame.
#include "CanvasGtkSupport.hpp"

#include "support/TestFolder.hpp"
#include "support/desktop/CanvasHarnessWindow.hpp"

#include <gtest/gtest.h>

namespace tolvin::desktop::testing {
namespace {

TEST(CanvasWidgets, ThePaneShowsTheSavedViewportWithEveryCardDrawnAndReportsItsFrame)
{
    tolvin::testing::TestFolder folder;
    const auto board = folder.path() / "board";
    copyTwelveCardBoard(board);
    CanvasHarnessWindow harness(board);
    ASSERT_TRUE(harness.loaded());
    CanvasDocumentController& document = harness.document();
    const auto allDrawn = [&] {
        int drawn = 0;
        for (const auto& card : harness.model().visibleCards()) {
            const CardLayer* layer = document.snapshotLayers().layers().layer(card->id);
            drawn += layer && layer->contents && !layer->hidden;
        }
        return drawn == 12;
    };
    ASSERT_TRUE(runMainLoopUntil([&] { return !harness.bindings().canvasFrameInWindow.get().isNull() && allDrawn(); }));
    ASSERT_TRUE(waitForFrame(harness.scrollView()));

    const Rect frame = harness.bindings().canvasFrameInWindow.get();
    EXPECT_EQ(frame.width(), harness.pane().get_width());
    EXPECT_EQ(frame.height(), harness.pane().get_height());
    CanvasScrollView& view = harness.scrollView();
    EXPECT_DOUBLE_EQ(view.scrollModel().magnification(), 0.6);
    const Point center = view.scrollModel().effectiveViewportCenterInDocumentPoints();
    EXPECT_NEAR(center.x, 44980, 0.5);
    EXPECT_NEAR(center.y, 44960, 0.5);

    const CapturedPixels pixels = CapturedPixels::of(view);
    for (const auto& card : harness.model().visibleCards())
        EXPECT_GT(pixels.nonWhiteIn(viewRectOfCard(view, card->id)), 200) << card->card.title;
    EXPECT_EQ(pixels.nonWhiteIn({ 0, 0, 20, 20 }), 0) << "the canvas around the cards is white";
    WidgetCapture::writePNG(view, canvasArtifact("canvas-pane-twelve-cards.png"));
}

} // namespace
} // namespace tolvin::desktop::testing
