// The canvas screen's layers on a display: which layer a click at a point reaches as the
// pop-overs, focus mode, the search panel, drawing mode and the chat input-mode menu come
// and go, and the Escape monitor on the window while the pane is mapped.
#include "CanvasGtkSupport.hpp"

#include "Model/Kit/CanvasNotifications.hpp"
#include "Model/ViewModels/CanvasScreen/CanvasShareStatus.hpp"
#include "Model/ViewModels/OpenQuickly/OpenQuicklyViewModel.hpp"
#include "support/TestFolder.hpp"
#include "support/desktop/CanvasHarnessWindow.hpp"
#include "support/desktop/ScriptedModalRunner.hpp"

#include "Platform/MainExecutor.hpp"
#include "Platform/SerialExecutor.hpp"

#include <gtest/gtest.h>

namespace tolvin::desktop::testing {
namespace {

class CanvasScreenLayersDisplay : public ::testing::Test {
protected:
    CanvasScreenLayersDisplay() { copyTwelveCardBoard(folder.path() / "board"); }

    CanvasScreenServices services()
    {
        return { .openQuickly = search, .modalRunner = &modal, .scheduler = &scheduler };
    }

    // The layer that takes a click at a point of the pane: the named layer it lands in,
    // "canvas" inside the scroll view, or the widget's own name.
    static std::string layerAt(CanvasWorkspacePane& pane, double x, double y)
    {
        for (Gtk::Widget* widget = pane.pick(x, y); widget; widget = widget->get_parent()) {
            if (widget == &pane.scrollView())
                return "canvas";
            const std::string name = widget->get_name();
            if (name == "open-quickly-dimmer" || name == "menu-dismiss-layer" || name == "chat-input-mode-dismiss-layer"
                || name == "feedback-drawing-overlay" || name == "quick-add-menu")
                return name;
            if (widget == &pane)
                break;
        }
        return "nothing";
    }

    // The pane's Escape monitors on the window (capture-phase key controllers).
    static std::vector<GtkEventController*> escapeMonitors(Gtk::Widget& widget)
    {
        std::vector<GtkEventController*> found;
        GListModel* controllers = gtk_widget_observe_controllers(widget.gobj());
        for (guint index = 0; index < g_list_model_get_n_items(controllers); ++index) {
            auto* controller = GTK_EVENT_CONTROLLER(g_list_model_get_item(controllers, index));
            const char* name = gtk_event_controller_get_name(controller);
            if (GTK_IS_EVENT_CONTROLLER_KEY(controller) && gtk_event_controller_get_propagation_phase(controller) == GTK_PHASE_CAPTURE && name
                && std::string_view(name) == "canvas-escape-monitor")
                found.push_back(controller);
            g_object_unref(controller);
        }
        g_object_unref(controllers);
        return found;
    }
    static bool pressKey(GtkEventController* controller, guint keyval)
    {
        gboolean handled = false;
        g_signal_emit_by_name(controller, "key-pressed", keyval, 0u, GdkModifierType(0), &handled);
        return handled;
    }

    tolvin::testing::TestFolder folder;
    SerialExecutor worker;
    TaskScheduler scheduler { MainExecutor::instance(), worker };
    std::shared_ptr<OpenQuicklyViewModel> search = std::make_shared<OpenQuicklyViewModel>(scheduler);
    ScriptedModalRunner modal;
};

TEST_F(CanvasScreenLayersDisplay, ClicksReachTheLayerTheZOrderSays)
{
    CanvasHarnessWindow harness(folder.path() / "board", 1200, 800, {}, services());
    ASSERT_TRUE(harness.loaded());
    CanvasWorkspacePane& pane = harness.pane();
    CanvasScreenModel* screen = pane.screen();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(pane.chrome());
    Gtk::Widget& quickAdd = pane.chrome()->quickAddMenu();
    ASSERT_EQ(quickAdd.get_parent(), &pane.quickAddSlot());
    ASSERT_TRUE(runMainLoopUntil([&] { return !harness.bindings().canvasFrameInWindow.get().isNull() && quickAdd.get_width() > 0; }));
    graphene_rect_t bounds;
    ASSERT_TRUE(gtk_widget_compute_bounds(GTK_WIDGET(quickAdd.gobj()), GTK_WIDGET(pane.gobj()), &bounds));
    EXPECT_FLOAT_EQ(bounds.origin.x, 16);
    EXPECT_FLOAT_EQ(bounds.origin.y + bounds.size.height, float(pane.get_height() - 16)) << "bottom left, 16 in";
    const double buttonX = bounds.origin.x + bounds.size.width / 2;
    const double buttonY = bounds.origin.y + bounds.size.height / 2;
    const double midX = pane.get_width() / 2.0;
    const double midY = pane.get_height() / 2.0;
    // The layers follow the state when the loop is idle: each check waits for its answer.
    const auto layerBecomes = [&](double x, double y, const std::string& layer) {
        runMainLoopUntil([&] { return layerAt(pane, x, y) == layer; });
        return layerAt(pane, x, y);
    };

    EXPECT_EQ(layerBecomes(midX, midY, "canvas"), "canvas");
    EXPECT_EQ(layerBecomes(buttonX, buttonY, "quick-add-menu"), "quick-add-menu");
    EXPECT_EQ(layerBecomes(bounds.origin.x + bounds.size.width + 40, buttonY, "canvas"), "canvas") << "the slot is only as wide as its content";

    screen->isZoomPickerExpanded = true;
    EXPECT_EQ(layerBecomes(midX, midY, "menu-dismiss-layer"), "menu-dismiss-layer");
    EXPECT_EQ(layerBecomes(buttonX, buttonY, "quick-add-menu"), "quick-add-menu") << "the bottom row lies above";

    harness.model().isFocusMode = true;
    EXPECT_EQ(layerBecomes(midX, midY, "canvas"), "canvas") << "no dismiss layer in focus mode";
    EXPECT_EQ(layerBecomes(buttonX, buttonY, "canvas"), "canvas") << "no bottom row in focus mode";
    harness.model().isFocusMode = false;
    screen->closePickers();

    search->show();
    // Below the search panel, between the two halves of the bottom row.
    const double belowPanelY = pane.get_height() - 60.0;
    EXPECT_EQ(layerBecomes(midX, belowPanelY, "open-quickly-dimmer"), "open-quickly-dimmer");
    EXPECT_EQ(layerBecomes(buttonX, buttonY, "quick-add-menu"), "quick-add-menu") << "the row stays usable over the dimmer";

    harness.bindings().isFeedbackDrawingMode = true;
    EXPECT_EQ(layerBecomes(buttonX, buttonY, "feedback-drawing-overlay"), "feedback-drawing-overlay") << "drawing takes the row's clicks";
    EXPECT_EQ(layerBecomes(20, 50, "feedback-drawing-overlay"), "feedback-drawing-overlay") << "the badge takes none";
    // The dimmer, the row and the badge over the board.
    WidgetCapture::writePNG(pane, canvasArtifact("canvas-screen-layers.png"));

    harness.bindings().isChatInputModeMenuOpen = true;
    EXPECT_EQ(layerBecomes(midX, midY, "chat-input-mode-dismiss-layer"), "chat-input-mode-dismiss-layer");

    // Escape goes to drawing mode, then the menu, before the focused widget sees it.
    const auto monitors = escapeMonitors(harness.window());
    ASSERT_EQ(monitors.size(), 1u);
    EXPECT_FALSE(pressKey(monitors[0], GDK_KEY_a));
    EXPECT_TRUE(pressKey(monitors[0], GDK_KEY_Escape));
    EXPECT_FALSE(harness.bindings().isFeedbackDrawingMode.get());
    EXPECT_TRUE(harness.bindings().isChatInputModeMenuOpen.get());
    EXPECT_TRUE(pressKey(monitors[0], GDK_KEY_Escape));
    EXPECT_FALSE(harness.bindings().isChatInputModeMenuOpen.get());
    EXPECT_FALSE(pressKey(monitors[0], GDK_KEY_Escape)) << "the rest of the application gets it";
    EXPECT_EQ(layerBecomes(midX, belowPanelY, "open-quickly-dimmer"), "open-quickly-dimmer");
    search->hide();
    EXPECT_EQ(layerBecomes(midX, midY, "canvas"), "canvas");

    harness.window().set_visible(false);
    EXPECT_TRUE(runMainLoopUntil([&] { return escapeMonitors(harness.window()).empty(); })) << "removed on unmap";
    EXPECT_FALSE(screen->isShown());
}

// The bottom row's chips follow the board: the action button with a selection, drawn
// active while the action input is open; the share chip with one selected card whose
// published link the share status knows.
TEST_F(CanvasScreenLayersDisplay, TheChipsFollowTheSelectionTheInputAndThePublishedLinks)
{
    CanvasHarnessWindow harness(folder.path() / "board", 1200, 800, {}, services());
    ASSERT_TRUE(harness.loaded());
    CanvasScreenChrome& chrome = *harness.pane().chrome();
    CanvasViewModel& model = harness.model();
    CanvasShareStatus links(model, nullptr, scheduler, {});
    links.onChange = [&] { chrome.sync(); };
    chrome.setShareStatus(&links);
    links.appear();
    ASSERT_GE(model.cards().size(), 2u);
    const Uuid first = model.cards()[0]->id;
    const Uuid second = model.cards()[1]->id;

    model.setSelectedCardIds({ first });
    ASSERT_TRUE(runMainLoopUntil([&] { return chrome.actionButton().get_visible(); })) << "the action button shows with a selection";
    EXPECT_FALSE(chrome.actionButton().isActive());
    EXPECT_FALSE(chrome.shareStatusIndicator().get_visible());
    model.showActionInput("", Point {});
    EXPECT_TRUE(runMainLoopUntil([&] { return chrome.actionButton().isActive(); })) << "active while the action input is open";
    model.hideActionInput();
    EXPECT_TRUE(runMainLoopUntil([&] { return !chrome.actionButton().isActive(); }));

    model.notificationCenter().post(CanvasNotifications::publicShareStateChanged, nullptr,
        { { CanvasNotifications::Key::rootCardId, first.uppercaseString() }, { CanvasNotifications::Key::isPublished, true },
            { CanvasNotifications::Key::publishedURL, std::string("https://share.example/b/1") } });
    EXPECT_TRUE(runMainLoopUntil([&] { return chrome.shareStatusIndicator().get_visible(); })) << "the share chip shows a published card";
    model.setSelectedCardIds({ first, second });
    EXPECT_TRUE(runMainLoopUntil([&] { return !chrome.shareStatusIndicator().get_visible(); })) << "only for one selected card";
    model.setSelectedCardIds({});
    EXPECT_TRUE(runMainLoopUntil([&] { return !chrome.actionButton().get_visible(); })) << "no action button without a selection";
    chrome.setShareStatus(nullptr);
    links.disappear();
}

// The screen's controls sit in their slots and follow the screen model: one pop-over open
// at a time, the zoom text following the canvas, the search panel shown with its model.
TEST_F(CanvasScreenLayersDisplay, TheControlsFollowTheScreenModel)
{
    CanvasHarnessWindow harness(folder.path() / "board", 1200, 800, {}, services());
    ASSERT_TRUE(harness.loaded());
    CanvasWorkspacePane& pane = harness.pane();
    CanvasScreenModel& screen = *pane.screen();
    CanvasScreenChrome& chrome = *pane.chrome();
    std::vector<Gtk::Widget*> trailing;
    for (Gtk::Widget* child = pane.trailingToolbarSlot().get_first_child(); child; child = child->get_next_sibling())
        trailing.push_back(child);
    EXPECT_EQ(trailing,
        (std::vector<Gtk::Widget*> { &chrome.actionButton(), &chrome.agentGuideIndicator(), &chrome.shareStatusIndicator(),
            &chrome.backgroundStylePicker(), &chrome.zoomPicker() }));
    // Without a selection, a guide or a published link none of the chips shows.
    EXPECT_FALSE(chrome.actionButton().get_visible());
    EXPECT_FALSE(chrome.agentGuideIndicator().get_visible());
    EXPECT_FALSE(chrome.shareStatusIndicator().get_visible());
    EXPECT_EQ(chrome.openQuicklyView().get_parent(), &pane.openQuicklyPanelSlot());

    screen.isZoomPickerExpanded = true;
    ASSERT_TRUE(runMainLoopUntil([&] { return chrome.zoomPicker().isExpanded(); }));
    screen.isQuickAddMenuExpanded = true;
    ASSERT_TRUE(runMainLoopUntil([&] { return chrome.quickAddMenu().isExpanded() && !chrome.zoomPicker().isExpanded(); }));
    // A picker the user opens tells the screen, which closes the others.
    chrome.backgroundStylePicker().onExpandedChange(true);
    EXPECT_TRUE(screen.isBackgroundStylePickerExpanded.get());
    ASSERT_TRUE(runMainLoopUntil([&] { return !chrome.quickAddMenu().isExpanded(); }));
    screen.closePickers();

    screen.zoomToActualSize();
    ASSERT_TRUE(runMainLoopUntil([&] { return chrome.zoomPicker().zoomText() == "100%"; }));
    screen.zoomIn();
    ASSERT_TRUE(runMainLoopUntil([&] { return chrome.zoomPicker().zoomText() == "125%"; }));

    search->show();
    ASSERT_TRUE(runMainLoopUntil([&] { return chrome.openQuicklyView().get_mapped(); }));
    search->hide();
    ASSERT_TRUE(runMainLoopUntil([&] { return !chrome.openQuicklyView().get_mapped(); }));
}

} // namespace
} // namespace tolvin::desktop::testing
