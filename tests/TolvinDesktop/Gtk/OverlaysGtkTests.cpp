// The edited card's floating toolbar on a display: a table card's toolbar over the card
// at the controller's frame, taking clicks while the card is edited, following the board's
// table selection and a delete made through it, and gone with the edit; an image card's
// toolbar turning the card. Pictures in the test artefacts (overlays-*.png).
#include "CanvasGtkSupport.hpp"

#include "Render/View/CardToolbarContent.hpp"
#include "UI/Views/Cards/ImageCardToolbarView.hpp"
#include "UI/Views/Cards/TableCardToolbarView.hpp"
#include "support/TestFolder.hpp"
#include "support/desktop/CanvasHarnessWindow.hpp"

#include <gtest/gtest.h>

namespace tolvin::desktop::testing {
namespace {

class OverlaysDisplay : public ::testing::Test {
protected:
    OverlaysDisplay()
    {
        copyTwelveCardBoard(board);
        harness = std::make_unique<CanvasHarnessWindow>(board, 1400, 900);
    }

    template<typename View>
    View* toolbar()
    {
        Gtk::Widget* shown = harness->scrollView().floatingViews().cardToolbarView();
        auto* view = dynamic_cast<View*>(shown);
        return view && view->get_mapped() && view->get_width() > 0 ? view : nullptr;
    }
    Rect boundsInCanvas(Gtk::Widget& widget)
    {
        graphene_rect_t bounds;
        EXPECT_TRUE(gtk_widget_compute_bounds(widget.gobj(), GTK_WIDGET(harness->scrollView().gobj()), &bounds));
        return Rect(bounds.origin.x, bounds.origin.y, bounds.size.width, bounds.size.height);
    }

    tolvin::testing::TestFolder folder;
    std::filesystem::path board = folder.path() / "board";
    std::unique_ptr<CanvasHarnessWindow> harness;
};

TEST_F(OverlaysDisplay, AnEditedTableCarriesItsToolbarAboveItUntilTheEditEnds)
{
    ASSERT_TRUE(harness->loaded());
    CanvasViewModel& model = harness->model();
    CanvasScrollView& view = harness->scrollView();
    CanvasDocumentController& document = harness->document();
    const Uuid id = model.addTableCard({ "Item" }, { { "a" }, { "b" }, { "c" }, { "d" }, { "e" } }, false, std::nullopt, false, true);
    model.enterEditMode(id);
    ASSERT_TRUE(runMainLoopUntil([&] { return toolbar<TableCardToolbarView>() != nullptr; }));
    ASSERT_TRUE(waitForFrame(view));
    TableCardToolbarView& shown = *toolbar<TableCardToolbarView>();

    // Placed where the controller says, with the size it measured, over the card.
    ASSERT_TRUE(document.cardToolbar());
    const Rect frame = document.cardToolbar()->frame;
    const Rect bounds = boundsInCanvas(shown);
    EXPECT_NEAR(bounds.minX(), frame.minX(), 1);
    EXPECT_NEAR(bounds.minY(), frame.minY(), 1);
    EXPECT_GE(frame.height(), CanvasDocumentController::toolbarMinimumHeight);
    EXPECT_LT(frame.width(), 1000) << "measured, not the whole viewport";
    EXPECT_NEAR(frame.midX(), viewRectOfCard(view, id).midX(), 1) << "centred over the card";
    EXPECT_TRUE(shown.get_can_target());
    bool picked = false;
    for (Gtk::Widget* widget = view.pick(frame.midX(), frame.midY()); widget; widget = widget->get_parent())
        picked = picked || widget == &shown;
    EXPECT_TRUE(picked) << "clicks on the toolbar reach it";
    const size_t defaultControls = shown.rowControls().size();
    WidgetCapture::writePNG(view, canvasArtifact("overlays-table-toolbar.png"));

    // Selecting rows shows the row group; deleting through it leaves rows 0, 2 and 4 and
    // the toolbar back at the default group, in the same view.
    model.tableSelectionByCardId = std::map<Uuid, TableSelection> { { id, TableSelection { TableSelection::Rows { { 1, 3 } } } } };
    ASSERT_TRUE(runMainLoopUntil([&] { return toolbar<TableCardToolbarView>() && toolbar<TableCardToolbarView>()->rowControls().size() != defaultControls; }));
    EXPECT_EQ(toolbar<TableCardToolbarView>(), &shown);
    ASSERT_TRUE(waitForFrame(view));
    WidgetCapture::writePNG(view, canvasArtifact("overlays-table-rows-toolbar.png"));
    const auto values = CardToolbarContent::table(model, document, *model.card(id));
    values->callbacks.onDeleteRows({ 1, 3 });
    EXPECT_EQ(model.card(id)->card.tableRows(), (std::vector<std::vector<std::string>> { { "a" }, { "c" }, { "e" } }));
    ASSERT_TRUE(runMainLoopUntil([&] { return toolbar<TableCardToolbarView>() && toolbar<TableCardToolbarView>()->rowControls().size() == defaultControls; }));

    model.exitEditMode();
    view.updateFromModel();
    ASSERT_TRUE(runMainLoopUntil([&] { return view.floatingViews().cardToolbarView() == nullptr; }));
    EXPECT_FALSE(document.cardToolbar());
}

TEST_F(OverlaysDisplay, AnImageCardsToolbarTurnsTheCard)
{
    ASSERT_TRUE(harness->loaded());
    CanvasViewModel& model = harness->model();
    CardCreationParameters parameters;
    parameters.imageURL = "file:///nowhere/picture.png";
    const Uuid id = model.addCardData(CardData::create(CardKind::image, "Picture", std::move(parameters)), std::nullopt, false, true);
    model.enterEditMode(id);
    ASSERT_TRUE(runMainLoopUntil([&] { return toolbar<ImageCardToolbarView>() != nullptr; }));
    ImageCardToolbarView& shown = *toolbar<ImageCardToolbarView>();
    auto* rotate = dynamic_cast<CardToolbarControl*>(shown.rowControls().front());
    ASSERT_TRUE(rotate);
    ASSERT_TRUE(waitForFrame(harness->scrollView()));
    WidgetCapture::writePNG(harness->scrollView(), canvasArtifact("overlays-image-toolbar.png"));
    rotate->activate();
    ASSERT_TRUE(runMainLoopUntil([&] { return model.card(id)->card.imageRotation() == 270; }));
}

} // namespace
} // namespace tolvin::desktop::testing
