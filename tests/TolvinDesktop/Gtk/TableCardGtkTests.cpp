// The table card on a display, driven by real X input from xdotool: two clicks and typing
// edit a cell of a card on the canvas and the board file keeps it, a column edge dragged
// far left and far right stores 90 and 1200, row B dragged past C lands after it; the
// live card against the table painter, and pictures of the card in natural and manual
// size with selection tints and the insert indicator; the toolbar's controls.
#include "ToolbarKitGtkSupport.hpp"

#include "Render/Painters/TableCardPainter.hpp"
#include "UI/Views/Canvas/CardWrapper.hpp"
#include "UI/Views/Cards/TableCardToolbarView.hpp"
#include "UI/Views/Cards/TableCardView.hpp"
#include "UI/Views/Components/CardToolbarButton.hpp"
#include "support/TestFolder.hpp"
#include "support/desktop/CanvasHarnessWindow.hpp"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace tolvin::desktop::testing {
namespace {

// The call blocks until xdotool exits, so the test's main loop handles the resulting X events only
// afterwards, in a later wait. The timeout ends a `--sync` search whose window never appears, and
// any non-zero exit status gives false.
bool xdotool(const std::string& arguments) { return std::system(("timeout 60 xdotool " + arguments).c_str()) == 0; }

// Coordinates are rounded to whole pixels, as xdotool takes them: (10.6, 20.4) becomes "11 20".
std::string xy(Point p) { return std::to_string(int(std::lround(p.x))) + " " + std::to_string(int(std::lround(p.y))); }

// A point of `widget` in `window`'s coordinates.
Point inWindow(Gtk::Widget& widget, Gtk::Window& window, Point point)
{
    graphene_point_t from = GRAPHENE_POINT_INIT(float(point.x), float(point.y));
    graphene_point_t to;
    EXPECT_TRUE(gtk_widget_compute_point(widget.gobj(), GTK_WIDGET(window.gobj()), &from, &to));
    return { to.x, to.y };
}

// A press at `from`, moves in steps to `to`, and the release, in the window titled
// `title`. xdotool runs beside the main loop, so the view sees the steps one by one, as
// it does under a hand.
bool dragWithXdotool(const std::string& title, Point from, Point to)
{
    // `%1` stands for the first window found by the `search` that opens the command, so each move
    // is relative to that window and not to the screen.
    const std::string move = " mousemove --window %1 ";
    std::string steps;
    constexpr int count = 12;
    // Counting from 1 to `count` leaves out the start, already covered by the press, and lands the
    // last move exactly on `to`. From x 100 to x 220 the moves go to 110, 120 and so on up to 220.
    for (int step = 1; step <= count; ++step)
        steps += move + xy({ from.x + (to.x - from.x) * step / count, from.y + (to.y - from.y) * step / count }) + " sleep 0.04";
    // The process id in the name keeps test processes that run side by side from seeing each
    // other's marker.
    const std::filesystem::path done = std::filesystem::temp_directory_path() / ("table-card-drag-" + std::to_string(getpid()));
    // A marker left from an earlier drag would end the wait below at once, before this drag has
    // run.
    std::filesystem::remove(done);
    // The trailing `&` lets the shell return at once while the drag goes on. The marker is touched
    // after xdotool ends, whatever its exit status, so a true result means the drag is over and
    // callers still check what it did. The title sits in single quotes and must not contain one.
    const std::string command = "(timeout 60 xdotool search --sync --name '" + title + "' windowfocus --sync" + move + xy(from)
        + " mousedown 1 sleep 0.05" + move + xy({ from.x + 3, from.y + 3 }) + steps + " sleep 0.05 mouseup 1; touch '" + done.string() + "') &";
    // With the command in the background, this status only tells whether the shell could start it.
    if (std::system(command.c_str()) != 0)
        return false;
    // The main context runs while this waits, which is what lets the view handle the press and the
    // moves between the sleeps.
    const bool finished = tolvin::testing::eventuallyOnMainContext([&] { return std::filesystem::exists(done); });
    std::filesystem::remove(done);
    return finished;
}

// The rows may be ragged: nothing here pads or cuts them to the number of titles, and the
// normalising test depends on that.
CardData tableCard(std::vector<std::string> titles, std::vector<std::vector<std::string>> rows)
{
    CardData card = CardData::create(CardKind::table, "Stock");
    card.setTableColumns(std::move(titles));
    card.setTableRows(std::move(rows));
    return card;
}

// A table card view over a card and a selection of its own.
struct LocalTable {
    // `view` is built from `inputs()`, which reads `card` and `selection`, so both must exist by
    // then.
    explicit LocalTable(CardData initial, bool isEditable = true, std::optional<Size> frame = std::nullopt)
        : card(std::make_shared<CardData>(std::move(initial)))
        , selection(std::make_shared<TableSelection>())
        , view(inputs(isEditable, frame))
    {
    }
    // The accessors hold their own shared pointers, so they stay valid apart from this struct and
    // reach the same card and selection on every call. A test can therefore call this again with
    // another `isEditable` and pass the result to `update()`.
    TableCardView::Inputs inputs(bool isEditable, std::optional<Size> frame) const
    {
        return { { [card = card] { return *card; }, [card = card](const CardData& value) { *card = value; } },
            { [selection = selection] { return *selection; }, [selection = selection](const TableSelection& value) { *selection = value; } },
            isEditable, frame };
    }
    // Members are initialised in the order they are declared, so `card` and `selection` must stay
    // above `view`.
    std::shared_ptr<CardData> card;
    std::shared_ptr<TableSelection> selection;
    TableCardView view;
};

// A file that cannot be opened gives an empty string, so a caller that polls for some text simply
// tries again.
std::string readFile(const std::filesystem::path& path)
{
    std::ifstream stream(path);
    std::stringstream contents;
    contents << stream.rdbuf();
    return contents.str();
}

TEST(TableCardDisplay, ClickClickTypeAndReturnWritesTheCellIntoTheCardAndTheBoardFile)
{
    tolvin::testing::TestFolder folder;
    const std::filesystem::path board = folder.path() / "board";
    copyTwelveCardBoard(board);
    CanvasHarnessWindow harness(board, 1400, 900);
    harness.window().set_title("table-card-edit");
    ASSERT_TRUE(harness.loaded());
    CanvasViewModel& model = harness.model();
    const Uuid id = model.addTableCard({ "Item", "Count" }, { { "pens", "" }, { "ink", "2" } }, false, std::nullopt, false, true);
    model.enterEditMode(id);
    CanvasScrollView& canvas = harness.scrollView();
    // The editor view, its mapping and its table body may each come at a different turn of the
    // loop, so all three are awaited before the body is cast and measured.
    ASSERT_TRUE(runMainLoopUntil([&] {
        CardWrapper* editor = canvas.floatingViews().editorView();
        return editor && editor->get_mapped() && dynamic_cast<TableCardView*>(editor->bodyWidget());
    }));
    ASSERT_TRUE(waitForFrame(canvas));
    auto& table = dynamic_cast<TableCardView&>(*canvas.floatingViews().editorView()->bodyWidget());
    // Row 0, column 1 is the empty count beside "pens", the same cell that `tableRows()[0][1]`
    // reads below.
    const Rect cell = table.cellRect(0, 1);
    const Point target = inWindow(table, harness.window(), { cell.midX(), cell.midY() });

    // The first click selects the cell, the second opens its editor.
    const std::string click = "search --sync --name 'table-card-edit' windowfocus --sync mousemove --window %1 " + xy(target) + " click 1";
    ASSERT_TRUE(xdotool(click));
    // The click is handled while this loop runs. Waiting for the selection before clicking again
    // makes the second click land on a cell that is already selected.
    ASSERT_TRUE(runMainLoopUntil([&] { return table.model().selection() == TableSelection { TableSelection::Cell { 0, 1 } }; }));
    ASSERT_TRUE(xdotool(click));
    // Typed keys go to the focused widget, so the editor must exist and hold the focus before any
    // are sent.
    ASSERT_TRUE(runMainLoopUntil([&] { return table.cellEditor() && table.cellEditor()->has_focus(); }));
    ASSERT_TRUE(typeKeys("table-card-edit", "1 2 Return"));
    ASSERT_TRUE(runMainLoopUntil([&] { return !table.model().state().editingCell; }));
    ASSERT_TRUE(model.card(id));
    EXPECT_EQ(model.card(id)->card.tableRows()[0][1], "12");
    EXPECT_EQ(table.model().selection(), (TableSelection { TableSelection::Cell { 0, 1 } }));
    // The board file takes the edit with the next save.
    const std::filesystem::path file = board / ".tolvin" / "workspace.json";
    // The search includes the quotes, so a longer value such as "120" does not match. It polls
    // because the save comes some time after the edit.
    EXPECT_TRUE(runMainLoopUntil([&] { return readFile(file).find("\"12\"") != std::string::npos; }));
    WidgetCapture::writePNG(canvas, canvasArtifact("table-card-edited.png"));

    // In natural size the board takes the card's height from the snapshot, reported by
    // the editor after its allocation.
    CardData natural = model.card(id)->card;
    natural.setTableUsesManualSize(false);
    model.binding(id)->set(natural);
    // The heights are compared with a tolerance below one point, and the layout's height is
    // printed if they never meet.
    EXPECT_TRUE(runMainLoopUntil([&] {
        const CanvasCard* placed = model.card(id);
        return placed && std::abs(placed->actualHeight - table.layout().effectiveSize.height) < 1;
    })) << table.layout().effectiveSize.height;
}

TEST(TableCardDisplay, AColumnEdgeDraggedFarLeftStores90AndFarRightStores1200)
{
    LocalTable local(tableCard({ "Name", "Price" }, { { "Widget", "3.50" }, { "Gadget", "12.00" } }));
    // The far right lies inside the 1600-point screen: the pointer stops at its edge.
    WidgetWindow window(local.view, 1300, 600);
    window.window().set_title("table-card-column-drag");
    ASSERT_TRUE(window.waitUntilShown(local.view));
    // The point lies 2 inside the column's right edge and halfway down the header. With an offset
    // of 40 and a width of 200 it is 238 to the right of the grid's origin. It is worked out on
    // each call because the first drag moves the edge.
    const auto edgeOfFirstColumn = [&] {
        const TableLayoutSnapshot& layout = local.view.layout();
        const Point origin = local.view.gridOrigin();
        const Point edge { origin.x + layout.columnOffsets[0] + layout.columnWidths[0] - 2, origin.y + layout.scaledHeaderHeight / 2 };
        return inWindow(local.view, window.window(), edge);
    };
    const Point start = edgeOfFirstColumn();
    // The target is 5 from the window's left side, which asks for a width far below 90, so the
    // stored value shows the lower limit.
    ASSERT_TRUE(dragWithXdotool("table-card-column-drag", start, { 5, start.y }));
    // The width list is empty until a width is stored, so checking it first also makes the index
    // below valid.
    ASSERT_TRUE(runMainLoopUntil([&] { return !local.view.model().state().activeColumnResize && !local.card->tableColumnWidths().empty(); }));
    EXPECT_EQ(local.card->tableColumnWidths()[0], 90);
    EXPECT_EQ(local.view.model().state().selectedColumnEdge, 0);

    // The next drag starts from the edge's new place, so the layout has to catch up with the
    // stored 90 first.
    ASSERT_TRUE(window.waitForFrame());
    const Point again = edgeOfFirstColumn();
    // At a scale of one, 90 plus 1140 asks for 1230, just past the upper limit of 1200.
    ASSERT_TRUE(dragWithXdotool("table-card-column-drag", again, { again.x + 1140, again.y }));
    // The width still reads 90 until the second drag takes effect, so a different value marks the
    // new result.
    ASSERT_TRUE(runMainLoopUntil([&] { return !local.view.model().state().activeColumnResize && local.card->tableColumnWidths()[0] != 90; }));
    EXPECT_EQ(local.card->tableColumnWidths()[0], 1200);
    // Only the first column was dragged, yet the list holds a width for both columns.
    ASSERT_EQ(local.card->tableColumnWidths().size(), 2u);
}

TEST(TableCardDisplay, DraggingRowBPastCGivesACBDWithRow2Selected)
{
    LocalTable local(tableCard({ "Letter" }, { { "A" }, { "B" }, { "C" }, { "D" } }));
    WidgetWindow window(local.view, 800, 600);
    window.window().set_title("table-card-row-drag");
    ASSERT_TRUE(window.waitUntilShown(local.view));
    const TableLayoutSnapshot& layout = local.view.layout();
    const Point origin = local.view.gridOrigin();
    // The grab point is the middle of row B's header cell, B being row 1.
    const Point grab { origin.x + layout.scaledRowHeaderColumnWidth / 2, origin.y + layout.rowOffsets[1] + layout.rowHeights[1] / 2 };
    // Half of B and half of C bring the pointer from B's middle to C's middle, and 6 more carries
    // it across. With rows 30 high that is 15 + 15 + 6 = 36.
    const double past = layout.rowHeights[1] / 2 + layout.rowHeights[2] / 2 + 6;
    const Point from = inWindow(local.view, window.window(), grab);
    ASSERT_TRUE(dragWithXdotool("table-card-row-drag", from, { from.x, from.y + past }));
    // C starts at index 2, so finding it at index 1 shows that the move has reached the card.
    ASSERT_TRUE(runMainLoopUntil([&] { return local.card->tableRows()[1][0] == "C"; }));
    EXPECT_EQ(local.card->tableRows(), (std::vector<std::vector<std::string>> { { "A" }, { "C" }, { "B" }, { "D" } }));
    // The selection follows the moved row to its new index, 2, instead of staying at 1, where C
    // now is.
    EXPECT_EQ(*local.selection, (TableSelection { TableSelection::Row { 2 } }));
    EXPECT_FALSE(local.view.model().state().dragInsertRowIndex);
}

TEST(TableCardDisplay, ShowingARaggedCardWritesItBackNormalised)
{
    LocalTable local(tableCard({ "A", "B", "C" }, { { "1" }, { "1", "2", "3", "4" } }));
    WidgetWindow window(local.view);
    ASSERT_TRUE(window.waitUntilShown(local.view));
    // The first row starts with one cell, so a size of 3 shows that the view has written the card
    // back.
    ASSERT_TRUE(runMainLoopUntil([&] { return local.card->tableRows()[0].size() == 3; }));
    // The short row is filled with empty cells up to the three columns, and the long one loses its
    // fourth cell, "4".
    EXPECT_EQ(local.card->tableRows(), (std::vector<std::vector<std::string>> { { "1", "", "" }, { "1", "2", "3" } }));
}

TEST(TableCardDisplay, RightClickMenusFollowTheSurfaceUnderThePointer)
{
    LocalTable local(tableCard({ "A", "B" }, { { "1", "2" }, { "3", "4" } }));
    WidgetWindow window(local.view);
    ASSERT_TRUE(window.waitUntilShown(local.view));
    const TableLayoutSnapshot& layout = local.view.layout();
    const Point origin = local.view.gridOrigin();
    // An empty menu yields an empty string, so a missing menu fails the comparison instead of
    // calling `front()` on an empty list.
    const auto firstTitle = [&](Point point) {
        const auto items = local.view.menuItems(point);
        return items.empty() ? std::string() : items.front().title;
    };
    const double headerMiddle = origin.y + layout.scaledHeaderHeight / 2;
    const double firstRowMiddle = origin.y + layout.rowOffsets[0] + layout.rowHeights[0] / 2;
    const double secondColumnMiddle = origin.x + layout.columnOffsets[1] + layout.columnWidths[1] / 2;
    EXPECT_EQ(firstTitle({ origin.x + layout.scaledRowHeaderColumnWidth / 2, headerMiddle }), "Show Row Numbers");
    EXPECT_EQ(firstTitle({ secondColumnMiddle, headerMiddle }), "Insert Column Left");
    EXPECT_EQ(firstTitle({ origin.x + layout.scaledRowHeaderColumnWidth / 2, firstRowMiddle }), "Insert Row Above");
    // The grid menu on a cell acts on the selection: a selected cell adds "Clear Cell".
    local.view.model().selectCell({ 0, 1 });
    // The point lies in row 0, column 1, the cell just selected.
    const auto grid = local.view.menuItems({ secondColumnMiddle, firstRowMiddle });
    ASSERT_FALSE(grid.empty());
    EXPECT_EQ(grid.back().title, "Clear Cell");
    grid.back().action();
    EXPECT_EQ(local.card->tableRows()[0][1], "");
    // The title row has no menu, and a read-only card none anywhere.
    EXPECT_TRUE(local.view.menuItems({ 20, 20 }).empty());
    // The same card and selection are passed again with only `isEditable` turned off, so the menu
    // disappears for that reason alone.
    local.view.update(local.inputs(false, std::nullopt));
    EXPECT_TRUE(local.view.menuItems({ secondColumnMiddle, firstRowMiddle }).empty());
}

TEST(TableCardDisplay, KeysReachTheCommandsThroughTheCardsKeyHandler)
{
    LocalTable local(tableCard({ "A", "B" }, { { "x", "y" }, { "z", "" } }));
    WidgetWindow window(local.view);
    ASSERT_TRUE(window.waitUntilShown(local.view));
    const auto ctrl = Gdk::ModifierType::CONTROL_MASK;
    local.view.model().selectCell({ 0, 0 });
    EXPECT_TRUE(pressKey(local.view, GDK_KEY_b, ctrl));
    // Bold is stored as markers in the cell's text, so "x" becomes "**x**".
    EXPECT_EQ(local.card->tableRows()[0][0], "**x**");
    // Without Ctrl the letter opens the selected cell's editor with it in place of the text;
    // Escape closes the editor.
    EXPECT_TRUE(pressKey(local.view, GDK_KEY_b));
    // The card already holds "b" while the editor is still open: the letter replaces "**x**"
    // without waiting for Return.
    EXPECT_EQ(local.card->tableRows()[0][0], "b");
    ASSERT_TRUE(local.view.cellEditor());
    EXPECT_TRUE(pressKey(*local.view.cellEditor(), GDK_KEY_Escape));
    EXPECT_FALSE(local.view.model().state().editingCell);
    // Down goes from cell (0, 0) to (1, 0), and Right from there to (1, 1).
    EXPECT_TRUE(pressKey(local.view, GDK_KEY_Down));
    EXPECT_TRUE(pressKey(local.view, GDK_KEY_Right));
    EXPECT_EQ(*local.selection, (TableSelection { TableSelection::Cell { 1, 1 } }));
    // Cell (1, 1) is empty already, so this checks only that the key is taken. Up then moves to
    // (0, 1), where Delete has "y" to remove.
    EXPECT_TRUE(pressKey(local.view, GDK_KEY_BackSpace));
    EXPECT_TRUE(pressKey(local.view, GDK_KEY_Up));
    EXPECT_TRUE(pressKey(local.view, GDK_KEY_Delete));
    EXPECT_EQ(local.card->tableRows()[0][1], "");
    EXPECT_TRUE(pressKey(local.view, GDK_KEY_equal, ctrl));
    EXPECT_EQ(local.card->tableFontSize(), 16);
    // Return opens the editor on the selected cell; typing there writes the card, Return
    // submits and the keyboard comes back to the card.
    EXPECT_TRUE(pressKey(local.view, GDK_KEY_Return));
    ASSERT_TRUE(local.view.cellEditor());
    local.view.cellEditor()->get_buffer()->set_text("typed");
    // The text reaches the card as the buffer changes, before Return is pressed.
    EXPECT_EQ(local.card->tableRows()[0][1], "typed");
    EXPECT_TRUE(pressKey(*local.view.cellEditor(), GDK_KEY_Return));
    EXPECT_FALSE(local.view.model().state().editingCell);
    EXPECT_FALSE(local.view.cellEditor());
    EXPECT_TRUE(pressKey(local.view, GDK_KEY_a, ctrl));
    EXPECT_EQ(*local.selection, (TableSelection { TableSelection::All {} }));
    // With no editor open, Escape is left unhandled even though the whole table is selected.
    EXPECT_FALSE(pressKey(local.view, GDK_KEY_Escape));
}

// The mean channel difference between the live widget and the painter at its size.
double meanDifferenceFromPainter(Gtk::Widget& widget, const CanvasCard& card)
{
    // The capture comes first because its size in pixels sets the size of the surface the painter
    // draws on.
    const CapturedPixels live = CapturedPixels::of(widget);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, live.width, live.height);
    cairo_t* cr = cairo_create(surface);
    TableCardPainter().paint(cr, card, { double(live.width), double(live.height) });
    cairo_destroy(cr);
    // Cairo requires a flush before the pixels are read directly, so that pending drawing has
    // reached memory.
    cairo_surface_flush(surface);
    const unsigned char* painted = cairo_image_surface_get_data(surface);
    // Cairo may pad its rows, so painted rows are stepped by the stride, while the captured rows
    // are packed at four bytes a pixel.
    const int stride = cairo_image_surface_get_stride(surface);
    double total = 0;
    // The inner loop counts bytes, not pixels, so all four channels of each pixel enter the sum.
    for (int y = 0; y < live.height; ++y)
        for (int x = 0; x < live.width * 4; ++x)
            total += std::abs(int(live.bytes[size_t(y) * size_t(live.width) * 4 + size_t(x)]) - int(painted[y * stride + x]));
    // The pixel data belongs to the surface, so it is destroyed only after the loop has read it.
    cairo_surface_destroy(surface);
    // The result is on the 0 to 255 scale of one channel. For 100 by 50 pixels there are 20000
    // bytes, and a total difference of 10000 gives 0.5.
    return total / (double(live.width) * live.height * 4);
}

TEST(TableCardDisplay, TheLiveCardMatchesThePainterAndPicturesShowBothSizes)
{
    CardData card = tableCard({ "Item", "", "Note" },
        { { "Pencils", "12", "**sharp** ones" }, { "Ink", "3", "see https://example.com" }, { "Paper", "500", "A4, 80 g" } });
    card.setTableShowsRowHeaders(true);
    card.setTableRowColors({ "", "#EF4444" });
    {
        LocalTable readOnly(card, false);
        WidgetWindow window(readOnly.view);
        ASSERT_TRUE(window.waitUntilShown(readOnly.view));
        // The layout's width can be fractional while a widget's is whole, so it is rounded up.
        EXPECT_EQ(readOnly.view.get_width(), int(std::ceil(readOnly.view.layout().effectiveSize.width)));
        EXPECT_LT(meanDifferenceFromPainter(readOnly.view, CanvasCard(card, Point {})), 0.5);
        // Read-only: no fields, no edge strips or grips to hit, an empty title shows its letters.
        EXPECT_FALSE(readOnly.view.titleField());
        EXPECT_FALSE(readOnly.view.columnTitleField(0));
        const TableLayoutSnapshot& layout = readOnly.view.layout();
        const Point origin = readOnly.view.gridOrigin();
        // The point is 1 inside the first column's right edge, a place where an editable card
        // could offer the resize strip. Here it must hit the plain header, with row -1 and column
        // 0.
        const Point rightEdge { origin.x + layout.columnOffsets[0] + layout.columnWidths[0] - 1, origin.y + layout.scaledHeaderHeight / 2 };
        EXPECT_EQ(readOnly.view.hitTest(rightEdge), (TableCardView::Hit { TableCardView::Hit::Kind::columnHeader, -1, 0 }));
        EXPECT_EQ(TableCardPainting::displayedColumnTitle(layout, 1), "B");
        EXPECT_EQ(TableCardPainting::displayedTitle(""), "Table");
    }
    {
        LocalTable natural(card);
        *natural.selection = TableSelection { TableSelection::Cell { 1, 2 } };
        // The selection was changed through the shared pointer, behind the view's back, so the
        // view is told to read it again.
        natural.view.refresh();
        WidgetWindow window(natural.view, 900, 500);
        ASSERT_TRUE(window.waitUntilShown(natural.view));
        WidgetCapture::writePNG(natural.view, canvasArtifact("table-card-natural.png"));
    }
    {
        card.setTableUsesManualSize(true);
        LocalTable manual(card, true, Size { 560, 300 });
        *manual.selection = TableSelection { TableSelection::Rows { { 0, 1 } } };
        // A row drag under way shows the insert indicator.
        manual.view.model().rowDragChanged(0, 80);
        manual.view.refresh();
        WidgetWindow window(manual.view, 900, 500);
        ASSERT_TRUE(window.waitUntilShown(manual.view));
        // The card keeps the frame's 560 by 300 although the window is 900 by 500.
        EXPECT_EQ(manual.view.get_width(), 560);
        EXPECT_EQ(manual.view.get_height(), 300);
        // This makes sure that the picture is taken while the insert indicator has a row to show.
        ASSERT_TRUE(manual.view.model().state().dragInsertRowIndex);
        WidgetCapture::writePNG(manual.view, canvasArtifact("table-card-manual.png"));
    }
}

TEST(TableCardDisplay, ToolbarButtonsReportThroughTheHost)
{
    CardData card = tableCard({ "A", "B" }, { { "1", "2" }, { "3", "4" } });
    TableSelection selection { TableSelection::Row { 0 } };
    // The three functions read the card, write it and clear the selection. They capture the locals
    // by reference, so `card` and `selection` are declared before the toolbar and outlive it.
    const TableCardToolbarEdits edits { [&] { return card; }, [&](const CardData& value) { card = value; }, [&] { selection = {}; } };
    TableCardToolbarView toolbar(TableCardToolbarValues::make(card, selection, edits.callbacks()));
    WidgetWindow window(toolbar);
    ASSERT_TRUE(window.waitUntilShown(toolbar));
    const auto controls = toolbar.rowControls();
    // A selected row brings 11 controls; once the selection is cleared, 6 remain.
    ASSERT_EQ(controls.size(), 11u);
    // "Delete Row", the third control, deletes row 0 and clears the selection.
    auto* remove = dynamic_cast<CardToolbarButton*>(controls[2]);
    ASSERT_TRUE(remove);
    remove->activate();
    ASSERT_TRUE(runMainLoopUntil([&] { return card.tableRows().size() == 1; }));
    // The old second row has moved up to index 0, which shows that row 0 was the one deleted.
    EXPECT_EQ(card.tableRows()[0][0], "3");
    EXPECT_EQ(selection, TableSelection {});
    // The toolbar works from values made earlier, so new ones are passed in after the card and
    // selection have changed.
    toolbar.update(TableCardToolbarValues::make(card, selection, edits.callbacks()));
    EXPECT_EQ(toolbar.rowControls().size(), 6u);
    ASSERT_TRUE(window.waitUntilShown(toolbar));
    WidgetCapture::writePNG(toolbar, canvasArtifact("table-card-toolbar.png"));
}

} // namespace
} // namespace tolvin::desktop::testing
