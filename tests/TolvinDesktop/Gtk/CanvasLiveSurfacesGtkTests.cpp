// Live cards on a display: HTML, video and browser cards near the viewport shown by their
// own views inside the canvas, where a click on an HTML or video card reaches the canvas
// and selects it while a browser card being edited takes the click itself; and a live
// resize, pictured mid-drag and after the fresh snapshot is on.
#include "CanvasGtkSupport.hpp"

#include "support/TestFolder.hpp"
#include "support/desktop/CanvasHarnessWindow.hpp"

#include "UI/Kit/WidgetCapture.hpp"
#include "UI/Views/Cards/BrowserCardView.hpp"
#include "UI/Views/Cards/HTMLCardView.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace tolvin::desktop::testing {
namespace {

class CanvasLiveSurfaces : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(harness.loaded());
        ASSERT_TRUE(runMainLoopUntil([&] { return view().scrollModel().viewport().hasVisibleArea(); }));
        harness.model().zoomLevel = 1.0;
        view().scrollModel().setMagnification(1, view().scrollModel().effectiveViewportCenterInDocumentPoints());
    }

    CanvasScrollView& view() { return harness.scrollView(); }
    CanvasDocumentController& document() { return harness.document(); }
    // A card of `kind` added at the visible area's top-left corner, offset by `at`.
    Uuid add(CardKind kind, Point at, Size size = { 360, 260 }, CardData::Parameters parameters = {})
    {
        const Point corner = view().scrollModel().documentVisibleRect().origin;
        CanvasCard card(CardData::create(kind, "Live", std::move(parameters)), { corner.x + at.x, corner.y + at.y });
        card.actualWidth = size.width;
        card.actualHeight = size.height;
        card.zIndex = ++harness.model().maxZIndex;
        CanvasCardList cards = harness.model().cards();
        cards.push_back(makeSharedCard(card));
        harness.model().setCards(cards);
        return card.id;
    }
    // Whether the widget GTK picks at the card's centre lies inside `target`.
    bool pickedIn(const Uuid& id, Gtk::Widget* target)
    {
        const Rect rect = viewRectOfCard(view(), id);
        Gtk::Widget* picked = view().pick(rect.midX(), rect.midY(), Gtk::PickFlags::DEFAULT);
        for (Gtk::Widget* each = picked; each && target; each = each->get_parent()) {
            if (each == target)
                return true;
        }
        return false;
    }
    bool liveViewTakesClickOn(const Uuid& id) { return pickedIn(id, view().liveSurfaceViews().surfaceView(id)); }
    void click(const Uuid& id)
    {
        const Rect rect = viewRectOfCard(view(), id);
        const Point inView { rect.midX(), rect.midY() };
        const CanvasPointerEvent event { .location = view().scrollModel().viewport().documentPoint(inView), .locationInView = inView };
        view().input().pointer().onPress(event);
        view().input().pointer().onRelease(event);
    }

    tolvin::testing::TestFolder folder;
    std::filesystem::path board = folder.path() / "board";
    CanvasHarnessWindow harness { [this] {
        copyTwelveCardBoard(board);
        return board;
    }() };
};

TEST_F(CanvasLiveSurfaces, HTMLAndVideoCardsShowLiveAndAClickOnEitherSelectsIt)
{
    const Uuid html = add(CardKind::html, { 40, 40 }, { 360, 260 },
        { .htmlDocument = "<p>Live page</p>", .htmlCSS = "body { margin: 0; background: rgb(40, 90, 200); } p { margin: 0; height: 260px; }" });
    const Uuid video = add(CardKind::video, { 440, 40 });
    const Uuid browser = add(CardKind::browser, { 840, 40 });
    ASSERT_TRUE(runMainLoopUntil([&] { return document().directLiveSurfaces().size() == 3; }));
    ASSERT_TRUE(waitForFrame(view()));
    for (const Uuid& id : { html, video, browser }) {
        CardWrapper* live = view().liveSurfaceViews().surfaceView(id);
        ASSERT_TRUE(live);
        EXPECT_TRUE(live->get_mapped());
        // Laid out at the card's size in canvas points, placed over the card.
        EXPECT_EQ(live->get_width(), 360);
        EXPECT_EQ(live->get_height(), 260);
        graphene_point_t origin = GRAPHENE_POINT_INIT(0, 0);
        graphene_point_t inView;
        ASSERT_TRUE(gtk_widget_compute_point(GTK_WIDGET(live->gobj()), GTK_WIDGET(view().gobj()), &origin, &inView));
        const Rect rect = viewRectOfCard(view(), id);
        EXPECT_NEAR(inView.x, rect.minX(), 0.5);
        EXPECT_NEAR(inView.y, rect.minY(), 0.5);
    }
    // The page runs in place: its blue fills the card once it has loaded and drawn (the
    // page is as tall as the card, so the card keeps its height).
    const auto bluePixels = [&] {
        const Rect page = viewRectOfCard(view(), html).insetBy(8, 8);
        // Between frames the canvas may have nothing to capture: look again at the next.
        if (!waitForFrame(view()))
            return 0;
        CapturedPixels pixels;
        try {
            pixels = CapturedPixels::of(view());
        } catch (const std::exception&) {
            return 0;
        }
        int count = 0;
        for (int y = std::max(0, int(page.minY())); y < std::min(pixels.height, int(page.maxY())); y += 4) {
            for (int x = std::max(0, int(page.minX())); x < std::min(pixels.width, int(page.maxX())); x += 4) {
                const Rgba color = pixels.at(x, y);
                count += color.blue > 0.7 && color.red < 0.25;
            }
        }
        return count;
    };
    EXPECT_TRUE(runMainLoopUntil([&] { return bluePixels() > 1000; })) << "the page never drew";
    WidgetCapture::writePNG(view(), canvasArtifact("canvas-live-surfaces.png"));

    // Zoomed in to 2 and at rest, the page is drawn at twice the resolution: the same
    // 360-point layout in a view twice as large, drawn back down; a browser card's page too.
    // A pass may replace a live view (a card briefly outside the live area while the
    // camera moves): each look goes through the card's current view.
    const auto page = [&]() -> HTMLCardView* {
        CardWrapper* live = view().liveSurfaceViews().surfaceView(html);
        return live ? dynamic_cast<HTMLCardView*>(live->bodyWidget()) : nullptr;
    };
    const auto site = [&]() -> BrowserCardView* {
        CardWrapper* live = view().liveSurfaceViews().surfaceView(browser);
        return live ? dynamic_cast<BrowserCardView*>(live->bodyWidget()) : nullptr;
    };
    const auto drawnAt = [&](double scale) {
        return page() && page()->container().contentScale() == scale && site() && site()->pageHost().contentScale() == scale;
    };
    const auto scales = [&] {
        std::ostringstream text;
        text << "page " << (page() ? std::to_string(page()->container().contentScale()) : "gone") << ", site "
             << (site() ? std::to_string(site()->pageHost().contentScale()) : "gone");
        return text.str();
    };
    ASSERT_TRUE(page() && site());
    EXPECT_TRUE(drawnAt(1)) << scales();
    harness.model().zoomLevel = 2.0;
    view().scrollModel().setMagnification(2, Point { document().frameForCard(html)->midX(), document().frameForCard(html)->midY() });
    ASSERT_TRUE(runMainLoopUntil([&] {
        if (!drawnAt(2))
            return false;
        GtkWidget* engine = gtk_widget_get_first_child(GTK_WIDGET(page()->container().gobj()));
        return engine && gtk_widget_get_width(engine) == 720;
    })) << scales();
    EXPECT_EQ(view().liveSurfaceViews().surfaceView(html)->get_width(), 360);
    EXPECT_TRUE(runMainLoopUntil([&] { return bluePixels() > 1000; }));
    WidgetCapture::writePNG(view(), canvasArtifact("canvas-live-surfaces-zoom-2.png"));
    harness.model().zoomLevel = 1.0;
    view().scrollModel().setMagnification(1, Point { document().frameForCard(html)->midX(), document().frameForCard(html)->midY() });
    ASSERT_TRUE(runMainLoopUntil([&] { return drawnAt(1); })) << scales();

    // HTML and video views let clicks through to the canvas, which selects the card.
    for (const Uuid& id : { html, video }) {
        EXPECT_FALSE(liveViewTakesClickOn(id));
        click(id);
        EXPECT_EQ(harness.model().selectedCardIds(), std::set<Uuid> { id });
    }
    // A browser card takes clicks only while it is edited: its editor, which replaces the
    // surface, takes them.
    EXPECT_FALSE(liveViewTakesClickOn(browser));
    EXPECT_FALSE(pickedIn(browser, view().floatingViews().editorView()));
    harness.model().editableCardId = browser;
    ASSERT_TRUE(runMainLoopUntil([&] {
        CardWrapper* editor = view().floatingViews().editorView();
        return editor && editor->get_mapped() && editor->get_can_target();
    }));
    ASSERT_TRUE(waitForFrame(view()));
    EXPECT_TRUE(pickedIn(browser, view().floatingViews().editorView()));
    EXPECT_FALSE(liveViewTakesClickOn(html));
    EXPECT_FALSE(document().directLiveSurfaces().contains(browser));
}

// An HTML card's editor moves with the canvas; once the zoom rests its page is drawn at
// the zoom, as the card's live surface is, not resampled.
TEST_F(CanvasLiveSurfaces, AnHTMLCardsEditorIsDrawnAtTheZoom)
{
    const Uuid html = add(CardKind::html, { 40, 40 }, { 360, 260 }, { .htmlDocument = "<p>Live page</p>" });
    ASSERT_TRUE(runMainLoopUntil([&] { return document().directLiveSurfaces().size() == 1; }));
    harness.model().zoomLevel = 2.0;
    view().scrollModel().setMagnification(2, Point { document().frameForCard(html)->midX(), document().frameForCard(html)->midY() });
    harness.model().editableCardId = html;
    EXPECT_TRUE(runMainLoopUntil([&] {
        CardWrapper* editor = view().floatingViews().editorView();
        auto* edited = editor ? dynamic_cast<HTMLCardView*>(editor->bodyWidget()) : nullptr;
        return edited && edited->container().contentScale() == 2;
    }));
}

TEST_F(CanvasLiveSurfaces, ALiveResizeIsNeverBlankBetweenTheLiveViewAndTheFreshPicture)
{
    const Uuid text = add(CardKind::richText, { 300, 300 }, { 300, 120 });
    harness.model().setSelectedCardIds({ text });
    ASSERT_TRUE(runMainLoopUntil([&] {
        const CardLayer* layer = document().snapshotLayers().layers().layer(text);
        return layer && layer->contents;
    }));
    CanvasPointerInteraction& pointer = view().input().pointer();
    const auto grip = pointer.resizeHandleRect();
    ASSERT_TRUE(grip);
    const CanvasViewport& viewport = view().scrollModel().viewport();
    const auto event = [&](Point documentPoint) {
        return CanvasPointerEvent { .location = documentPoint, .locationInView = viewport.viewPoint(documentPoint) };
    };
    const Point start { grip->midX(), grip->midY() };
    pointer.onPress(event(start));
    pointer.onDrag(event({ start.x + 120, start.y + 80 }));
    ASSERT_TRUE(document().resizeLiveView());
    ASSERT_TRUE(runMainLoopUntil([&] { return view().liveSurfaceViews().resizeView() != nullptr; }));
    ASSERT_TRUE(waitForFrame(view()));
    EXPECT_TRUE(document().snapshotLayers().layers().layer(text)->hidden) << "the live view draws the card";
    EXPECT_EQ(view().liveSurfaceViews().resizeView()->get_width(), 420);
    EXPECT_TRUE(view().liveSurfaceViews().resizeView()->get_mapped());
    WidgetCapture::writePNG(view(), canvasArtifact("canvas-live-resize-during.png"));

    // The text card's picture is painted on a worker: the live view stays until it lands,
    // and at no turn is the card shown by neither.
    pointer.onRelease(event({ start.x + 120, start.y + 80 }));
    bool blank = false;
    const auto freshPicture = [&] {
        const CardLayer* shown = document().snapshotLayers().layers().layer(text);
        return shown && shown->contents && !shown->hidden && shown->contents->pointSize().width == 420;
    };
    ASSERT_TRUE(runMainLoopUntil([&] {
        const bool live = document().resizeLiveView().has_value();
        blank = blank || (!live && !freshPicture());
        return !live;
    }));
    EXPECT_FALSE(blank) << "a turn showed the card neither live nor in its fresh picture";
    const CardLayer* layer = document().snapshotLayers().layers().layer(text);
    ASSERT_TRUE(layer && layer->contents);
    EXPECT_FALSE(layer->hidden);
    EXPECT_EQ(layer->contents->pointSize().width, 420) << "the fresh picture at the new size";
    ASSERT_TRUE(waitForFrame(view()));
    EXPECT_FALSE(view().liveSurfaceViews().resizeView());
    WidgetCapture::writePNG(view(), canvasArtifact("canvas-live-resize-after.png"));
}

} // namespace
} // namespace tolvin::desktop::testing
