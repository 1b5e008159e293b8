// What floats over the canvas on a display: a table card's toolbar over the card at the
// controller's frame, taking clicks while the card is edited, following the board's table
// selection and a delete made through it, and gone with the edit; an image card's toolbar
// turning the card; a text card's toolbar opening its background palette beside it and a
// pick closing it; the action composer beside the selection handing its request to an
// agent with the exact user information; agent task bubbles regular, hovered and docked,
// opening the chat and dismissing the task. Pictures in the test artefacts
// (overlays-*.png).
#include "CanvasGtkSupport.hpp"

#include "Model/Kit/CanvasNotifications.hpp"
#include "Model/Kit/TaskScheduler.hpp"
#include "Platform/SerialExecutor.hpp"
#include "Render/View/CardToolbarContent.hpp"
#include "UI/Views/Cards/ImageCardToolbarView.hpp"
#include "UI/Views/Cards/TableCardToolbarView.hpp"
#include "UI/Views/TextCard/RichTextBackgroundPaletteView.hpp"
#include "UI/Views/TextCard/RichTextFloatingToolbar.hpp"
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
        harness = std::make_unique<CanvasHarnessWindow>(board, 1400, 900, CanvasViewModelServices { .taskScheduler = &scheduler });
    }
    ~OverlaysDisplay() override { DelegatedActionTaskStatusView::setStill(false); }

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

    static bool isShown(Gtk::Widget* widget) { return widget && widget->get_mapped() && widget->get_width() > 0; }
    bool picks(Gtk::Widget& target, Point at)
    {
        for (Gtk::Widget* widget = harness->scrollView().pick(at.x, at.y); widget; widget = widget->get_parent())
            if (widget == &target)
                return true;
        return false;
    }

    tolvin::testing::TestFolder folder;
    std::filesystem::path board = folder.path() / "board";
    SerialExecutor worker;
    TaskScheduler scheduler { MainExecutor::instance(), worker };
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
    auto& palette = dynamic_cast<RichTextBackgroundPaletteView&>(*view.floatingViews().richTextBackgroundPaletteView());
    ASSERT_TRUE(waitForFrame(view));
    ASSERT_TRUE(document.richTextBackgroundPalette());
    const Rect frame = document.richTextBackgroundPalette()->frame;
    const Rect bar = document.cardToolbar()->frame;
    const Rect bounds = boundsInCanvas(palette);
    EXPECT_NEAR(bounds.minX(), frame.minX(), 1);
    EXPECT_NEAR(bounds.minY(), frame.minY(), 1);
    EXPECT_NEAR(frame.maxX(), bar.maxX(), 1);
    EXPECT_TRUE(std::abs(frame.maxY() + 8 - bar.minY()) < 1 || std::abs(bar.maxY() + 8 - frame.minY()) < 1) << "above or below the toolbar";
    EXPECT_GE(frame.height(), CanvasDocumentController::richTextBackgroundPaletteMinimumHeight);
    EXPECT_TRUE(picks(palette, { frame.midX(), frame.midY() }));
    EXPECT_TRUE(toolbar<RichTextFloatingToolbar>() && CardToolbarContent::richText(model, document, *model.card(id))->isBackgroundPalettePresented);
    WidgetCapture::writePNG(view, canvasArtifact("overlays-rich-text-palette.png"));

    // A swatch colours the card and closes the palette.
    palette.chooseCell(3);
    ASSERT_TRUE(runMainLoopUntil([&] { return view.floatingViews().richTextBackgroundPaletteView() == nullptr; }));
    EXPECT_EQ(model.card(id)->card.richTextBackgroundColor(), RichTextBackgroundSwatch::all()[3].color);
    EXPECT_FALSE(document.richTextBackgroundPalette());
}

TEST_F(OverlaysDisplay, ASubmissionHandsTheRequestToAnAgentWithItsExactUserInformation)
{
    ASSERT_TRUE(harness->loaded());
    CanvasViewModel& model = harness->model();
    CanvasScrollView& view = harness->scrollView();
    std::vector<UserInfo> posted;
    auto token = model.notificationCenter().addObserver(CanvasNotifications::actionInputAnyTaskRequest, nullptr,
        [&](const Notification& note) { posted.push_back(note.userInfo); });
    const Uuid id = model.addCardData(CardData::create(CardKind::richText, "Notes", {}), std::nullopt, false, true);
    model.setSelectedCardIds({ id });
    model.showActionInput("draft a summary of this", { 0, 0 });
    ASSERT_TRUE(runMainLoopUntil([&] { return isShown(view.floatingViews().actionInput().panel()); }));
    ActionInputPanel& panel = *view.floatingViews().actionInput().panel();
    const auto& surface = view.floatingViews().actionInput().overlay().panel();
    ASSERT_TRUE(surface);
    const Rect card = viewRectOfCard(view, id);
    EXPECT_NEAR(surface->frame.midX(), std::clamp(card.midX(), 18 + surface->frame.width() / 2, 1400 - 18 - surface->frame.width() / 2), 1)
        << "centred on the selection";
    EXPECT_TRUE(std::abs(surface->frame.minY() - (card.maxY() + 12)) < 1 || std::abs(surface->frame.maxY() - (card.minY() - 12)) < 1);
    EXPECT_NEAR(boundsInCanvas(panel).minX(), surface->frame.minX(), 1);
    ASSERT_TRUE(runMainLoopUntil([&] { return panel.editor().has_focus(); })) << "typing goes to the composer";
    ASSERT_TRUE(waitForFrame(view));
    WidgetCapture::writePNG(view, canvasArtifact("overlays-composer.png"));

    const auto routing = model.actionInputDedicatedAgentRoutingRequest();
    EXPECT_TRUE(panel.handleKeyPress(GDK_KEY_Return));
    ASSERT_TRUE(runMainLoopUntil([&] { return !posted.empty(); }));
    ASSERT_EQ(posted.size(), 1u);
    const UserInfo& info = posted[0];
    EXPECT_EQ(*info.get<std::string>("text"), "draft a summary of this");
    EXPECT_EQ(*info.get<std::string>("original_text"), "draft a summary of this");
    ASSERT_TRUE(info.get<StringList>("local_actions"));
    EXPECT_TRUE(info.get<StringList>("local_actions")->empty());
    EXPECT_EQ(*info.get<StringList>("selection_ids"), StringList { id.uppercaseString() });
    EXPECT_EQ(*info.get<std::string>("source"), "selection");
    EXPECT_FALSE(info.contains("point"));
    EXPECT_FALSE(info.contains("dedicated_agent_chat_id") && info.contains("dedicated_agent_create_handle"));
    EXPECT_EQ(info.size(), 5u + (routing ? 1u : 0u));
    ASSERT_TRUE(runMainLoopUntil([&] { return view.floatingViews().actionInput().panel() == nullptr; })) << "the composer closes";
    EXPECT_FALSE(model.isActionInputVisible.get());
}

TEST_F(OverlaysDisplay, TaskBubblesAreRegularHoveredAndDockedAndTheirButtonsWork)
{
    ASSERT_TRUE(harness->loaded());
    DelegatedActionTaskStatusView::setStill(true);
    CanvasViewModel& model = harness->model();
    CanvasScrollView& view = harness->scrollView();
    auto& host = view.floatingViews().taskBubbles();
    const Uuid id = model.addCardData(CardData::create(CardKind::richText, "Notes", {}), std::nullopt, false, true);
    const Uuid chat = Uuid::random();
    model.beginDelegatedActionTask(chat, "tidy the notes", { id }, std::nullopt, "green");
    const auto stack = [&]() -> DelegatedActionTaskBubbleStack* {
        const auto& groups = host.bubbles().groups();
        auto* shown = groups.empty() ? nullptr : host.view(groups.begin()->second.viewId);
        return isShown(shown) ? shown : nullptr;
    };
    ASSERT_TRUE(runMainLoopUntil([&] { return stack() != nullptr; }));
    ASSERT_EQ(stack()->statusViews().size(), 1u);
    DelegatedActionTaskStatusView& bubble = *stack()->statusViews().front();
    const auto& record = host.bubbles().groups().begin()->second;
    EXPECT_EQ(record.mode, OverlayDisplayMode {});
    const Rect card = viewRectOfCard(view, id);
    EXPECT_NEAR(boundsInCanvas(*stack()).minX(), std::min(card.maxX() + 12, 1400 - 18 - record.frame.width()), 1);
    EXPECT_TRUE(picks(bubble, Point { record.frame.minX() + 56, record.frame.minY() + 25 }));
    ASSERT_TRUE(waitForFrame(view));
    WidgetCapture::writePNG(view, canvasArtifact("overlays-bubble-regular.png"));

    bubble.setHovered(true);
    ASSERT_TRUE(waitForFrame(view));
    WidgetCapture::writePNG(view, canvasArtifact("overlays-bubble-hovered.png"));
    bubble.setHovered(false);

    // Scrolled far to the right of the card: a bar at the left edge that opens the chat.
    const Point cardOrigin = model.card(id)->position;
    view.scrollModel().scrollTo(Point { cardOrigin.x + 4000, cardOrigin.y - 100 });
    ASSERT_TRUE(runMainLoopUntil([&] { return stack() && host.bubbles().groups().begin()->second.mode.compactEdge == OverlayCompactEdge::leading; }));
    EXPECT_NEAR(host.bubbles().groups().begin()->second.frame.minX(), 18, 0.5);
    ASSERT_TRUE(waitForFrame(view));
    WidgetCapture::writePNG(view, canvasArtifact("overlays-bubble-docked.png"));
    DelegatedActionTaskStatusView& bar = *stack()->statusViews().front();
    EXPECT_EQ(&bar, &bubble) << "the task keeps its view";
    bar.clickAt(5, 5);
    EXPECT_EQ(model.delegatedActionTaskVisualStates.get().size(), 1u) << "opening the chat leaves the bubble";

    view.scrollModel().scrollTo(Point { cardOrigin.x - 200, cardOrigin.y - 200 });
    ASSERT_TRUE(runMainLoopUntil([&] { return stack() && !host.bubbles().groups().begin()->second.mode.compactEdge; }));
    DelegatedActionTaskStatusView& back = *stack()->statusViews().front();
    back.setHovered(true);
    back.clickAt(8 + 96 - 10, 8 + 17);
    EXPECT_TRUE(model.delegatedActionTaskVisualStates.get().empty()) << "the right button dismisses the task";
    ASSERT_TRUE(runMainLoopUntil([&] { return host.bubbles().groups().empty() && stack() == nullptr; }));
}

} // namespace
} // namespace tolvin::desktop::testing
