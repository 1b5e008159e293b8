// What floats over the canvas on a display: a table card's toolbar over the card at the
// controller's frame, taking clicks while the card is edited, following the board's table
// selection and a delete made through it, and gone with the edit; an image card's toolbar
// turning the card; a text card's toolbar opening its background palette beside it and a
// pick closing it; the action composer beside the selection handing its request to an
// agent with the exact user information; agent task bubbles regular, hovered and docked,
// opening the chat and dismissing the task; a slider group's control counting and
// stepping; a browser card shown full screen and left with Escape; group frames against
// their goldens. Pictures in the test artefacts (overlays-*.png, group-frame-*.png).
#include "CanvasGtkSupport.hpp"

#include "../Render/BitmapComparison.hpp"

#include "Model/Components/FullscreenCardOverlayLayout.hpp"
#include "Model/Components/GroupFrameLayout.hpp"
#include "Model/Kit/CanvasNotifications.hpp"
#include "Model/Kit/TaskScheduler.hpp"
#include "Platform/SerialExecutor.hpp"
#include "Render/View/CardToolbarContent.hpp"
#include "UI/Views/Canvas/CanvasFullscreenCardOverlay.hpp"
#include "UI/Views/Canvas/GroupSliderControlsView.hpp"
#include "UI/Views/Cards/GroupFrameView.hpp"
#include "UI/Views/Cards/ImageCardToolbarView.hpp"
#include "UI/Views/Cards/TableCardToolbarView.hpp"
#include "UI/Views/TextCard/RichTextBackgroundPaletteView.hpp"
#include "UI/Views/TextCard/RichTextFloatingToolbar.hpp"
#include "support/TestFolder.hpp"
#include "support/desktop/CanvasHarnessWindow.hpp"

#include <gtest/gtest.h>

namespace tolvin::desktop::testing {
namespace {

// Puts the canvas's floating views on a display over a copy of a board and compares them with the
// model and the document controller. A test typically changes the model or presses a control, runs
// the main loop until the matching view is mapped with a size, and then checks its bounds against
// the controller's frame in the scroll view's coordinates. The views follow the model in later
// turns of the main loop, so looking without waiting would find the old state. A picture needs one
// more wait, for a drawn frame.
class OverlaysDisplay : public ::testing::Test {
protected:
    OverlaysDisplay()
    {
        // The board has to be on disk before the harness opens it. Each test gets its own copy in
        // its own folder, so edits do not carry over to the next.
        copyTwelveCardBoard(board);
        harness = std::make_unique<CanvasHarnessWindow>(board, 1400, 900, CanvasViewModelServices { .taskScheduler = &scheduler });
    }
    // The flag is static and would outlast a test that stops at a failed assertion, so it is put
    // back here and not at the test's end.
    ~OverlaysDisplay() override { DelegatedActionTaskStatusView::setStill(false); }

    // Gives null until a toolbar of the asked type is mapped and has a width, so a wait can poll
    // it. A toolbar of another type counts as absent, and so does none at all, since dynamic_cast
    // passes null through.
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
        // The result is relative to the scroll view's top left corner and already includes the
        // zoom, like the controller's frames. The widget must be in the same widget tree, or the
        // bounds cannot be computed and the expectation fails.
        EXPECT_TRUE(gtk_widget_compute_bounds(widget.gobj(), GTK_WIDGET(harness->scrollView().gobj()), &bounds));
        return Rect(bounds.origin.x, bounds.origin.y, bounds.size.width, bounds.size.height);
    }

    static bool isShown(Gtk::Widget* widget) { return widget && widget->get_mapped() && widget->get_width() > 0; }
    bool picks(Gtk::Widget& target, Point at)
    {
        // pick() returns the deepest widget at the point, which may be a label or an icon inside
        // the target, so the search climbs through the parents. It is false when something else
        // lies on top.
        for (Gtk::Widget* widget = harness->scrollView().pick(at.x, at.y); widget; widget = widget->get_parent())
            if (widget == &target)
                return true;
        return false;
    }

    tolvin::testing::TestFolder folder;
    std::filesystem::path board = folder.path() / "board";
    SerialExecutor worker;
    TaskScheduler scheduler { MainExecutor::instance(), worker };
    // Declared last so that it is destroyed first, while the scheduler and the board's folder
    // still exist.
    std::unique_ptr<CanvasHarnessWindow> harness;
};

TEST_F(OverlaysDisplay, AnEditedTableCarriesItsToolbarAboveItUntilTheEditEnds)
{
    ASSERT_TRUE(harness->loaded());
    CanvasViewModel& model = harness->model();
    CanvasScrollView& view = harness->scrollView();
    CanvasDocumentController& document = harness->document();
    // Five rows of one column, indexed 0 to 4, so that deleting 1 and 3 later leaves a, c and e.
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
    // Serves as a mark for the default group: another count means the row group is shown, the same
    // count means the toolbar has gone back.
    const size_t defaultControls = shown.rowControls().size();
    WidgetCapture::writePNG(view, canvasArtifact("overlays-table-toolbar.png"));

    // Selecting rows shows the row group; deleting through it leaves rows 0, 2 and 4 and
    // the toolbar back at the default group, in the same view.
    model.tableSelectionByCardId = std::map<Uuid, TableSelection> { { id, TableSelection { TableSelection::Rows { { 1, 3 } } } } };
    ASSERT_TRUE(runMainLoopUntil([&] { return toolbar<TableCardToolbarView>() && toolbar<TableCardToolbarView>()->rowControls().size() != defaultControls; }));
    // Comparing addresses shows that the toolbar was updated in place and not replaced, so the
    // reference taken above still holds.
    EXPECT_EQ(toolbar<TableCardToolbarView>(), &shown);
    ASSERT_TRUE(waitForFrame(view));
    WidgetCapture::writePNG(view, canvasArtifact("overlays-table-rows-toolbar.png"));
    // The contents are built from the card as it stands now, and the callback is called directly
    // in place of a click on the delete button.
    const auto values = CardToolbarContent::table(model, document, *model.card(id));
    values->callbacks.onDeleteRows({ 1, 3 });
    // Both indices refer to the rows before the delete. Removing 1 first and then 3 from the
    // shortened list would take e instead of d and leave a, c, d.
    EXPECT_EQ(model.card(id)->card.tableRows(), (std::vector<std::vector<std::string>> { { "a" }, { "c" }, { "e" } }));
    // The deleted rows are no longer selected, so the row group has to give way without the test
    // clearing the selection.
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
    // No picture is supplied at this path. The turn is kept on the card itself, so the toolbar and
    // its button have to work without a loaded image.
    parameters.imageURL = "file:///nowhere/picture.png";
    const Uuid id = model.addCardData(CardData::create(CardKind::image, "Picture", std::move(parameters)), std::nullopt, false, true);
    model.enterEditMode(id);
    ASSERT_TRUE(runMainLoopUntil([&] { return toolbar<ImageCardToolbarView>() != nullptr; }));
    ImageCardToolbarView& shown = *toolbar<ImageCardToolbarView>();
    // The test relies on the rotate button being the first control in the row; the assertion below
    // stops it if a control of another type stands there.
    auto* rotate = dynamic_cast<CardToolbarControl*>(shown.rowControls().front());
    ASSERT_TRUE(rotate);
    ASSERT_TRUE(waitForFrame(harness->scrollView()));
    WidgetCapture::writePNG(harness->scrollView(), canvasArtifact("overlays-image-toolbar.png"));
    rotate->activate();
    // One press gives 270, which is a quarter turn back from 0 stored as 360 - 90 and not as -90.
    ASSERT_TRUE(runMainLoopUntil([&] { return model.card(id)->card.imageRotation() == 270; }));
}

// A horizontal group of five link cards in the middle of the view, shown as a slider.
Uuid placeSliderGroup(CanvasViewModel& model, CanvasScrollView& view)
{
    // The view settles on the board first.
    EXPECT_TRUE(waitForFrame(view));
    // Read only once the view has settled; before that the visible part may still move and the
    // group would end up off centre.
    const Rect visible = view.scrollModel().documentVisibleRect();
    CardData data = CardData::create(CardKind::folder, "Deck");
    data.setFolderNodeRole(FolderNodeRole::group);
    data.setFolderLayout(FolderLayout::horizontal);
    // The offsets are half of the group's 600 by 400, which puts its middle in the middle of the
    // view.
    CanvasCard group(data, { visible.midX() - 300, visible.midY() - 200 });
    group.actualWidth = 600;
    group.actualHeight = 400;
    // Copied before the group is moved into the list, because the members name it as their parent
    // and the caller needs it.
    const Uuid id = group.id;
    // A copy that is extended and set once, so the model receives the group and its members
    // together.
    CanvasCardList cards = model.cards();
    cards.push_back(makeSharedCard(std::move(group)));
    for (int member = 0; member < 5; ++member) {
        // The first member starts 24 points inside the group's left edge (300 - 276) and 48 below
        // its top (200 - 152). The cards are 300 wide and 320 apart, leaving gaps of 20. The fifth
        // starts at 24 + 4 * 320 = 1304, far beyond the group's 600, so there is something to
        // slide.
        CanvasCard card(CardData::create(CardKind::link, "Slide " + std::to_string(member + 1)),
            { visible.midX() - 276 + 320 * member, visible.midY() - 152 }, id);
        card.actualWidth = 300;
        card.actualHeight = 200;
        cards.push_back(makeSharedCard(std::move(card)));
    }
    model.setCards(std::move(cards));
    // The mode is set by id, so the group has to be in the model by now.
    EXPECT_TRUE(model.setGroupDisplayMode(id, GroupDisplayMode::slider));
    view.updateFromModel();
    return id;
}

// Edited, a group gets its title field over its header (24 points in from either side,
// 10 below the top, 24 high at zoom 1); what is typed there is the group's title.
TEST_F(OverlaysDisplay, AnEditedGroupsTitleIsTypedOverItsHeader)
{
    ASSERT_TRUE(harness->loaded());
    CanvasViewModel& model = harness->model();
    CanvasScrollView& view = harness->scrollView();
    const Uuid group = placeSliderGroup(model, view);
    model.enterEditMode(group);
    view.updateFromModel();
    // Asks for the view anew on each call, so the waits below never hold on to a field that has
    // since been removed.
    const auto field = [&] {
        InlineTitleTextField* shown = view.floatingViews().groupTitleEditorView();
        return shown && shown->get_mapped() && shown->get_width() > 0 ? shown : nullptr;
    };
    ASSERT_TRUE(runMainLoopUntil([&] { return field() != nullptr; }));
    const Rect header = viewRectOfCard(view, group);
    const Rect bounds = boundsInCanvas(*field());
    const double zoom = view.scrollModel().magnification();
    // The insets are canvas points and grow or shrink with the zoom: at 0.5 the 24 points would be
    // 12 on the display.
    EXPECT_NEAR(bounds.minX(), header.minX() + 24 * zoom, 1.5);
    EXPECT_NEAR(bounds.minY(), header.minY() + 10 * zoom, 1.5);
    EXPECT_NEAR(bounds.width(), header.width() - 48 * zoom, 1.5);
    EXPECT_NEAR(bounds.height(), 24 * zoom, 1.5);
    EXPECT_EQ(std::string(field()->field().get_text()), "Deck");
    ASSERT_TRUE(waitForFrame(view));
    WidgetCapture::writePNG(view, canvasArtifact("overlays-group-title.png"));

    // Setting the text raises the field's change signal just as typing does. The title has to
    // reach the model while the edit is still open, before exitEditMode().
    field()->field().set_text("Quarterly deck");
    EXPECT_TRUE(runMainLoopUntil([&] { return model.card(group)->card.title == "Quarterly deck"; }));
    model.exitEditMode();
    view.updateFromModel();
    EXPECT_TRUE(runMainLoopUntil([&] { return view.floatingViews().groupTitleEditorView() == nullptr; }));
}

TEST_F(OverlaysDisplay, ASliderGroupReadsOneOfFiveAndNextAdvances)
{
    ASSERT_TRUE(harness->loaded());
    CanvasViewModel& model = harness->model();
    CanvasScrollView& view = harness->scrollView();
    const Uuid group = placeSliderGroup(model, view);
    const auto controls = [&] {
        GroupSliderControlsView* shown = view.floatingViews().groupSliderControlsView(group);
        return shown && shown->get_mapped() && shown->get_width() > 0 ? shown : nullptr;
    };
    ASSERT_TRUE(runMainLoopUntil([&] { return controls() != nullptr; }));
    GroupSliderControlsView& shown = *controls();
    // The label counts from one and the model from zero: "1/5" is index 0, and "2/5" below goes
    // with a currentIndex of 1.
    EXPECT_EQ(shown.countLabel().get_text(), "1/5");
    // Nothing comes before the first slide, so only the way forward is open.
    EXPECT_FALSE(shown.previousButton().get_sensitive());
    EXPECT_TRUE(shown.nextButton().get_sensitive());

    // In the group's top-right corner, scaled with the canvas.
    const Rect group_ = viewRectOfCard(view, group);
    const Rect bounds = boundsInCanvas(shown);
    const double zoom = view.scrollModel().magnification();
    // In the group's 600 points at zoom 1 the control runs from 472 to 576: 24 in from the right
    // edge and 104 wide.
    EXPECT_NEAR(bounds.maxX(), group_.maxX() - 24 * zoom, 1.5);
    EXPECT_NEAR(bounds.minY(), group_.minY() + 8 * zoom, 1.5);
    EXPECT_NEAR(bounds.width(), 104 * zoom, 1.5);
    ASSERT_TRUE(waitForFrame(view));
    WidgetCapture::writePNG(view, canvasArtifact("overlays-slider-controls.png"));

    shown.nextButton().activate();
    ASSERT_TRUE(runMainLoopUntil([&] { return controls() && controls()->countLabel().get_text() == "2/5"; }));
    EXPECT_TRUE(controls()->previousButton().get_sensitive());
    EXPECT_EQ(model.groupSliderStatus(group)->currentIndex, 1);

    // Edited, the group shows no control; afterwards it comes back.
    model.enterEditMode(group);
    view.updateFromModel();
    // Asks the host directly, since controls() would also give null for a control that is merely
    // unmapped or without a width.
    ASSERT_TRUE(runMainLoopUntil([&] { return view.floatingViews().groupSliderControlsView(group) == nullptr; }));
    model.exitEditMode();
    // The next visible-set pass (any scroll; here asked for directly) brings it back.
    harness->document().onViewportChanged();
    ASSERT_TRUE(runMainLoopUntil([&] { return controls() != nullptr; }));
}

TEST_F(OverlaysDisplay, ABrowserCardShownFullScreenFillsTheViewportAndEscapeLeaves)
{
    ASSERT_TRUE(harness->loaded());
    CanvasViewModel& model = harness->model();
    CanvasScrollView& view = harness->scrollView();
    CanvasDocumentController& document = harness->document();
    CardData page = CardData::create(CardKind::browser, "Page");
    // A blank page needs no network, so the test does not depend on anything being loaded.
    page.setBrowserURL("about:blank");
    const Uuid id = model.addCardData(std::move(page), std::nullopt, false, true);
    view.updateFromModel();
    document.enterFullscreenCardMode(id);
    const auto overlay = [&] {
        CanvasFullscreenCardOverlay* shown = view.floatingViews().fullscreenCardView();
        return shown && shown->get_mapped() && shown->get_width() > 1 ? shown : nullptr;
    };
    ASSERT_TRUE(runMainLoopUntil([&] { return overlay() != nullptr; }));
    CanvasFullscreenCardOverlay& shown = *overlay();
    ASSERT_TRUE(document.fullscreenCardOverlay());
    const Size viewport = document.fullscreenCardOverlay()->viewportSize;
    const Rect bounds = boundsInCanvas(shown);
    EXPECT_NEAR(bounds.minX(), 0, 1);
    EXPECT_NEAR(bounds.minY(), 0, 1);
    EXPECT_NEAR(bounds.width(), viewport.width, 1);
    EXPECT_NEAR(bounds.height(), viewport.height, 1);
    // The overlay covers the whole viewport, while the card inside it sits in the smaller frame
    // that the layout works out from the same viewport size.
    const Rect card = boundsInCanvas(shown.cardFrame());
    const Rect expected = FullscreenCardOverlayLayout::make(viewport).contentFrame;
    EXPECT_NEAR(card.minX(), expected.minX(), 1);
    EXPECT_NEAR(card.minY(), expected.minY(), 1);
    EXPECT_NEAR(card.width(), expected.width(), 1);
    EXPECT_NEAR(card.height(), expected.height(), 1);
    EXPECT_TRUE(shown.get_can_target());
    const auto focusIsInside = [&] {
        Gtk::Root* root = shown.get_root();
        // The focus may rest on something inside the overlay, so the search climbs from the
        // focused widget. Without a root or a focused widget the answer is false.
        for (Gtk::Widget* widget = root ? root->get_focus() : nullptr; widget; widget = widget->get_parent())
            if (widget == &shown)
                return true;
        return false;
    };
    ASSERT_TRUE(runMainLoopUntil(focusIsInside)) << "the overlay takes the keyboard";
    ASSERT_TRUE(waitForFrame(view));
    WidgetCapture::writePNG(view, canvasArtifact("overlays-fullscreen-card.png"));

    // The exit keys, as the overlay's key controller hears them.
    const auto press = [](Gtk::Widget& widget, guint keyval, GdkModifierType modifiers) {
        // Stays FALSE if no controller takes the key; the loop ends at the first one that does, so
        // later controllers are not asked.
        gboolean handled = FALSE;
        // The list and every item taken from it come with a reference of their own, which is why
        // both are released below.
        GListModel* controllers = gtk_widget_observe_controllers(widget.gobj());
        for (guint index = 0; index < g_list_model_get_n_items(controllers) && !handled; ++index) {
            GObject* controller = G_OBJECT(g_list_model_get_item(controllers, index));
            // The signal is emitted on the controller itself, so no real key event is needed. The
            // key code is passed as 0; only the key value and the modifiers tell the presses
            // apart.
            if (GTK_IS_EVENT_CONTROLLER_KEY(controller))
                g_signal_emit_by_name(controller, "key-pressed", keyval, guint(0), modifiers, &handled);
            g_object_unref(controller);
        }
        g_object_unref(controllers);
        return bool(handled);
    };
    EXPECT_FALSE(press(shown, GDK_KEY_period, GdkModifierType(0))) << "a plain full stop reaches the page";
    EXPECT_TRUE(press(shown, GDK_KEY_Escape, GdkModifierType(0)));
    // The model is cleared within the key press, while the view goes in a later turn of the main
    // loop and has to be waited for.
    EXPECT_FALSE(model.fullscreenCardId.get());
    ASSERT_TRUE(runMainLoopUntil([&] { return view.floatingViews().fullscreenCardView() == nullptr; }));
    EXPECT_FALSE(document.fullscreenCardOverlay());

    // Entered a second time to try the other way out, Control with a full stop. It also shows that
    // leaving once does not prevent coming back.
    document.enterFullscreenCardMode(id);
    ASSERT_TRUE(runMainLoopUntil([&] { return overlay() != nullptr; }));
    // The earlier reference belongs to the overlay that was removed, so the current one is asked
    // for.
    EXPECT_TRUE(press(*overlay(), GDK_KEY_period, GDK_CONTROL_MASK));
    EXPECT_FALSE(model.fullscreenCardId.get());
    ASSERT_TRUE(runMainLoopUntil([&] { return view.floatingViews().fullscreenCardView() == nullptr; }));
}

// Group frames as the widget draws them, against goldens; the panel's own colour is
// checked where no text lies.
TEST_F(OverlaysDisplay, GroupFramesMatchTheirGoldens)
{
    struct Case {
        const char* name;
        std::string color;
        bool selected;
        bool dropbox;
    };
    const Case cases[] = {
        { "group-frame-plain.png", "#8FB8F0FF", false, false },
        { "group-frame-selected.png", "#8FB8F0FF", true, false },
        { "group-frame-transparent.png", "#8FB8F000", true, false },
        { "group-frame-dropbox.png", "#F2D58CFF", false, true },
    };
    // One window serves all the cases, so each view has to be taken out again before the next is
    // put in.
    Gtk::Window window;
    window.set_default_size(360, 200);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        CardData group = CardData::create(CardKind::folder, "Research notes");
        group.setFolderNodeRole(FolderNodeRole::group);
        group.setGroupColor(RawCardColor(test.color));
        group.setIsDropbox(test.dropbox);
        GroupFrameView view({ .card = group, .size = { 320, 160 }, .isSelected = test.selected });
        // With both alignments at the start the view keeps its own 320 by 160 inside the 360 by
        // 200 window. Stretched to fill it, the view would never meet the wait for a width of
        // exactly 320.
        view.set_halign(Gtk::Align::START);
        view.set_valign(Gtk::Align::START);
        window.set_child(view);
        window.present();
        ASSERT_TRUE(runMainLoopUntil([&] { return view.get_mapped() && view.get_width() == 320; }));
        const auto file = canvasArtifact(test.name);
        WidgetCapture::writePNG(view, file);
        const auto pixels = CapturedPixels::of(view);
        // Near the bottom right corner, 20 points in from both edges, away from the title and the
        // border.
        const Rgba panel = pixels.at(300, 140);
        const Rgba color = RawCardColor(test.color).resolvedNSColor();
        const Rgba fill = resolvedGroupFill(color, true, test.selected);
        EXPECT_NEAR(panel.alpha, fill.alpha, 0.01);
        // A fully transparent pixel has no meaningful colour, so in that case the alpha alone is
        // compared.
        if (fill.alpha > 0) {
            EXPECT_NEAR(panel.red, fill.red, 0.01);
            EXPECT_NEAR(panel.green, fill.green, 0.01);
            EXPECT_NEAR(panel.blue, fill.blue, 0.01);
        }
        // Counts dark pixels in the title's strip, from 24 to 224 across and 10 to 34 down, so a
        // frame without its text fails even before the golden is consulted.
        EXPECT_GT(pixels.darkIn(Rect(24, 10, 200, 24)), 20) << "the title is drawn";
        // Reads the written picture back, so the golden is compared with exactly what the test
        // artefact holds.
        const auto captured = SnapshotBitmap::readPng(file.string());
        ASSERT_TRUE(captured);
        expectMatchesGolden(*captured, test.name);
        // The view is local to this round of the loop and must leave the window before it is
        // destroyed.
        window.unset_child();
    }

    // Editable: the field takes the title's place after the dropbox arrow, shows the
    // placeholder for an empty title and writes every change.
    CardData group = CardData::create(CardKind::folder, "");
    group.setFolderNodeRole(FolderNodeRole::group);
    group.setIsDropbox(true);
    // Declared before the view whose callback writes to it, so it is still there for as long as
    // the view can call back.
    std::string written;
    GroupFrameView editable({ .card = group, .onTitleChange = [&](const std::string& title) { written = title; }, .isEditable = true,
        .size = { 320, 160 } });
    editable.set_halign(Gtk::Align::START);
    editable.set_valign(Gtk::Align::START);
    window.set_child(editable);
    ASSERT_TRUE(runMainLoopUntil([&] { return editable.get_mapped() && editable.get_width() == 320; }));
    ASSERT_TRUE(editable.titleField());
    EXPECT_TRUE(editable.titleField()->isPlaceholderShown());
    graphene_rect_t field;
    ASSERT_TRUE(gtk_widget_compute_bounds(GTK_WIDGET(editable.titleField()->gobj()), GTK_WIDGET(editable.gobj()), &field));
    // A field at the row's start would begin at about 24; beyond 30 something must stand in front
    // of it. Its right edge is expected at 320 - 24 = 296.
    EXPECT_GT(field.origin.x, 24 + 6) << "after the arrow";
    EXPECT_NEAR(field.origin.x + field.size.width, 320 - 24, 1) << "to the row's end";
    editable.titleField()->field().set_text("Inbox");
    // No wait is needed here: the callback runs inside set_text().
    EXPECT_EQ(written, "Inbox");
    int frames = 0;
    // The second tick comes after the frame with the new text has been laid out and drawn;
    // returning false then removes the callback.
    editable.add_tick_callback([&](const Glib::RefPtr<Gdk::FrameClock>&) { return ++frames < 2; });
    ASSERT_TRUE(runMainLoopUntil([&] { return frames >= 2; }));
    WidgetCapture::writePNG(editable, canvasArtifact("group-frame-editable.png"));
    window.unset_child();
    window.hide();
}

TEST_F(OverlaysDisplay, ATextCardsToolbarOpensItsPaletteBesideItAndAPickClosesIt)
{
    ASSERT_TRUE(harness->loaded());
    CanvasViewModel& model = harness->model();
    CanvasScrollView& view = harness->scrollView();
    CanvasDocumentController& document = harness->document();
    const Uuid id = model.addCardData(CardData::create(CardKind::richText, "Notes", {}), std::nullopt, false, true);
    model.enterEditMode(id);
    ASSERT_TRUE(runMainLoopUntil([&] { return toolbar<RichTextFloatingToolbar>() != nullptr; }));
    RichTextFloatingToolbar& shown = *toolbar<RichTextFloatingToolbar>();
    EXPECT_TRUE(shown.get_can_target());

    // The background button opens the palette, 8 points from the toolbar, right edges lined up.
    shown.colorButton().activate();
    ASSERT_TRUE(runMainLoopUntil([&] { return isShown(view.floatingViews().richTextBackgroundPaletteView()); }));
    // Casting to a reference throws if the host shows a view of another type, so the test cannot
    // carry on with the wrong one.
    auto& palette = dynamic_cast<RichTextBackgroundPaletteView&>(*view.floatingViews().richTextBackgroundPaletteView());
    ASSERT_TRUE(waitForFrame(view));
    ASSERT_TRUE(document.richTextBackgroundPalette());
    const Rect frame = document.richTextBackgroundPalette()->frame;
    const Rect bar = document.cardToolbar()->frame;
    const Rect bounds = boundsInCanvas(palette);
    EXPECT_NEAR(bounds.minX(), frame.minX(), 1);
    EXPECT_NEAR(bounds.minY(), frame.minY(), 1);
    EXPECT_NEAR(frame.maxX(), bar.maxX(), 1);
    // Either side of the toolbar is accepted. With a bar from 100 to 140 the palette ends at 92
    // when above it and starts at 148 when below.
    EXPECT_TRUE(std::abs(frame.maxY() + 8 - bar.minY()) < 1 || std::abs(bar.maxY() + 8 - frame.minY()) < 1) << "above or below the toolbar";
    EXPECT_GE(frame.height(), CanvasDocumentController::richTextBackgroundPaletteMinimumHeight);
    EXPECT_TRUE(picks(palette, { frame.midX(), frame.midY() }));
    // The toolbar has to stay up while the palette is open, and its contents have to report the
    // palette as presented.
    EXPECT_TRUE(toolbar<RichTextFloatingToolbar>() && CardToolbarContent::richText(model, document, *model.card(id))->isBackgroundPalettePresented);
    WidgetCapture::writePNG(view, canvasArtifact("overlays-rich-text-palette.png"));

    // A swatch colours the card and closes the palette.
    palette.chooseCell(3);
    ASSERT_TRUE(runMainLoopUntil([&] { return view.floatingViews().richTextBackgroundPaletteView() == nullptr; }));
    // Cells and swatches are both counted from zero in the same order, so 3 is the fourth swatch
    // in each.
    EXPECT_EQ(model.card(id)->card.richTextBackgroundColor(), RichTextBackgroundSwatch::all()[3].color);
    // Checked apart from the view, since the controller keeps its own record of the open palette.
    EXPECT_FALSE(document.richTextBackgroundPalette());
}

TEST_F(OverlaysDisplay, ASubmissionHandsTheRequestToAnAgentWithItsExactUserInformation)
{
    ASSERT_TRUE(harness->loaded());
    CanvasViewModel& model = harness->model();
    CanvasScrollView& view = harness->scrollView();
    // Declared before the observer that appends to it, so it outlives the subscription.
    std::vector<UserInfo> posted;
    auto token = model.notificationCenter().addObserver(CanvasNotifications::actionInputAnyTaskRequest, nullptr,
        [&](const Notification& note) { posted.push_back(note.userInfo); });
    const Uuid id = model.addCardData(CardData::create(CardKind::richText, "Notes", {}), std::nullopt, false, true);
    // The selection has to be there before the composer opens: it decides where the panel goes and
    // what the request gives as its source.
    model.setSelectedCardIds({ id });
    model.showActionInput("draft a summary of this", { 0, 0 });
    ASSERT_TRUE(runMainLoopUntil([&] { return isShown(view.floatingViews().actionInput().panel()); }));
    ActionInputPanel& panel = *view.floatingViews().actionInput().panel();
    const auto& surface = view.floatingViews().actionInput().overlay().panel();
    ASSERT_TRUE(surface);
    const Rect card = viewRectOfCard(view, id);
    // The clamp keeps 18 points free at either side of the 1400-point view. A panel 400 wide may
    // therefore have its centre only between 218 and 1182, even if the card lies further out.
    EXPECT_NEAR(surface->frame.midX(), std::clamp(card.midX(), 18 + surface->frame.width() / 2, 1400 - 18 - surface->frame.width() / 2), 1)
        << "centred on the selection";
    // The panel stands 12 points below the card or 12 above it; both count as right.
    EXPECT_TRUE(std::abs(surface->frame.minY() - (card.maxY() + 12)) < 1 || std::abs(surface->frame.maxY() - (card.minY() - 12)) < 1);
    EXPECT_NEAR(boundsInCanvas(panel).minX(), surface->frame.minX(), 1);
    ASSERT_TRUE(runMainLoopUntil([&] { return panel.editor().has_focus(); })) << "typing goes to the composer";
    ASSERT_TRUE(waitForFrame(view));
    WidgetCapture::writePNG(view, canvasArtifact("overlays-composer.png"));

    // Read before Return is pressed, because sending closes the composer. Its answer decides how
    // many entries the request must carry.
    const auto routing = model.actionInputDedicatedAgentRoutingRequest();
    // A true result means the panel took the key itself and did not leave Return to the editor as
    // a line break.
    EXPECT_TRUE(panel.handleKeyPress(GDK_KEY_Return));
    ASSERT_TRUE(runMainLoopUntil([&] { return !posted.empty(); }));
    ASSERT_EQ(posted.size(), 1u);
    const UserInfo& info = posted[0];
    EXPECT_EQ(*info.get<std::string>("text"), "draft a summary of this");
    EXPECT_EQ(*info.get<std::string>("original_text"), "draft a summary of this");
    ASSERT_TRUE(info.get<StringList>("local_actions"));
    // The entry must be present and empty, which the assertion before it tells apart from an entry
    // that is left out.
    EXPECT_TRUE(info.get<StringList>("local_actions")->empty());
    EXPECT_EQ(*info.get<StringList>("selection_ids"), StringList { id.uppercaseString() });
    EXPECT_EQ(*info.get<std::string>("source"), "selection");
    // showActionInput() was given a point, but with a card selected the selection is the source
    // and no point is passed on.
    EXPECT_FALSE(info.contains("point"));
    // Continuing an existing agent chat and creating a new one exclude each other, so at most one
    // of the two keys may appear.
    EXPECT_FALSE(info.contains("dedicated_agent_chat_id") && info.contains("dedicated_agent_create_handle"));
    // The five fixed entries are text, original_text, local_actions, selection_ids and source; a
    // routing request adds a sixth. The exact size also catches an extra key that no other check
    // names.
    EXPECT_EQ(info.size(), 5u + (routing ? 1u : 0u));
    ASSERT_TRUE(runMainLoopUntil([&] { return view.floatingViews().actionInput().panel() == nullptr; })) << "the composer closes";
    EXPECT_FALSE(model.isActionInputVisible.get());
}

TEST_F(OverlaysDisplay, TaskBubblesAreRegularHoveredAndDockedAndTheirButtonsWork)
{
    ASSERT_TRUE(harness->loaded());
    // Set before the first bubble appears, so all the pictures below are taken under it; the
    // fixture's destructor resets it.
    DelegatedActionTaskStatusView::setStill(true);
    CanvasViewModel& model = harness->model();
    CanvasScrollView& view = harness->scrollView();
    auto& host = view.floatingViews().taskBubbles();
    const Uuid id = model.addCardData(CardData::create(CardKind::richText, "Notes", {}), std::nullopt, false, true);
    const Uuid chat = Uuid::random();
    model.beginDelegatedActionTask(chat, "tidy the notes", { id }, std::nullopt, "green");
    // Only one task runs in this test, so the first group is the one wanted. Its record holds the
    // id under which the host keeps the view; with no groups, or a view not yet shown, the result
    // is null.
    const auto stack = [&]() -> DelegatedActionTaskBubbleStack* {
        const auto& groups = host.bubbles().groups();
        auto* shown = groups.empty() ? nullptr : host.view(groups.begin()->second.viewId);
        return isShown(shown) ? shown : nullptr;
    };
    ASSERT_TRUE(runMainLoopUntil([&] { return stack() != nullptr; }));
    ASSERT_EQ(stack()->statusViews().size(), 1u);
    DelegatedActionTaskStatusView& bubble = *stack()->statusViews().front();
    const auto& record = host.bubbles().groups().begin()->second;
    // A default mode has no compact edge, which is the regular bubble.
    EXPECT_EQ(record.mode, OverlayDisplayMode {});
    const Rect card = viewRectOfCard(view, id);
    // The bubble starts 12 points right of the card unless that would bring it closer than 18 to
    // the view's right edge. One 300 wide could start no further right than 1400 - 18 - 300 =
    // 1082.
    EXPECT_NEAR(boundsInCanvas(*stack()).minX(), std::min(card.maxX() + 12, 1400 - 18 - record.frame.width()), 1);
    EXPECT_TRUE(picks(bubble, Point { record.frame.minX() + 56, record.frame.minY() + 25 }));
    ASSERT_TRUE(waitForFrame(view));
    WidgetCapture::writePNG(view, canvasArtifact("overlays-bubble-regular.png"));

    // Set directly, so the picture does not depend on where the pointer happens to be.
    bubble.setHovered(true);
    ASSERT_TRUE(waitForFrame(view));
    WidgetCapture::writePNG(view, canvasArtifact("overlays-bubble-hovered.png"));
    bubble.setHovered(false);

    // Scrolled far to the right of the card: a bar at the left edge that opens the chat.
    const Point cardOrigin = model.card(id)->position;
    view.scrollModel().scrollTo(Point { cardOrigin.x + 4000, cardOrigin.y - 100 });
    // The card now lies out of view on the left, so the bubble docks at the leading edge. The
    // group is looked up afresh on each turn because its mode changes while the view catches up.
    ASSERT_TRUE(runMainLoopUntil([&] { return stack() && host.bubbles().groups().begin()->second.mode.compactEdge == OverlayCompactEdge::leading; }));
    EXPECT_NEAR(host.bubbles().groups().begin()->second.frame.minX(), 18, 0.5);
    ASSERT_TRUE(waitForFrame(view));
    WidgetCapture::writePNG(view, canvasArtifact("overlays-bubble-docked.png"));
    DelegatedActionTaskStatusView& bar = *stack()->statusViews().front();
    // The same object has to go from bubble to bar, so whatever state the view holds survives the
    // docking.
    EXPECT_EQ(&bar, &bubble) << "the task keeps its view";
    bar.clickAt(5, 5);
    // A click on the bar must not count as a dismissal, so the task's state is still in the model.
    EXPECT_EQ(model.delegatedActionTaskVisualStates.get().size(), 1u) << "opening the chat leaves the bubble";

    // Puts the card 200 points in from the top left corner, in view again, so the compact edge has
    // to go and the bubble return to its regular form.
    view.scrollModel().scrollTo(Point { cardOrigin.x - 200, cardOrigin.y - 200 });
    ASSERT_TRUE(runMainLoopUntil([&] { return stack() && !host.bubbles().groups().begin()->second.mode.compactEdge; }));
    DelegatedActionTaskStatusView& back = *stack()->statusViews().front();
    back.setHovered(true);
    // The point is x 94, y 25: ten points short of 104, where the right button ends.
    back.clickAt(8 + 96 - 10, 8 + 17);
    EXPECT_TRUE(model.delegatedActionTaskVisualStates.get().empty()) << "the right button dismisses the task";
    // Both sides have to be empty: the record of the group and the view that showed it.
    ASSERT_TRUE(runMainLoopUntil([&] { return host.bubbles().groups().empty() && stack() == nullptr; }));
}

} // namespace
} // namespace tolvin::desktop::testing
