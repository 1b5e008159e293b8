// The canvas widgets on a display: the workspace pane in a test window lays out on its
// first allocation, shows the board's cards as textures and reports its frame; its scroll
// bars follow the viewport and scroll it. A card bitmap drawn for GTK's Cairo renderer as
// a Cairo node gives the texture node's pixels.
#include "CanvasGtkSupport.hpp"

#include "UI/Kit/BitmapTexture.hpp"

#include "support/TestFolder.hpp"
#include "support/desktop/CanvasHarnessWindow.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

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

// What GTK's Cairo renderer paints for what `append` adds to a snapshot, on a transparent
// 160 × 120 surface, under the canvas's magnification and its move to document coordinates.
std::vector<unsigned char> paintedPixels(const std::function<void(GtkSnapshot*)>& append, double magnification, graphene_point_t document)
{
    GtkSnapshot* snapshot = gtk_snapshot_new();
    gtk_snapshot_scale(snapshot, float(magnification), float(magnification));
    const graphene_point_t offset = GRAPHENE_POINT_INIT(-document.x, -document.y);
    gtk_snapshot_translate(snapshot, &offset);
    append(snapshot);
    GskRenderNode* node = gtk_snapshot_free_to_node(snapshot);
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 160, 120);
    cairo_t* cr = cairo_create(target);
    gsk_render_node_draw(node, cr);
    gsk_render_node_unref(node);
    cairo_destroy(cr);
    cairo_surface_flush(target);
    const unsigned char* data = cairo_image_surface_get_data(target);
    std::vector<unsigned char> pixels(data, data + size_t(cairo_image_surface_get_stride(target)) * 120);
    cairo_surface_destroy(target);
    return pixels;
}

TEST(CanvasWidgets, ABitmapDrawnAsACairoNodeGivesTheTextureNodesPixels)
{
    // Translucent bands and a hard edge, so that scaling, filtering and the edges show.
    const SharedSnapshotBitmap bitmap = SnapshotBitmap::create(64, 48);
    ASSERT_TRUE(bitmap);
    cairo_t* cr = cairo_create(bitmap->surface());
    for (int band = 0; band < 8; ++band) {
        cairo_set_source_rgba(cr, band / 7.0, 1 - band / 7.0, 0.5, 0.3 + band * 0.1);
        cairo_rectangle(cr, band * 8, 0, 8, 48);
        cairo_fill(cr);
    }
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    cairo_rectangle(cr, 20, 10, 5, 30);
    cairo_fill(cr);
    cairo_destroy(cr);

    GdkTexture* texture = newBitmapTexture(bitmap);
    // Areas in document coordinates, a canvas's among them: tens of thousands of points
    // from the origin.
    const struct {
        graphene_rect_t area;
        double magnification;
    } cases[] = {
        { GRAPHENE_RECT_INIT(0, 0, 64, 48), 1 },
        { GRAPHENE_RECT_INIT(10.5, 7.25, 32, 24), 1 },
        { GRAPHENE_RECT_INIT(3, 2, 110, 70), 1 },
        { GRAPHENE_RECT_INIT(20, 15, 64, 48), 0.6 },
        { GRAPHENE_RECT_INIT(-8, -6, 64, 48), 1.7 },
        { GRAPHENE_RECT_INIT(44990, 44970.5, 128, 96), 0.6 },
    };
    for (const auto& each : cases) {
        const std::string name = "area " + std::to_string(each.area.origin.x) + "," + std::to_string(each.area.origin.y) + " "
            + std::to_string(each.area.size.width) + "x" + std::to_string(each.area.size.height) + " at " + std::to_string(each.magnification);
        // The view's corner in document coordinates, a little above and left of the area.
        const graphene_point_t document = GRAPHENE_POINT_INIT(std::floor(each.area.origin.x) - 10, std::floor(each.area.origin.y) - 10);
        GskRenderNode* cairoNode = newBitmapCairoNode(bitmap);
        const auto expected = paintedPixels([&](GtkSnapshot* snapshot) { gtk_snapshot_append_texture(snapshot, texture, &each.area); },
            each.magnification, document);
        const auto painted = paintedPixels(
            [&](GtkSnapshot* snapshot) { appendBitmapCairoNode(snapshot, cairoNode, bitmap, each.area); }, each.magnification, document);
        ASSERT_EQ(painted.size(), expected.size());
        // The area on the surface: pixels it covers whole give the same colour; where its
        // edge covers part of a pixel, the clip's and the fill's coverage round apart.
        const double left = (each.area.origin.x - document.x) * each.magnification;
        const double top = (each.area.origin.y - document.y) * each.magnification;
        const double right = left + each.area.size.width * each.magnification;
        const double bottom = top + each.area.size.height * each.magnification;
        int inside = 0, edge = 0;
        for (size_t index = 0; index < painted.size(); ++index) {
            const double x = double(index % 640 / 4), y = double(index / 640);
            const int difference = std::abs(int(painted[index]) - int(expected[index]));
            if (x >= left && x + 1 <= right && y >= top && y + 1 <= bottom)
                inside = std::max(inside, difference);
            else
                edge = std::max(edge, difference);
        }
        EXPECT_LE(inside, 1) << name;
        EXPECT_LE(edge, 32) << name;
        EXPECT_GT(std::count_if(expected.begin(), expected.end(), [](unsigned char byte) { return byte != 0; }), 1000) << name;
        gsk_render_node_unref(cairoNode);
    }
    g_object_unref(texture);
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
