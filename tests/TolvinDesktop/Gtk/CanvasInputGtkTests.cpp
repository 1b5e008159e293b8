// The canvas's input on a display, driven by real X input from xdotool: a drag moves a
// card (drag.png shows the result), and with the keyboard in a text field or a web view
// Ctrl+A and Ctrl+Z reach that widget and leave the board alone.
#include "CanvasGtkSupport.hpp"

#include "WebKitPageView.hpp"
#include "WebKitPageViewFactory.hpp"
#include "support/TestFolder.hpp"
#include "support/desktop/CanvasHarnessWindow.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace tolvin::desktop::testing {
namespace {

// std::system blocks until xdotool exits, so the main loop handles the typed or dragged input only
// afterwards, and callers follow up with runMainLoopUntil or settle. The arguments pass through
// the shell, which strips the quotes around window names.
bool xdotool(const std::string& arguments) { return std::system(("xdotool " + arguments).c_str()) == 0; }

// Runs the main loop for a fixed time, for checks with no state to wait for. The timer writes to a
// local of this call, so keep the delay well below the minute runMainLoopUntil allows.
bool settle(int milliseconds = 300)
{
    bool done = false;
    Glib::signal_timeout().connect_once([&done] { done = true; }, milliseconds);
    return runMainLoopUntil([&] { return done; });
}

// Cuts to whole pixels, so 12.9 becomes 12 and each end of a drag can lose almost a pixel.
std::string xy(Point p) { return std::to_string(int(p.x)) + " " + std::to_string(int(p.y)); }

// The harness is a pointer because the board must be copied before a window can open it. Being
// declared last, it is also destroyed before the folder.
class CanvasInputDisplay : public ::testing::Test {
protected:
    CanvasInputDisplay()
    {
        copyTwelveCardBoard(board);
        harness = std::make_unique<CanvasHarnessWindow>(board);
    }

    // Call this after setting the title or rearranging the window: its main-loop runs let those
    // changes take effect before xdotool searches by name or coordinates are computed.
    bool laidOut()
    {
        return harness->loaded() && runMainLoopUntil([&] { return harness->scrollView().scrollModel().viewport().hasVisibleArea(); })
            && waitForFrame(harness->scrollView()) && settle();
    }

    // A point of the canvas in the window's coordinates.
    Point inWindow(Point document)
    {
        CanvasScrollView& view = harness->scrollView();
        const Point inView = view.scrollModel().viewport().viewPoint(document);
        graphene_point_t from = GRAPHENE_POINT_INIT(float(inView.x), float(inView.y));
        graphene_point_t to;
        // Adds the canvas's offset inside the window, since xdotool is given window coordinates.
        EXPECT_TRUE(gtk_widget_compute_point(GTK_WIDGET(view.gobj()), GTK_WIDGET(harness->window().gobj()), &from, &to));
        return { to.x, to.y };
    }

    tolvin::testing::TestFolder folder;
    std::filesystem::path board = folder.path() / "board";
    std::unique_ptr<CanvasHarnessWindow> harness;
};

TEST_F(CanvasInputDisplay, AnXdotoolDragMovesACardAsOneUndoableStep)
{
    harness->window().set_title("canvas-input-drag");
    ASSERT_TRUE(laidOut());
    CanvasViewModel& model = harness->model();
    const CanvasCard& first = *model.visibleCards().front();
    // Id and position are copied now, as the drag changes the card's position.
    const Uuid id = first.id;
    const Point start = first.position;
    const Point grab { start.x + 40, start.y + 40 };
    // A drop point on empty canvas, well away from every other card's edge bands, so that
    // the drop is a plain move.
    const Rect visible = harness->scrollView().scrollModel().documentVisibleRect().insetBy(100, 100);
    std::optional<Point> target;
    // Tries points 40 apart, row by row, and stops at the first clear one. Another card spanning x
    // 300 to 500 rules out 180 to 620 at its height; the dragged card's own frame does not count.
    for (double y = visible.minY(); !target && y < visible.maxY(); y += 40) {
        for (double x = visible.minX(); !target && x < visible.maxX(); x += 40) {
            bool clear = true;
            for (const auto& card : model.visibleCards())
                if (const auto frame = harness->document().frameForCard(card->id); card->id != id && frame && frame->insetBy(-120, -120).contains({ x, y }))
                    clear = false;
            if (clear)
                target = Point { x, y };
        }
    }
    ASSERT_TRUE(target);
    // Measured from the grab point, not the card's corner: a card at (100, 100) grabbed at (140,
    // 140) and dropped at (400, 300) moves by (260, 160) to (360, 260).
    const Point delta { target->x - grab.x, target->y - grab.y };
    const Point from = inWindow(grab);
    const Point to = inWindow(*target);
    // In an xdotool chain, %1 is the first window the search found.
    const std::string move = " mousemove --window %1 ";
    // The press is followed by a small step, the halfway point and the end, so the canvas receives
    // a drag in several motions instead of one jump.
    ASSERT_TRUE(xdotool("search --sync --name 'canvas-input-drag' windowfocus --sync" + move + xy(from) + " mousedown 1" + move
        + xy({ from.x + 10, from.y + 5 }) + move + xy({ (from.x + to.x) / 2, (from.y + to.y) / 2 }) + move + xy(to) + " mouseup 1"));
    // A changed position alone could be seen in mid-drag, so the wait also requires the drag to be
    // over.
    ASSERT_TRUE(runMainLoopUntil([&] { return model.card(id) && model.card(id)->position != start && !model.isDragging(); }));

    // The move is what the pointer travelled, in canvas points.
    const Point moved = model.card(id)->position;
    // The tolerance covers the fractions xy cuts from both ends.
    EXPECT_NEAR(moved.x - start.x, delta.x, 2);
    EXPECT_NEAR(moved.y - start.y, delta.y, 2);
    ASSERT_FALSE(model.history().undoStack().empty());
    EXPECT_EQ(model.history().undoStack().back().label, "Drag Cards");
    ASSERT_TRUE(waitForFrame(harness->scrollView()));
    WidgetCapture::writePNG(harness->scrollView(), canvasArtifact("drag.png"));
}

TEST_F(CanvasInputDisplay, CtrlAAndCtrlZReachTheFocusedTextFieldOrWebViewNotTheBoard)
{
    // The canvas beside a text field and a web view.
    Gtk::Box row(Gtk::Orientation::HORIZONTAL, 0);
    Gtk::Text text;
    text.set_size_request(200, -1);
    const auto page = WebKitPageViewFactory::shared().makePageView({ .kind = PageViewKind::htmlCompile });
    GtkWidget* web = dynamic_cast<WebKitPageView&>(*page).widget();
    gtk_widget_set_size_request(web, 200, 200);
    // This reference keeps the web widget alive while it has no parent; it is released at the end
    // of the test.
    g_object_ref(web);
    if (gtk_widget_get_parent(web))
        gtk_widget_unparent(web);
    // A GTK widget has one parent at a time, so the pane must leave the window before it joins the
    // row.
    harness->window().unset_child();
    harness->pane().set_hexpand(true);
    row.append(harness->pane());
    row.append(text);
    gtk_box_append(row.gobj(), web);
    harness->window().set_child(row);
    harness->window().set_title("canvas-input-focus");
    ASSERT_TRUE(laidOut());

    CanvasViewModel& model = harness->model();
    CanvasScrollView& canvas = harness->scrollView();
    const Uuid first = model.visibleCards().front()->id;
    model.setSelectedCardIds({ first });
    // Leaves one undoable step on the board and nothing selected, so a stray Ctrl+Z or Ctrl+A
    // would show up in the checks below.
    model.moveSelectedCards(Size { 5, 0 });
    model.deselectAll();
    const size_t undoSteps = model.history().undoStack().size();
    const auto keys = [](const std::string& sequence) {
        return xdotool("search --sync --name 'canvas-input-focus' windowfocus --sync key --clearmodifiers " + sequence);
    };

    // The text field selects and undoes its own text.
    text.grab_focus();
    ASSERT_TRUE(keys("h i"));
    ASSERT_TRUE(runMainLoopUntil([&] { return text.get_text() == "hi"; }));
    ASSERT_TRUE(keys("ctrl+a"));
    // Also gives a shortcut that wrongly reached the board time to act before the board is
    // checked.
    ASSERT_TRUE(settle());
    int selectionStart = 0, selectionEnd = 0;
    EXPECT_TRUE(text.get_selection_bounds(selectionStart, selectionEnd));
    EXPECT_EQ(selectionEnd - selectionStart, 2);
    ASSERT_TRUE(keys("ctrl+z"));
    ASSERT_TRUE(runMainLoopUntil([&] { return text.get_text().empty(); }));
    EXPECT_TRUE(model.selectedCardIds().empty());
    EXPECT_EQ(model.history().undoStack().size(), undoSteps);

    // The web view gets the keys; the board does not.
    int webKeys = 0;
    auto counter = Gtk::EventControllerKey::create();
    // The capture phase sees keys before the web view's own handling, and returning false lets
    // them travel on.
    counter->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    counter->signal_key_pressed().connect([&](guint, guint, Gdk::ModifierType) { ++webKeys; return false; }, false);
    // The widget takes over the reference it is given, so an extra one is added for it and the
    // counter keeps its own.
    gtk_widget_add_controller(web, GTK_EVENT_CONTROLLER(g_object_ref(counter->gobj())));
    gtk_widget_grab_focus(web);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(canvas.input().focus().isInsideWebContent);
    ASSERT_TRUE(keys("ctrl+a ctrl+z"));
    ASSERT_TRUE(runMainLoopUntil([&] { return webKeys >= 2; }));
    EXPECT_TRUE(model.selectedCardIds().empty());
    EXPECT_EQ(model.history().undoStack().size(), undoSteps);

    // With the keyboard on the canvas, both are the board's.
    canvas.grab_focus();
    ASSERT_TRUE(keys("ctrl+a"));
    ASSERT_TRUE(runMainLoopUntil([&] { return model.selectedCardIds().size() == model.visibleCards().size(); }));
    ASSERT_TRUE(keys("ctrl+z"));
    // The step prepared above is now undone, which shows that the board does answer these keys
    // when it has the focus.
    ASSERT_TRUE(runMainLoopUntil([&] { return model.history().undoStack().size() == undoSteps - 1; }));

    // The handler refers to a local counter, so it is removed before the test returns. The pane
    // then goes back to the harness window, as the row is a local too.
    gtk_widget_remove_controller(web, GTK_EVENT_CONTROLLER(counter->gobj()));
    gtk_box_remove(row.gobj(), web);
    g_object_unref(web);
    harness->window().unset_child();
    row.remove(harness->pane());
    harness->window().set_child(harness->pane());
}

} // namespace
} // namespace tolvin::desktop::testing
