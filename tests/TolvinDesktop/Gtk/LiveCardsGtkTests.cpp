// Live cards on a display: the edited link card's editor over its screen rectangle with
// the card's layer hidden, the click-through transition editor kept until the fresh
// snapshot is on the layer, the skeleton placeholder against its golden picture, and the
// selection border's colour.
#include "CanvasGtkSupport.hpp"
#include "ToolbarKitGtkSupport.hpp"

#include "Model/Components/SkeletonCardLayout.hpp"
#include "UI/Views/Canvas/CardWrapper.hpp"
#include "UI/Views/Canvas/SkeletonCardWidget.hpp"
#include "support/TestFolder.hpp"
#include "support/desktop/CanvasHarnessWindow.hpp"

#include "Platform/MainExecutor.hpp"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <cstdlib>

namespace tolvin::desktop::testing {
namespace {

// Goes through the visible cards in the model's order and gives the id of the first link card that
// has finished loading. It gives nullopt when there is none, so a caller has to check the result
// before dereferencing it.
std::optional<Uuid> firstLinkCard(CanvasViewModel& model)
{
    for (const auto& card : model.visibleCards()) {
        if (card->card.kind == CardKind::link && !card->card.isLoading())
            return card->id;
    }
    return std::nullopt;
}

// Member order matters here. The board path is built from the folder, and the harness, declared
// last, is destroyed first, so the window is gone before the folder it reads from.
class LiveCardsDisplayCanvas : public ::testing::Test {
protected:
    LiveCardsDisplayCanvas()
    {
        // The board is copied into place before the harness window is built on its path.
        copyTwelveCardBoard(board);
        harness = std::make_unique<CanvasHarnessWindow>(board);
    }

    // True only when the card has a layer, the layer holds a picture and the layer is not hidden.
    // A card without a layer yet and one whose layer is hidden for editing both give false.
    bool drawnWithBitmap(const Uuid& id)
    {
        const CardLayer* layer = harness->document().snapshotLayers().layers().layer(id);
        return layer && layer->contents && !layer->hidden;
    }

    tolvin::testing::TestFolder folder;
    std::filesystem::path board = folder.path() / "board";
    std::unique_ptr<CanvasHarnessWindow> harness;
};

TEST_F(LiveCardsDisplayCanvas, AnEditedLinkCardShowsItsEditorOverItsScreenRectangleAndEndingItWaitsForTheFreshSnapshot)
{
    ASSERT_TRUE(harness->loaded());
    CanvasViewModel& model = harness->model();
    CanvasScrollView& view = harness->scrollView();
    CanvasDocumentController& document = harness->document();
    const auto id = firstLinkCard(model);
    ASSERT_TRUE(id);
    // The card's picture has to be up before the edit begins. Otherwise a hidden or missing layer
    // later on could just mean that the first snapshot had not arrived.
    ASSERT_TRUE(runMainLoopUntil([&] { return drawnWithBitmap(*id); }));

    model.enterEditMode(*id);
    // The editor appears over later turns of the main loop. Waiting for a width above 0 as well as
    // for mapping keeps the rectangle checks below from measuring an editor with no size.
    ASSERT_TRUE(runMainLoopUntil([&] {
        CardWrapper* editor = view.floatingViews().editorView();
        return editor && editor->get_mapped() && editor->get_width() > 0;
    }));
    ASSERT_TRUE(waitForFrame(view));
    CardWrapper& editor = *view.floatingViews().editorView();
    graphene_rect_t bounds;
    // The bounds come out in the scroll view's coordinates, the same space as the card's rectangle
    // on screen, so the two can be compared side by side. Each edge may be off by one point from
    // rounding.
    ASSERT_TRUE(gtk_widget_compute_bounds(GTK_WIDGET(editor.gobj()), GTK_WIDGET(view.gobj()), &bounds));
    const Rect onScreen = viewRectOfCard(view, *id);
    EXPECT_NEAR(bounds.origin.x, onScreen.minX(), 1);
    EXPECT_NEAR(bounds.origin.y, onScreen.minY(), 1);
    EXPECT_NEAR(bounds.size.width, onScreen.width(), 1);
    EXPECT_NEAR(bounds.size.height, onScreen.height(), 1);
    const CardLayer* layer = document.snapshotLayers().layers().layer(*id);
    // A card with no layer at all passes too, since nothing is drawn under the editor in that case
    // either.
    EXPECT_TRUE(!layer || layer->hidden) << "the editor stands in for the layer";
    EXPECT_TRUE(editor.get_can_target());
    // Clicks on the editor's middle reach it.
    Gtk::Widget* picked = view.pick(onScreen.midX(), onScreen.midY());
    bool insideEditor = false;
    // Picking gives the innermost widget at the point, usually some child of the editor, so the
    // loop climbs the parents to find out whether the editor is among them.
    for (Gtk::Widget* widget = picked; widget; widget = widget->get_parent())
        insideEditor = insideEditor || widget == &editor;
    EXPECT_TRUE(insideEditor);
    WidgetCapture::writePNG(view, canvasArtifact("live-card-editor.png"));

    // Ending the edit: the same view stays, taking no clicks, until the card's fresh
    // snapshot is on its layer.
    CardWrapper* const editorView = &editor;
    // The model is changed and the view updated by hand, with no turn of the main loop in between.
    // The checks that follow therefore see the state before a fresh snapshot can be delivered
    // through the loop.
    model.exitEditMode();
    view.updateFromModel();
    ASSERT_EQ(view.floatingViews().transitionEditorView(), editorView);
    EXPECT_FALSE(editorView->get_can_target());
    EXPECT_TRUE(document.pendingPostEditSnapshotIds().contains(*id));
    EXPECT_FALSE(drawnWithBitmap(*id));
    // From here on the loop runs and the transition editor may be destroyed, so editorView is not
    // dereferenced again.
    ASSERT_TRUE(runMainLoopUntil([&] { return !document.transitionEditor(); }));
    EXPECT_TRUE(drawnWithBitmap(*id)) << "the transition editor went only after the picture was on the layer";
    EXPECT_EQ(view.floatingViews().transitionEditorView(), nullptr);
}

TEST_F(LiveCardsDisplayCanvas, AnHTMLCardsEditorIsLaidOutInDocumentPointsAndMagnifiedWithTheCanvas)
{
    ASSERT_TRUE(harness->loaded());
    CanvasViewModel& model = harness->model();
    CanvasScrollView& view = harness->scrollView();
    // The new card is placed relative to the visible rectangle, which means nothing until the
    // viewport has an area.
    ASSERT_TRUE(runMainLoopUntil([&] { return view.scrollModel().viewport().hasVisibleArea(); }));
    const Rect visible = view.scrollModel().documentVisibleRect();
    // Starting 40 points in from the visible corner puts the card on screen wherever the board
    // happens to be scrolled.
    CanvasCard page(CardData::create(CardKind::html, "Page"), { visible.minX() + 40, visible.minY() + 40 });
    page.actualWidth = 400;
    page.actualHeight = 300;
    // The id is copied out now because the card itself is moved into the list below.
    const Uuid id = page.id;
    CanvasCardList cards = model.cards();
    cards.push_back(makeSharedCard(std::move(page)));
    model.setCards(std::move(cards));
    // The id is set directly instead of through enterEditMode, so the view has to be told to
    // update by hand.
    model.editableCardId = id;
    view.updateFromModel();
    ASSERT_TRUE(runMainLoopUntil([&] {
        CardWrapper* editor = view.floatingViews().editorView();
        return editor && editor->get_mapped() && editor->get_width() > 0;
    }));
    ASSERT_TRUE(waitForFrame(view));
    CardWrapper& editor = *view.floatingViews().editorView();
    EXPECT_TRUE(editor.inputs().mode.isInteractive());
    // The widget's own width ignores the scaling applied by its ancestors, while the computed
    // bounds include it. At a magnification of 0.5, say, this width would stay 400 and the bounds
    // would be 200 wide.
    EXPECT_EQ(editor.get_width(), 400) << "laid out in document points";
    graphene_rect_t bounds;
    ASSERT_TRUE(gtk_widget_compute_bounds(GTK_WIDGET(editor.gobj()), GTK_WIDGET(view.gobj()), &bounds));
    const Rect onScreen = viewRectOfCard(view, id);
    EXPECT_NEAR(bounds.origin.x, onScreen.minX(), 1);
    EXPECT_NEAR(bounds.origin.y, onScreen.minY(), 1);
    EXPECT_NEAR(bounds.size.width, onScreen.width(), 1) << "magnified with the canvas";
    EXPECT_NEAR(bounds.size.height, onScreen.height(), 1);
}

TEST(LiveCardsDisplay, TheSkeletonPlaceholderMatchesItsGolden)
{
    SkeletonCardWidget skeleton;
    // The window is larger than the 360 by 354 expected of the skeleton, so a placeholder
    // stretched to fill it would fail the size checks.
    WidgetWindow window(skeleton, 480, 480);
    ASSERT_TRUE(window.waitUntilShown(skeleton));
    EXPECT_EQ(skeleton.get_width(), 360);
    EXPECT_EQ(skeleton.get_height(), 354);
    const auto golden = std::filesystem::path(TOLVIN_FIXTURES_DIR) / "Desktop" / "Render" / "skeleton-card.png";
    // Only the exact value 1 rewrites the golden. The rewrite comes before the comparison, so in
    // such a run the picture is compared with the file just written.
    if (const char* update = std::getenv("TOLVIN_UPDATE_GOLDENS"); update && std::string(update) == "1")
        WidgetCapture::writePNG(skeleton, golden);
    WidgetCapture::writePNG(skeleton, canvasArtifact("skeleton-card.png"));

    const CapturedPixels live = CapturedPixels::of(skeleton);
    cairo_surface_t* expected = cairo_image_surface_create_from_png(golden.c_str());
    // Cairo reports a missing or unreadable file through the surface's status, not through a null
    // pointer. The status and both sizes are checked first because the loop below indexes both
    // buffers with the live picture's dimensions.
    ASSERT_EQ(cairo_surface_status(expected), CAIRO_STATUS_SUCCESS) << golden;
    ASSERT_EQ(cairo_image_surface_get_width(expected), live.width);
    ASSERT_EQ(cairo_image_surface_get_height(expected), live.height);
    const unsigned char* bytes = cairo_image_surface_get_data(expected);
    const int stride = cairo_image_surface_get_stride(expected);
    double total = 0;
    int worst = 0;
    for (int y = 0; y < live.height; ++y) {
        for (int x = 0; x < live.width * 4; ++x) {
            // The captured rows are packed at four bytes a pixel, while the golden's rows are
            // stride bytes apart and may carry padding, so each buffer needs its own row offset.
            const int difference = std::abs(int(live.bytes[size_t(y) * size_t(live.width) * 4 + size_t(x)]) - int(bytes[y * stride + x]));
            total += difference;
            worst = std::max(worst, difference);
        }
    }
    cairo_surface_destroy(expected);
    // Two limits work together: the mean catches a broad shift and the worst value a local one.
    // For a 360 by 354 capture there are 509760 bytes, so the differences must add up to less than
    // 509760, with no single byte off by more than 96.
    EXPECT_LT(total / (double(live.width) * live.height * 4), 1.0);
    EXPECT_LE(worst, 96);
    // The image block is the block grey, the card around it white.
    EXPECT_NEAR(live.at(100, 100).red, 0.92, 0.01);
    EXPECT_NEAR(live.at(6, 100).red, 1, 0.01);
}

TEST(LiveCardsDisplay, ASelectedCardsBorderIsTheSelectionBlue)
{
    CardWrapper::Inputs inputs;
    inputs.card = CardData::create(CardKind::folder, "Folder");
    inputs.cardId = inputs.card.id;
    inputs.mode = CardWrapperLayoutMode::boundedLiveSurface({ 450, 70 }, true);
    inputs.modelCardSize = Size { 450, 70 };
    inputs.state = CanvasCardState::selected;
    // Declared before the wrapper that is given it, so it is destroyed after the wrapper.
    NotificationCenter center { MainExecutor::instance() };
    CardWrapper wrapper(inputs, MainExecutor::instance(), center);
    WidgetWindow window(wrapper, 600, 200);
    ASSERT_TRUE(window.waitUntilShown(wrapper));
    EXPECT_EQ(wrapper.borderWidth(), 2);
    const CapturedPixels pixels = CapturedPixels::of(wrapper);
    // Column 1 lies within the 2-point border at the left edge, and the middle row stays clear of
    // the corners.
    const Rgba border = pixels.at(1, pixels.height / 2);
    EXPECT_EQ(std::lround(border.red * 255), 83);
    EXPECT_EQ(std::lround(border.green * 255), 146);
    EXPECT_EQ(std::lround(border.blue * 255), 247);
    WidgetCapture::writePNG(wrapper, canvasArtifact("live-card-selected.png"));

    // The same wrapper is updated with only the state changed, so a border colour left over from
    // the selected state would show up here. The row from the first capture still fits because the
    // size inputs are unchanged.
    inputs.state = CanvasCardState::deselected;
    wrapper.update(inputs);
    ASSERT_TRUE(window.waitForFrame());
    EXPECT_NE(std::lround(CapturedPixels::of(wrapper).at(1, pixels.height / 2).blue * 255), 247);
}

TEST(LiveCardsDisplay, AnEditorScaledToTheZoomIsLaidOutAtTheCardsSizeAndDrawnAtTheZoomsSize)
{
    NotificationCenter center { MainExecutor::instance() };
    CardWrapper::Inputs inputs;
    inputs.card = CardData::create(CardKind::link, "Quarterly planning notes");
    inputs.card.setNote("Sharp text at every zoom: the editor is drawn scaled, not resampled.");
    inputs.card.setIsImageHidden(true);
    inputs.cardId = inputs.card.id;
    inputs.mode = CardWrapperLayoutMode::viewportScaledEditor({ 360, 240 }, true);
    inputs.modelCardSize = Size { 360, 240 };
    inputs.state = CanvasCardState::editable;
    // Each zoom gets a new wrapper and window, so nothing carries over. The expected sizes are 180
    // by 120 and 540 by 360, both of which fit in the 700 by 500 window.
    for (const double zoom : { 0.5, 1.5 }) {
        inputs.displayScale = zoom;
        CardWrapper wrapper(inputs, MainExecutor::instance(), center);
        WidgetWindow window(wrapper, 700, 500);
        ASSERT_TRUE(window.waitUntilShown(wrapper));
        EXPECT_EQ(wrapper.get_width(), int(std::ceil(360 * zoom)));
        EXPECT_EQ(wrapper.get_height(), int(std::ceil(240 * zoom)));
        Gtk::Widget* body = wrapper.bodyWidget();
        ASSERT_TRUE(body);
        EXPECT_EQ(body->get_width(), 360) << "laid out at the card's own width";
        graphene_rect_t bounds;
        ASSERT_TRUE(gtk_widget_compute_bounds(GTK_WIDGET(body->gobj()), GTK_WIDGET(wrapper.gobj()), &bounds));
        // Measured in the wrapper's coordinates, the body covers 180 or 540 points although its
        // own layout width stays 360. That difference shows it is scaled when drawn and not laid
        // out again.
        EXPECT_NEAR(bounds.size.width, 360 * zoom, 0.5) << "drawn at the zoom's size";
        // The renderer's name goes into the file name so that runs with different renderers keep
        // separate pictures. The zoom part knows only two spellings, so a further zoom in the list
        // needs its own.
        const std::string renderer = std::getenv("GSK_RENDERER") ? std::getenv("GSK_RENDERER") : "default";
        WidgetCapture::writePNG(wrapper, canvasArtifact("live-card-editor-" + renderer + "-" + (zoom < 1 ? "0.5" : "1.5") + ".png"));
    }
}

} // namespace
} // namespace tolvin::desktop::testing
