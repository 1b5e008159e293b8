// The canvas widgets on a display: the workspace pane in a test window lays out on its
// first allocation, shows the board's cards as textures and reports its frame; its scroll
// bars follow the viewport and scroll it.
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
    EXPECT_EQ(cardsWithUncoveredFrames(view, harness.model()), std::vector<std::string> {});
    WidgetCapture::writePNG(view, canvasArtifact("canvas-pane-twelve-cards.png"));
}

TEST(CanvasWidgets, TheScrollBarsFollowScrollAndZoomAndMovingOneScrollsTheCanvasLive)
{
    using Axis = CanvasScrollers::Axis;
    tolvin::testing::TestFolder folder;
    const auto board = folder.path() / "board";
    copyTwelveCardBoard(board);
    CanvasHarnessWindow harness(board);
    ASSERT_TRUE(harness.loaded());
    CanvasScrollView& view = harness.scrollView();
    ASSERT_TRUE(runMainLoopUntil([&] { return view.scrollModel().viewport().hasVisibleArea() && view.scrollbar(Axis::vertical).get_height() > 0; }));
    const auto horizontal = view.scrollbar(Axis::horizontal).get_adjustment();
    const auto vertical = view.scrollbar(Axis::vertical).get_adjustment();
    const auto expectBarsShowTheVisibleRectangle = [&](const char* after) {
        const Rect visible = view.scrollModel().documentVisibleRect();
        EXPECT_DOUBLE_EQ(horizontal->get_value(), visible.minX()) << after;
        EXPECT_DOUBLE_EQ(horizontal->get_page_size(), visible.width()) << after;
        EXPECT_DOUBLE_EQ(vertical->get_value(), visible.minY()) << after;
        EXPECT_DOUBLE_EQ(vertical->get_page_size(), visible.height()) << after;
        EXPECT_DOUBLE_EQ(vertical->get_upper(), 90000) << after;
    };

    // Over the right and bottom edges of the canvas.
    graphene_rect_t bounds;
    ASSERT_TRUE(gtk_widget_compute_bounds(GTK_WIDGET(view.scrollbar(Axis::vertical).gobj()), GTK_WIDGET(view.gobj()), &bounds));
    EXPECT_FLOAT_EQ(bounds.origin.x + bounds.size.width, float(view.get_width()));
    ASSERT_TRUE(gtk_widget_compute_bounds(GTK_WIDGET(view.scrollbar(Axis::horizontal).gobj()), GTK_WIDGET(view.gobj()), &bounds));
    EXPECT_FLOAT_EQ(bounds.origin.y + bounds.size.height, float(view.get_height()));

    view.handleScroll(0, 2, Gdk::ModifierType {}, true);
    expectBarsShowTheVisibleRectangle("a scroll");
    EXPECT_TRUE(view.scrollers().isShown());
    EXPECT_DOUBLE_EQ(view.scrollbar(Axis::vertical).get_opacity(), 1);
    EXPECT_TRUE(view.scrollbar(Axis::vertical).get_can_target());
    view.scrollModel().performKeyboardZoom(CanvasScrollModel::KeyboardZoomAction::zoomIn);
    expectBarsShowTheVisibleRectangle("a zoom");
    EXPECT_DOUBLE_EQ(vertical->get_page_size(), view.get_height() / view.scrollModel().magnification());
    ASSERT_TRUE(runMainLoopUntil([&] { return !view.scrollModel().isInLiveCommandZoom(); }));

    // A drag of the vertical bar: a live scroll from the press to the release.
    CanvasDocumentController& document = harness.document();
    const Point origin = view.scrollModel().viewport().origin();
    view.scrollers().press();
    vertical->set_value(origin.y + 500);
    EXPECT_NEAR(view.scrollModel().viewport().origin().y, origin.y + 500, 1e-6);
    EXPECT_TRUE(view.scrollModel().isInLiveScroll());
    EXPECT_TRUE(document.isFrozen());
    view.scrollers().release();
    EXPECT_FALSE(view.scrollModel().isInLiveScroll());
    EXPECT_FALSE(document.isFrozen());
    // Moved without a press (the bar's own click handling): one step, ended at once.
    horizontal->set_value(origin.x - 400);
    EXPECT_NEAR(view.scrollModel().viewport().origin().x, origin.x - 400, 1e-6);
    EXPECT_FALSE(view.scrollModel().isInLiveScroll());
    EXPECT_FALSE(document.isFrozen());
    EXPECT_DOUBLE_EQ(horizontal->get_value(), view.scrollModel().viewport().origin().x);
    EXPECT_EQ(harness.model().liveViewportCenter, view.scrollModel().effectiveViewportCenterInDocumentPoints());
    ASSERT_TRUE(waitForFrame(view));
    view.scrollers().reveal();
    WidgetCapture::writePNG(view, canvasArtifact("canvas-pane-scroll-bars.png"));
}

} // namespace
} // namespace tolvin::desktop::testing
