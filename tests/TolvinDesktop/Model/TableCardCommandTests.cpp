// The table card's commands over a card binding and a selection binding: keys, editing,
// deletion and clearing, bold and italic, font size, moving the selected cell, the click
// selections with Shift and Ctrl, the context menus, the drags' view state, the toolbar's
// groups and edits, and when the card's body is built again.
#include "Model/Components/TableCardContainerInputs.hpp"
#include "Model/Components/TableCardToolbarValues.hpp"
#include "Model/ViewModels/TableCard/TableCardViewModel.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace tolvin::desktop {
namespace {

using Rows = std::vector<std::vector<std::string>>;
using Selection = TableSelection;

// Short forms for the cases of TableSelection, with rows and columns counted from zero. One
// selected row is a Row and several are Rows, and these are different cases, so an expected value
// must use the right one.
Selection cell(int64_t row, int64_t column) { return { Selection::Cell { row, column } }; }
Selection row(int64_t index) { return { Selection::Row { index } }; }
Selection column(int64_t index) { return { Selection::Column { index } }; }
// The indices form a set, so rows({ 1, 4, 2 }) equals rows({ 1, 2, 4 }) and a duplicate has no
// effect.
Selection rows(std::set<int64_t> indices) { return { Selection::Rows { std::move(indices) } }; }
Selection columns(std::set<int64_t> indices) { return { Selection::Columns { std::move(indices) } }; }
const Selection none { Selection::None {} };
const Selection all { Selection::All {} };

// Titles and cells are passed on as given, with no check here that their widths agree, so a test
// can ask for a ragged or an empty table.
CardData tableCard(std::vector<std::string> titles, Rows cells)
{
    CardData card = CardData::create(CardKind::table, "T");
    card.setTableColumns(std::move(titles));
    card.setTableRows(std::move(cells));
    return card;
}

// The board's side of the two bindings, counting writes; the view model on top.
struct Fixture {
    // The bindings capture the shared pointers by value, so the model, the test and the closures
    // all work on the same card and selection. Members are initialised in the order of their
    // declaration, whatever the list here says: writes and editingEvents stand before model below,
    // and so they exist when the closures copy them.
    explicit Fixture(CardData initial, Selection initialSelection = none, bool isEditable = true)
        : card(std::make_shared<CardData>(std::move(initial)))
        , selection(std::make_shared<Selection>(std::move(initialSelection)))
        , model(
              { [card = card] { return *card; }, [card = card, writes = writes](const CardData& value) { *card = value; ++*writes; } },
              { [selection = selection] { return *selection; }, [selection = selection](const Selection& value) { *selection = value; } },
              isEditable, std::nullopt,
              { [events = editingEvents](bool editing) { events->push_back(editing); }, nullptr, nullptr })
    {
    }

    // Reads the bound card and not the model, so a test sees what was really written back.
    Rows cells() const { return card->tableRows(); }

    std::shared_ptr<CardData> card;
    std::shared_ptr<Selection> selection;
    // Counts writes that pass through the card binding. A test that changes the card directly does
    // not raise it.
    std::shared_ptr<int> writes = std::make_shared<int>(0);
    // One entry for each report from the model: true when an editor opens, false when it closes.
    std::shared_ptr<std::vector<bool>> editingEvents = std::make_shared<std::vector<bool>>();
    // Must stay last: its initialiser copies the pointers above, which would not be set yet if it
    // were declared before them.
    TableCardViewModel model;
};

// Each text names its place: b2 is column B, row 2. A moved or deleted row can thus be recognised
// by its content.
CardData fourByTwo()
{
    return tableCard({ "A", "B" }, { { "a0", "b0" }, { "a1", "b1" }, { "a2", "b2" }, { "a3", "b3" } });
}

// Separators become a dash, so that one comparison covers the items, their order and their
// grouping.
std::vector<std::string> titles(const std::vector<TableMenuItem>& items)
{
    std::vector<std::string> result;
    for (const TableMenuItem& item : items)
        result.push_back(item.isSeparator() ? "-" : item.title);
    return result;
}

// Runs the first item with this title. FAIL returns from the function it stands in, which must
// therefore return void; the failure is recorded, but the calling test goes on.
void run(const std::vector<TableMenuItem>& items, std::string_view title)
{
    for (const TableMenuItem& item : items)
        if (item.title == title)
            return item.action();
    FAIL() << "no item " << title;
}

TEST(TableCardCommands, ReturnEscapeAndClicksOpenAndCloseTheCellEditor)
{
    Fixture f(fourByTwo(), row(1));
    // A selected row offers no single cell to edit, so Return is not handled.
    EXPECT_FALSE(f.model.handleKey(TableCardKey::returnKey, {}));
    f.model.cellClicked({ 2, 1 });
    EXPECT_EQ(*f.selection, cell(2, 1));
    EXPECT_FALSE(f.model.state().editingCell);
    // The second click on the selected cell opens its editor.
    f.model.cellClicked({ 2, 1 });
    EXPECT_EQ(f.model.state().editingCell, (CellCoordinate { 2, 1 }));
    EXPECT_EQ(f.model.state().focusedCell, (CellCoordinate { 2, 1 }));
    // Typing writes the card at once; Return ends the edit and keeps the cell selected.
    f.model.updateCell(2, 1, "x");
    f.model.updateCell(2, 1, "xy");
    f.model.updateCell(2, 1, "xyz");
    // Each of the three updates writes the card once, yet the editing events below hold only one
    // opening and one closing.
    EXPECT_EQ(*f.writes, 3);
    f.model.submitEditing();
    EXPECT_EQ(f.cells()[2][1], "xyz");
    EXPECT_EQ(*f.selection, cell(2, 1));
    EXPECT_TRUE(f.model.state().isTableFocused);
    EXPECT_EQ(*f.editingEvents, (std::vector<bool> { true, false }));

    // With no editor open Escape is not handled, while Return opens the editor of the cell that is
    // still selected.
    EXPECT_FALSE(f.model.handleKey(TableCardKey::escape, {}));
    EXPECT_TRUE(f.model.handleKey(TableCardKey::returnKey, {}));
    EXPECT_TRUE(f.model.state().editingCell);
    // While editing, a click on the cell closes the editor and keeps it selected.
    f.model.cellClicked({ 2, 1 });
    EXPECT_FALSE(f.model.state().editingCell);
    EXPECT_EQ(*f.selection, cell(2, 1));
    f.model.beginEditing({ 0, 0 });
    EXPECT_TRUE(f.model.handleKey(TableCardKey::escape, {}));
    EXPECT_FALSE(f.model.state().editingCell);
    // A background click closes an open editor; turning edit mode off closes it too.
    f.model.beginEditing({ 0, 0 });
    f.model.cardClicked();
    EXPECT_FALSE(f.model.state().editingCell);
    f.model.beginEditing({ 0, 0 });
    f.model.setEditable(false);
    EXPECT_FALSE(f.model.state().editingCell);
    EXPECT_FALSE(f.model.state().focusedCell);
    // Five edits were opened and each was closed in a different way: by submitting, by a click on
    // the cell, by Escape, by a background click and by turning edit mode off.
    EXPECT_EQ(*f.editingEvents, (std::vector<bool> { true, false, true, false, true, false, true, false, true, false }));
    // A read-only card takes no click and no key.
    f.model.cellClicked({ 1, 1 });
    // The selection is still the cell that beginEditing selected; the click on 1, 1 was not taken.
    EXPECT_EQ(*f.selection, cell(0, 0));
    EXPECT_FALSE(f.model.handleKey(TableCardKey::returnKey, {}));
}

// A character typed on the one selected cell opens its editor with that character in place
// of the cell's text; with a row selected, an editor open or a read-only card it does
// nothing.
TEST(TableCardCommands, TypingOnASelectedCellStartsItsEditorWithTheCharacter)
{
    Fixture f(fourByTwo(), row(1));
    EXPECT_FALSE(f.model.typeIntoSelectedCell("q"));
    f.model.cellClicked({ 3, 0 });
    // The character replaces the text a3 and is not added to it. The write comes together with the
    // opening of the editor.
    EXPECT_TRUE(f.model.typeIntoSelectedCell("B"));
    EXPECT_EQ(f.cells()[3][0], "B");
    EXPECT_EQ(f.model.state().editingCell, (CellCoordinate { 3, 0 }));
    EXPECT_EQ(f.model.state().focusedCell, (CellCoordinate { 3, 0 }));
    // A second character is refused here and leaves the cell alone; otherwise it would replace the
    // first one.
    EXPECT_FALSE(f.model.typeIntoSelectedCell("u")) << "the open editor takes the next keys";
    EXPECT_EQ(f.cells()[3][0], "B");
    EXPECT_EQ(*f.editingEvents, (std::vector<bool> { true }));

    Fixture readOnly(fourByTwo(), cell(0, 0), false);
    EXPECT_FALSE(readOnly.model.typeIntoSelectedCell("x"));
    EXPECT_EQ(readOnly.cells()[0][0], "a0");
}

TEST(TableCardCommands, DeleteKeyFollowsTheSelection)
{
    // The field cells is the whole table after the key, and after is the selection that remains.
    struct Case {
        const char* name;
        Selection selection;
        bool handled;
        Rows cells;
        Selection after;
    };
    const Rows start = fourByTwo().tableRows();
    // A table keeps at least one row: with all four selected, row 0 survives with its text a0 and
    // b0. Deleting rows or columns drops the selection, whose indices would no longer fit, while
    // clearing a cell or all cells keeps it.
    const Case cases[] = {
        { "none", none, false, start, none },
        { "cell", cell(1, 1), true, { { "a0", "b0" }, { "a1", "" }, { "a2", "b2" }, { "a3", "b3" } }, cell(1, 1) },
        { "rows", rows({ 0, 2 }), true, { { "a1", "b1" }, { "a3", "b3" } }, none },
        { "every row", rows({ 0, 1, 2, 3 }), true, { { "a0", "b0" } }, none },
        { "column", column(0), true, { { "b0" }, { "b1" }, { "b2" }, { "b3" } }, none },
        { "all", all, true, { { "", "" }, { "", "" }, { "", "" }, { "", "" } }, all },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(fourByTwo(), c.selection);
        EXPECT_EQ(f.model.handleKey(TableCardKey::deleteKey, {}), c.handled);
        EXPECT_EQ(f.cells(), c.cells);
        EXPECT_EQ(*f.selection, c.after);
    }
    // Not while a cell editor is open.
    Fixture editing(fourByTwo(), cell(0, 0));
    // The key belongs to the text editor now, so the model must report it as not handled and leave
    // the card alone.
    editing.model.beginEditing({ 0, 0 });
    EXPECT_FALSE(editing.model.handleKey(TableCardKey::deleteKey, {}));
    EXPECT_EQ(editing.cells(), start);
}

TEST(TableCardCommands, DeletingSeveralRowsWritesOncePerRowHighestFirst)
{
    Fixture f(fourByTwo());
    std::vector<Rows> written;
    // A second model on the same card and selection, because its write binding also keeps a copy
    // of the table after each write. The fixture only provides the storage.
    TableCardViewModel model({ [&] { return *f.card; }, [&](const CardData& value) { *f.card = value; written.push_back(value.tableRows()); } },
        { [&] { return *f.selection; }, [&](const Selection& value) { *f.selection = value; } }, true, std::nullopt);
    // The order matters because a deletion shifts the rows below it. Row 3 goes first, then row 1,
    // and a0 and a2 remain. If row 1 went first, a3 would move to index 2 and index 3 would no
    // longer exist.
    model.deleteRows({ 1, 3 });
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0], (Rows { { "a0", "b0" }, { "a1", "b1" }, { "a2", "b2" } }));
    EXPECT_EQ(written[1], (Rows { { "a0", "b0" }, { "a2", "b2" } }));
}

TEST(TableCardCommands, CommandKeysNeedCtrlAndAnEditableCardNotEditing)
{
    // The cells cover the special inputs: a plain text, a blank one, two bare asterisks and a text
    // that is already italic.
    Fixture f(tableCard({ "A", "B" }, { { "x", "  " }, { "**", "*y*" } }), cell(0, 0));
    EXPECT_FALSE(f.model.handleKey(TableCardKey::a, {}));
    EXPECT_TRUE(f.model.handleKey(TableCardKey::b, { .command = true }));
    EXPECT_EQ(f.cells()[0][0], "**x**");
    // The same key again takes the markers off, so pressing it twice restores the text.
    EXPECT_TRUE(f.model.handleKey(TableCardKey::b, { .command = true }));
    EXPECT_EQ(f.cells()[0][0], "x");
    // A row: every non-blank cell; blanks stay as they are.
    *f.selection = row(0);
    // The blank cell is skipped, since wrapping it would leave visible markers around nothing.
    EXPECT_TRUE(f.model.handleKey(TableCardKey::b, { .command = true }));
    EXPECT_EQ(f.cells()[0], (std::vector<std::string> { "**x**", "  " }));
    // Italic on an italic cell unwraps it; bold over italic nests; two asterisks empty out.
    *f.selection = cell(1, 1);
    EXPECT_TRUE(f.model.handleKey(TableCardKey::b, { .command = true }));
    EXPECT_EQ(f.cells()[1][1], "***y***");
    *f.selection = cell(1, 0);
    // The text ** begins and ends with the italic marker and is just long enough for both, so it
    // is unwrapped and nothing remains.
    EXPECT_TRUE(f.model.handleKey(TableCardKey::i, { .command = true }));
    EXPECT_EQ(f.cells()[1][0], "");
    EXPECT_TRUE(f.model.handleKey(TableCardKey::a, { .command = true }));
    EXPECT_EQ(*f.selection, all);
    f.model.beginEditing({ 0, 0 });
    // While an editor is open these keys are left to it, although Ctrl is held and the card is
    // editable.
    EXPECT_FALSE(f.model.handleKey(TableCardKey::a, { .command = true }));
    EXPECT_FALSE(f.model.handleKey(TableCardKey::b, { .command = true }));
}

TEST(TableCardCommands, MarkdownWrapperAndDetection)
{
    EXPECT_EQ(TableCardViewModel::toggleMarkdownWrapper("a", "**"), "**a**");
    EXPECT_EQ(TableCardViewModel::toggleMarkdownWrapper("**a**", "**"), "a");
    // The text begins with one asterisk and not two, so bold is not seen as present and is added
    // around the italic markers.
    EXPECT_EQ(TableCardViewModel::toggleMarkdownWrapper("*a*", "**"), "***a***");
    EXPECT_EQ(TableCardViewModel::toggleMarkdownWrapper("**", "*"), "");
    // Too short to hold both markers: wrapped, not unwrapped.
    EXPECT_EQ(TableCardViewModel::toggleMarkdownWrapper("**", "**"), "******");
    // The third argument is a closing marker that differs from the opening one; without it the
    // same marker serves on both sides.
    EXPECT_EQ(TableCardViewModel::toggleMarkdownWrapper("<a>", "<", std::string_view(">")), "a");

    // Detection is broad: an underscore inside a word or an asterisk between digits is enough,
    // even though neither would format anything.
    for (const char* text : { "see https://example.com", "http://x", "snake_case", "2*3", "[label](target)", "__u__" })
        EXPECT_TRUE(TableCardViewModel::containsMarkdownOrLink(text)) << text;
    // The middle of a link alone does not count: a](b has no opening bracket and no closing
    // parenthesis.
    for (const char* text : { "plain words 42", "a](b", "" })
        EXPECT_FALSE(TableCardViewModel::containsMarkdownOrLink(text)) << text;
}

TEST(TableCardCommands, FontSizeStepsStayWithin9And28)
{
    // The result of a step is clamped, not the start: 40 minus 1 is 39 and becomes 28. Fractions
    // are kept, so 13.7 goes to 14.7, and the equals key steps up like plus, taking 15 to 18 in
    // three presses.
    struct Case {
        double start;
        TableCardKey key;
        int presses;
        double expected;
    };
    for (const Case& c : { Case { 28, TableCardKey::plus, 1, 28 }, Case { 9, TableCardKey::minus, 1, 9 }, Case { 15, TableCardKey::equals, 3, 18 },
             Case { 40, TableCardKey::minus, 1, 28 }, Case { 13.7, TableCardKey::plus, 1, 14.7 } }) {
        CardData card = fourByTwo();
        card.setTableFontSize(c.start);
        Fixture f(card);
        for (int press = 0; press < c.presses; ++press)
            EXPECT_TRUE(f.model.handleKey(c.key, { .command = true }));
        EXPECT_DOUBLE_EQ(f.card->tableFontSize(), c.expected) << c.start;
    }
}

TEST(TableCardCommands, ArrowsMoveTheSelectedCellWithinTheTable)
{
    struct Case {
        Selection start;
        TableCardKey key;
        Selection expected;
    };
    // Without a selected cell, the move starts from the top left cell. From row 2, down therefore
    // gives cell 1, 0 and up stays at 0, 0, and with nothing selected right gives 0, 1.
    const Case cases[] = {
        { cell(3, 0), TableCardKey::down, cell(3, 0) },
        { cell(1, 0), TableCardKey::left, cell(1, 0) },
        { cell(1, 0), TableCardKey::right, cell(1, 1) },
        { cell(1, 1), TableCardKey::right, cell(1, 1) },
        { row(2), TableCardKey::down, cell(1, 0) },
        { row(2), TableCardKey::up, cell(0, 0) },
        { none, TableCardKey::right, cell(0, 1) },
    };
    for (const Case& c : cases) {
        Fixture f(fourByTwo(), c.start);
        // An arrow at the table's edge is still handled, so it is not passed on although the cell
        // stays the same.
        EXPECT_TRUE(f.model.handleKey(c.key, {}));
        EXPECT_EQ(*f.selection, c.expected);
        EXPECT_TRUE(f.model.state().isTableFocused);
    }
    // Not while a cell editor holds focus.
    Fixture f(fourByTwo(), cell(0, 0));
    f.model.beginEditing({ 0, 0 });
    EXPECT_FALSE(f.model.handleKey(TableCardKey::down, {}));
    // Calling the move directly is refused as well, so the rule does not depend on the key
    // handler.
    EXPECT_FALSE(f.model.moveSelection(1, 0));
    EXPECT_EQ(*f.selection, cell(0, 0));
}

TEST(TableCardCommands, ShowingTheCardNormalisesItsTable)
{
    // Three columns, but one row has a single cell and the other has four, and only one width is
    // stored. Showing the card pads the first row, cuts the second to three cells and fills in the
    // missing widths with 90.
    CardData ragged = tableCard({ "A", "B", "C" }, { { "1" }, { "1", "2", "3", "4" } });
    ragged.setTableColumnWidths({ 100 });
    Fixture f(ragged);
    f.model.viewDidAppear();
    EXPECT_EQ(f.cells(), (Rows { { "1", "", "" }, { "1", "2", "3" } }));
    EXPECT_EQ(f.card->tableColumnWidths(), (std::vector<double> { 100, 90, 90 }));
    // A table without columns and rows gets one column and one row, so there is a cell to select.
    Fixture empty(tableCard({}, {}));
    empty.model.viewDidAppear();
    EXPECT_EQ(empty.card->tableColumns(), (std::vector<std::string> { "A" }));
    EXPECT_EQ(empty.cells(), (Rows { { "" } }));
}

TEST(TableCardCommands, HeaderClicksSelectWithShiftRangesAndCtrlToggles)
{
    const Rows six(6, std::vector<std::string> { "", "" });
    Fixture f(tableCard({ "A", "B" }, six));
    f.model.selectRow(2);
    // The plain press made row 2 the anchor, and both Shift presses span from it: 5 gives 2 to 5,
    // then 0 gives 0 to 2. The new span replaces the old one and is not added to it.
    f.model.selectRow(5, { .shift = true });
    EXPECT_EQ(*f.selection, rows({ 2, 3, 4, 5 }));
    f.model.selectRow(0, { .shift = true });
    EXPECT_EQ(*f.selection, rows({ 0, 1, 2 }));
    // Shift with Ctrl acts as Shift.
    f.model.selectRow(1, { .shift = true, .command = true });
    EXPECT_EQ(*f.selection, rows({ 1, 2 }));
    f.model.selectRow(4);
    // Toggling off the only selected row leaves no selection at all, not an empty set of rows.
    f.model.selectRow(4, { .command = true });
    EXPECT_EQ(*f.selection, none);
    f.model.selectRow(4, { .command = true });
    f.model.selectRow(1, { .command = true });
    EXPECT_EQ(*f.selection, rows({ 1, 4 }));
    // A cell sets the row anchor.
    f.model.selectCell({ 1, 1 });
    // The span runs from the row of the cell selected just before, so 1 to 4.
    f.model.selectRow(4, { .shift = true });
    EXPECT_EQ(*f.selection, rows({ 1, 2, 3, 4 }));
    // Rows and columns do not mix: Ctrl on a column while rows are selected starts a new selection
    // with that column alone.
    f.model.selectColumn(1, { .command = true });
    EXPECT_EQ(*f.selection, column(1));
    // Without an anchor and a selected row, Shift selects the row alone.
    Fixture fresh(tableCard({ "A" }, six));
    fresh.model.selectRow(3, { .shift = true });
    EXPECT_EQ(*fresh.selection, row(3));
    // Any selection ends an edit and clears a selected edge.
    fresh.model.beginEditing({ 0, 0 });
    fresh.model.columnEdgeClicked(0);
    fresh.model.selectColumn(0);
    EXPECT_FALSE(fresh.model.state().editingCell);
    EXPECT_FALSE(fresh.model.state().selectedColumnEdge);
}

TEST(TableCardCommands, GridMenuActsOnTheSelectionTakenWhenItIsBuilt)
{
    const Rows threeByFour(3, std::vector<std::string> { "", "", "", "" });
    Fixture f(tableCard({ "A", "B", "C", "D" }, threeByFour));
    // Without a selection the menu offers insertion only, since there is nothing to delete or
    // clear.
    auto items = f.model.gridMenu();
    EXPECT_EQ(titles(items), (std::vector<std::string> { "Insert Row Above", "Insert Row Below", "-", "Insert Column Left", "Insert Column Right" }));
    // The rows change after the menu was built, and its actions must work on the new ones. With
    // nothing selected, inserting above refers to the last row: the new row takes index 2 and r2
    // moves to 3. It gets four cells, one for each column.
    f.card->setTableRows({ { "r0" }, { "r1" }, { "r2" } });
    run(items, "Insert Row Above");
    EXPECT_EQ(f.cells()[2], (std::vector<std::string> { "", "", "", "" }));
    EXPECT_EQ(f.cells()[3][0], "r2");
    run(items, "Insert Column Right");
    EXPECT_EQ(f.card->tableColumns().size(), 5u);

    *f.selection = cell(1, 2);
    // The menu follows the selection at the time of the call, so it is built again after each
    // change.
    items = f.model.gridMenu();
    EXPECT_EQ(titles(items), (std::vector<std::string> { "Insert Row Above", "Insert Row Below", "-", "Insert Column Left", "Insert Column Right",
                                 "-", "Delete Row", "Delete Column", "Clear Cell" }));
    *f.selection = all;
    items = f.model.gridMenu();
    EXPECT_EQ(titles(items).back(), "Clear All Cells");
    // Deleting rows with everything selected still leaves one row, and the selection is dropped.
    run(items, "Delete Row");
    EXPECT_EQ(f.cells().size(), 1u);
    EXPECT_EQ(*f.selection, none);

    Fixture readOnly(fourByTwo(), none, false);
    EXPECT_TRUE(readOnly.model.gridMenu().empty());
    EXPECT_TRUE(readOnly.model.rowMenu(0).empty());
    EXPECT_TRUE(readOnly.model.cornerMenu().empty());
}

TEST(TableCardCommands, HeaderMenusActOnTheirOwnRowOrColumn)
{
    // The selected cell lies elsewhere than the headers used below, so an action that followed the
    // selection would change the wrong row or column.
    Fixture f(fourByTwo(), cell(0, 0));
    EXPECT_EQ(titles(f.model.columnMenu(1)), (std::vector<std::string> { "Insert Column Left", "Insert Column Right", "-", "Delete Column" }));
    // Inserting to the left of column 1 puts the new column between a0 and b0.
    run(f.model.columnMenu(1), "Insert Column Left");
    EXPECT_EQ(f.card->tableColumns().size(), 3u);
    EXPECT_EQ(f.cells()[0], (std::vector<std::string> { "a0", "", "b0" }));
    run(f.model.rowMenu(3), "Insert Row Below");
    EXPECT_EQ(f.cells().size(), 5u);
    run(f.model.rowMenu(0), "Delete Row");
    EXPECT_EQ(f.cells()[0][0], "a1");
    // Unlike the grid menu's Delete Row above, these actions leave the selection alone, although
    // the row it was in is gone.
    EXPECT_EQ(*f.selection, cell(0, 0));
    EXPECT_EQ(titles(f.model.cornerMenu()), (std::vector<std::string> { "Show Row Numbers" }));
    // The title tells what a click will do. It follows the card's state when the menu is built, so
    // the menu is built again for the check after the toggle.
    run(f.model.cornerMenu(), "Show Row Numbers");
    EXPECT_TRUE(f.card->tableShowsRowHeaders());
    EXPECT_EQ(titles(f.model.cornerMenu()), (std::vector<std::string> { "Hide Row Numbers" }));

    // The last row cannot be deleted, and it keeps its text.
    Fixture one(tableCard({ "A" }, { { "only" } }));
    run(one.model.rowMenu(0), "Delete Row");
    EXPECT_EQ(one.cells(), (Rows { { "only" } }));
}

TEST(TableCardCommands, EdgeDragsStoreClampedSizesAndKeepTheEdgeSelected)
{
    Fixture f(fourByTwo());
    // The distance is far beyond the limits in both directions, so the stored widths are the
    // limits themselves: 90 at least and 1200 at most.
    f.model.columnResizeChanged(0, -5000);
    const auto widths = f.card->tableColumnWidths();
    ASSERT_EQ(widths.size(), 2u);
    EXPECT_EQ(widths[0], 90);
    // The other column's automatic width became stored.
    EXPECT_GT(widths[1], 0);
    f.model.columnResizeChanged(0, 5000);
    EXPECT_EQ(f.card->tableColumnWidths()[0], 1200);
    // Ending the drag clears the active resize but leaves the edge selected, which is why it is
    // still highlighted below.
    f.model.columnResizeEnded();
    EXPECT_FALSE(f.model.state().activeColumnResize);
    EXPECT_EQ(f.model.state().selectedColumnEdge, 0);
    const auto layout = f.model.makeLayoutSnapshot();
    ASSERT_TRUE(f.model.columnHighlight(layout));
    EXPECT_EQ(f.model.columnHighlight(layout)->opacity, 0.85);
    // The first background click after a drag keeps the edge; the next one clears it.
    f.model.cardClicked();
    EXPECT_EQ(f.model.state().selectedColumnEdge, 0);
    f.model.cardClicked();
    EXPECT_FALSE(f.model.state().selectedColumnEdge);

    // Row heights stop at 800. Starting on a row edge also clears the selected column edge, and
    // the click on a column edge below does the reverse, so the two are not selected together.
    f.model.rowResizeChanged(1, 10'000);
    EXPECT_EQ(f.card->tableRowHeights()[1], 800);
    EXPECT_FALSE(f.model.state().selectedColumnEdge);
    f.model.rowResizeEnded();
    f.model.columnEdgeClicked(1);
    EXPECT_EQ(f.model.state().selectedColumnEdge, 1);
    EXPECT_FALSE(f.model.state().selectedRowEdge);
    // Hover shows at 0.4; leaving another strip does not clear it.
    f.model.rowEdgeHovered(2, true);
    // A leave counts only for the strip that is hovered. Row 2 stays lit when row 3 reports a
    // leave, so a late report cannot put out the strip now under the pointer.
    f.model.rowEdgeHovered(3, false);
    EXPECT_EQ(f.model.rowHighlight(f.model.makeLayoutSnapshot())->opacity, 0.4);
    f.model.rowEdgeHovered(2, false);
    EXPECT_FALSE(f.model.rowHighlight(f.model.makeLayoutSnapshot()));
}

TEST(TableCardCommands, CornerDragMakesTheCardManualAndReportsSizes)
{
    // Shared, because the callback that fills it is stored in the model and captures its own copy
    // of the pointer.
    auto reported = std::make_shared<std::vector<Size>>();
    Fixture f(fourByTwo());
    // The layout before the drag. Each change is measured from it, so it must be taken once and
    // passed again unchanged.
    const auto natural = f.model.makeLayoutSnapshot();
    // Without a resize callback there is no handle and nothing happens.
    EXPECT_FALSE(f.model.showsResizeHandle());
    f.model.cornerDragChanged(natural, { 10, 10 });
    EXPECT_FALSE(f.card->tableUsesManualSize());

    // The second callback receives the new size, and setting it is what makes the handle appear.
    f.model.setCallbacks({ nullptr, [reported](Size size) { reported->push_back(size); }, nullptr });
    EXPECT_TRUE(f.model.showsResizeHandle());
    f.model.cornerDragChanged(natural, { 30, 40 });
    // The distances are totals since the start and do not add up: the second height is the natural
    // one plus 20, not plus 60. The width is clamped to the smallest the card allows.
    f.model.cornerDragChanged(natural, { -5000, 20 });
    f.model.cornerDragEnded();
    EXPECT_TRUE(f.card->tableUsesManualSize());
    ASSERT_EQ(reported->size(), 2u);
    EXPECT_EQ((*reported)[0], (Size { natural.effectiveSize.width + 30, natural.effectiveSize.height + 40 }));
    EXPECT_EQ((*reported)[1], (Size { natural.minCardWidth, natural.effectiveSize.height + 20 }));
    EXPECT_FALSE(f.model.state().isResizing);
}

TEST(TableCardCommands, RowDragPastTheNextRowMovesItAndSelectsIt)
{
    Fixture f(tableCard({ "N" }, { { "A" }, { "B" }, { "C" }, { "D" } }));
    const auto layout = f.model.makeLayoutSnapshot();
    // B's centre moved past C's middle.
    const double past = layout.rowHeights[1] * 0.5 + layout.rowHeights[2] * 0.5 + 1;
    f.model.rowDragChanged(1, past);
    EXPECT_EQ(*f.selection, row(1));
    // The insert index counts the gaps of the table before the move: 3 is the gap between C and D.
    // Once B is taken out of its old place it lands at index 2, which is the row selected
    // afterwards.
    EXPECT_EQ(f.model.state().dragInsertRowIndex, 3);
    // The order of the rows changes only here; until then the drag is view state and a selection.
    f.model.rowDragEnded();
    EXPECT_EQ(f.cells(), (Rows { { "A" }, { "C" }, { "B" }, { "D" } }));
    EXPECT_EQ(*f.selection, row(2));
    EXPECT_FALSE(f.model.state().dragRowSource);
    EXPECT_FALSE(f.model.state().dragInsertRowIndex);

    // A column dragged to the front; a small drag leaves it where it was but selects it.
    Fixture c(tableCard({ "A", "B", "C" }, { { "a", "b", "c" } }));
    c.model.columnDragChanged(2, -10'000);
    c.model.columnDragEnded();
    EXPECT_EQ(c.card->tableColumns(), (std::vector<std::string> { "C", "A", "B" }));
    EXPECT_EQ(*c.selection, column(0));
    // Column 1 is now A, after the move above. Three points do not reach the middle of a
    // neighbour, so only the selection changes.
    c.model.columnDragChanged(1, 3);
    c.model.columnDragEnded();
    EXPECT_EQ(c.card->tableColumns(), (std::vector<std::string> { "C", "A", "B" }));
    EXPECT_EQ(*c.selection, column(1));

    Fixture readOnly(fourByTwo(), none, false);
    readOnly.model.rowDragChanged(0, 500);
    readOnly.model.rowDragEnded();
    EXPECT_EQ(readOnly.cells(), fourByTwo().tableRows());
}

// MARK: The toolbar.

struct ToolbarHost {
    // Holds the card and the selection that the toolbar edits. Its callbacks capture this object,
    // so controls taken from it may only be used while the host lives at the same place.
    explicit ToolbarHost(CardData initial, Selection initialSelection = none)
        : card(std::move(initial))
        , selection(std::move(initialSelection))
    {
    }
    // Three functions give the toolbar its access: reading the card, writing it with a count, and
    // dropping the selection, which the delete buttons need.
    TableCardToolbarEdits edits()
    {
        return { [this] { return card; }, [this](const CardData& value) { card = value; ++writes; }, [this] { selection = none; } };
    }
    // Builds the toolbar anew from the present card and selection, so each call shows the effect
    // of the edits before it.
    std::vector<TableToolbarControl> controls() { return TableCardToolbarValues::make(card, selection, edits().callbacks()).controls(); }
    // The result refers into current, which the next call replaces. Use it at once or copy it, as
    // the font size test does. An unknown title throws, since a reference cannot stand for a
    // missing control, and GoogleTest reports that as a failure.
    const TableToolbarControl& control(std::string_view title)
    {
        current = controls();
        for (const TableToolbarControl& control : current)
            if (control.title == title)
                return control;
        throw std::runtime_error("no control " + std::string(title));
    }

    CardData card;
    Selection selection;
    int writes = 0;
    std::vector<TableToolbarControl> current;
};

// Dividers become a bar, so that a comparison also covers the grouping.
std::vector<std::string> toolbarTitles(const std::vector<TableToolbarControl>& controls)
{
    std::vector<std::string> result;
    for (const TableToolbarControl& control : controls)
        result.push_back(control.kind == TableToolbarControl::Kind::divider ? "|" : control.title);
    return result;
}

TEST(TableCardToolbar, TheSelectionPicksTheGroup)
{
    // The size and row number controls close the toolbar for every selection tried here; only the
    // group before them varies.
    const std::vector<std::string> tail { "|", "Size", "|", "Row #" };
    const auto with = [&](std::vector<std::string> group) {
        group.insert(group.end(), tail.begin(), tail.end());
        return group;
    };
    const Rows six(6, std::vector<std::string> { "", "" });
    // A cell, everything, nothing and empty sets of rows or columns all get the same plain group,
    // because none of them names a row or column to insert beside or delete.
    for (const Selection& selection : { cell(2, 1), all, none, rows({}), columns({}) })
        EXPECT_EQ(toolbarTitles(ToolbarHost(tableCard({ "A", "B" }, six), selection).controls()), with({ "Row", "Column" }));
    EXPECT_EQ(toolbarTitles(ToolbarHost(tableCard({ "A", "B" }, six), row(3)).controls()),
        with({ "Row Above", "Row Below", "Delete Row", "|", "Row", "|", "Column" }));
    EXPECT_EQ(toolbarTitles(ToolbarHost(tableCard({ "A", "B" }, six), columns({ 0, 1 })).controls()),
        with({ "Row", "|", "Col Left", "Col Right", "Delete Col" }));
}

TEST(TableCardToolbar, RowAndColumnButtonsEditTheCardThroughTheHost)
{
    Rows six;
    // Each row holds its own index as text, so a shift shows in the first column.
    for (int index = 0; index < 6; ++index)
        six.push_back({ std::to_string(index), "" });
    ToolbarHost host(tableCard({ "A", "B" }, six), rows({ 1, 4, 2 }));
    // Inserting above works from the lowest selected row, 1, and inserting below from the highest,
    // 4: the new row is then at 5 and the old row 5 at 6. The selection keeps its numbers and does
    // not follow the shift.
    host.control("Row Above").action();
    EXPECT_EQ(host.card.tableRows()[1][0], "");
    EXPECT_EQ(host.selection, rows({ 1, 4, 2 }));
    host.card.setTableRows(six);
    host.control("Row Below").action();
    EXPECT_EQ(host.card.tableRows()[5][0], "");
    EXPECT_EQ(host.card.tableRows()[6][0], "5");
    host.card.setTableRows(six);
    // Forgets the writes of the two insertions, so that only the deletions count: one write for
    // each of the three rows.
    host.writes = 0;
    host.control("Delete Row").action();
    EXPECT_EQ(host.writes, 3);
    EXPECT_EQ(host.card.tableRows(), (Rows { { "0", "" }, { "3", "" }, { "5", "" } }));
    EXPECT_EQ(host.selection, none);

    ToolbarHost columnsHost(tableCard({ "A", "B", "C" }, { { "a", "b", "c" } }), columns({ 0, 2 }));
    columnsHost.control("Col Right").action();
    EXPECT_EQ(columnsHost.card.tableRows()[0], (std::vector<std::string> { "a", "b", "c", "" }));
    // Only the card is put back; the selection is still columns 0 and 2, so deleting them leaves
    // b.
    columnsHost.card = tableCard({ "A", "B", "C" }, { { "a", "b", "c" } });
    columnsHost.control("Delete Col").action();
    EXPECT_EQ(columnsHost.card.tableRows()[0], (std::vector<std::string> { "b" }));

    ToolbarHost three(tableCard({ "A" }, { { "0" }, { "1" }, { "2" } }), rows({ 0, 1, 2 }));
    // With every row selected the first one is kept, just as with the Delete key on the card.
    three.control("Delete Row").action();
    EXPECT_EQ(three.card.tableRows(), (Rows { { "0" } }));

    ToolbarHost plain(tableCard({ "A" }, { { "0" } }));
    // The control is looked up again before each press. Two presses return to the start, and the
    // third leaves the numbers on.
    plain.control("Row #").action();
    plain.control("Row #").action();
    EXPECT_FALSE(plain.card.tableShowsRowHeaders());
    plain.control("Row #").action();
    EXPECT_TRUE(plain.control("Row #").isActive);
}

TEST(TableCardToolbar, FontSizeChoices)
{
    ToolbarHost host(fourByTwo());
    host.card.setTableFontSize(17);
    // 17 is not one of the usual choices but is the present size, so it is added in its place in
    // the order. The list has eleven entries here and ten for a size of 13.
    const TableToolbarControl seventeen = host.control("Size");
    std::vector<std::string> values;
    for (const auto& [value, label] : seventeen.options) {
        values.push_back(value);
        EXPECT_EQ(label, value + "px");
    }
    EXPECT_EQ(values, (std::vector<std::string> { "10", "11", "12", "13", "14", "15", "16", "17", "18", "20", "24" }));
    EXPECT_EQ(seventeen.displayValue, "17px");
    EXPECT_EQ(seventeen.selectedValue, "17");

    host.card.setTableFontSize(13.7);
    const TableToolbarControl fraction = host.control("Size");
    // The fraction is cut off and not rounded: 13.7 shows as 13, where rounding would give 14. The
    // card keeps its 13.7 until a size is chosen.
    EXPECT_EQ(fraction.displayValue, "13px");
    EXPECT_EQ(fraction.selectedValue, "13");
    EXPECT_EQ(fraction.options.size(), 10u);
    fraction.choose("14");
    EXPECT_EQ(host.card.tableFontSize(), 14);
    fraction.choose("14px");
    EXPECT_EQ(host.card.tableFontSize(), 14);
    // A damaged size still shows a whole number.
    host.card.setTableFontSize(std::numeric_limits<double>::infinity());
    EXPECT_EQ(host.control("Size").displayValue, "15px");
}

TEST(TableCardToolbar, RowColours)
{
    const Rows six(6, std::vector<std::string> { "" });
    CardData card = tableCard({ "A" }, six);
    // Only two colours are stored for six rows. Row 5 has no entry, and reading it must give
    // transparent and not reach past the end of the list.
    card.setTableRowColors({ "", "#EF4444" });
    EXPECT_EQ(ToolbarHost(card, row(1)).control("Row").displayValue, "#EF4444");
    EXPECT_EQ(ToolbarHost(card, rows({ 0, 1 })).control("Row").displayValue, "transparent");
    EXPECT_EQ(ToolbarHost(card, row(5)).control("Row").displayValue, "transparent");

    ToolbarHost host(card, row(4));
    // Colouring row 4 extends the list from two entries to six, one for each row, and leaves the
    // colour of row 1 as it was.
    host.control("Row").choose("#22C55E");
    EXPECT_EQ(host.card.tableRowColors(), (std::vector<std::string> { "", "#EF4444", "", "", "#22C55E", "" }));
    host.selection = rows({ 0, 1 });
    // The choice is written to both selected rows.
    host.control("Row").choose("transparent");
    EXPECT_EQ(host.card.tableRowColors()[0], "");
    EXPECT_EQ(host.card.tableRowColors()[1], "");
}

// MARK: When the body is built again.

TEST(TableCardContainer, TheTokenFollowsContentSelectionAndFrame)
{
    const CardData card = fourByTwo();
    const auto token = [&](const CardData& value, const Selection& selection, std::optional<Size> frame) {
        return TableCardContainerInputs::makeRenderToken(value, selection, frame);
    };
    // The value each other token is compared with. Every check below changes one input at a time,
    // so a difference can only come from that input.
    const int64_t base = token(card, cell(1, 1), Size { 300, 200 });
    EXPECT_EQ(base, token(card, cell(1, 1), Size { 300, 200 }));
    CardData edited = card;
    edited.tableUpdateCell(0, 0, "changed");
    EXPECT_NE(base, token(edited, cell(1, 1), Size { 300, 200 }));
    EXPECT_NE(base, token(card, cell(1, 0), Size { 300, 200 }));
    EXPECT_NE(base, token(card, cell(1, 1), Size { 300, 201 }));
    // Having no frame is a value of its own and differs from having one.
    EXPECT_NE(base, token(card, cell(1, 1), std::nullopt));
    // Cases with the same payload differ by their case.
    EXPECT_NE(token(card, row(1), std::nullopt), token(card, column(1), std::nullopt));
    EXPECT_NE(token(card, rows({ 1, 2 }), std::nullopt), token(card, columns({ 1, 2 }), std::nullopt));

    // The token stands for content, selection and frame together, but the inputs also compare the
    // frame and two flags themselves: with the same token, a change in any one of these makes them
    // unequal.
    const TableCardContainerInputs inputs { base, true, Size { 300, 200 }, false };
    EXPECT_EQ(inputs, (TableCardContainerInputs { base, true, Size { 300, 200 }, false }));
    EXPECT_NE(inputs, (TableCardContainerInputs { base, false, Size { 300, 200 }, false }));
    EXPECT_NE(inputs, (TableCardContainerInputs { base, true, std::nullopt, false }));
    EXPECT_NE(inputs, (TableCardContainerInputs { base, true, Size { 300, 200 }, true }));
    EXPECT_EQ((TableCardContainerInputs { base, true, std::nullopt, false }), (TableCardContainerInputs { base, true, std::nullopt, false }));
}

} // namespace
} // namespace tolvin::desktop
