/*
 * Turns the clicks, keys, menu choices and drags on a table card into edits of the card and
 * changes of its selection. Card and selection sit behind bindings: an edit reads the whole card,
 * alters a copy and writes it back. The open editor, focus, hovered and selected edges, and
 * running drags live in m_state, and changed() is called once that state is set. A drag is a run
 * of "Changed" calls closed by one "Ended" call: resizing takes effect on every step, measured
 * from the sizes kept at its start, while reordering touches the card only at the end.
 */
#include "Model/ViewModels/TableCard/TableCardViewModel.hpp"

#include "Model/Components/TableReorder.hpp"
#include "Model/Utilities/TableLayout.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>

namespace tolvin::desktop {

namespace {

// The set 0 to count - 1: 3 gives {0, 1, 2}, and 0 gives an empty set.
std::set<int64_t> indices(int64_t count)
{
    std::set<int64_t> all;
    for (int64_t index = 0; index < count; ++index)
        all.insert(index);
    return all;
}

// One index reads as `row`/`column`, more as `rows`/`columns`, none as nothing selected.
template <typename One, typename Many>
TableSelection selectionOf(const std::set<int64_t>& set)
{
    // Reached when a command-click takes away the only selected index.
    if (set.empty())
        return { TableSelection::None {} };
    if (set.size() == 1)
        return { One { *set.begin() } };
    return { Many { set } };
}

} // namespace

TableCardViewModel::TableCardViewModel(
    TableCardBinding card, TableSelectionBinding selection, bool isEditable, std::optional<Size> frameSize, Callbacks callbacks)
    : m_card(std::move(card))
    , m_selection(std::move(selection))
    , m_isEditable(isEditable)
    , m_frameSize(frameSize)
    , m_callbacks(std::move(callbacks))
{
}

// Leaving the editable state drops the open editor but keeps the selection. onEditingChange(false)
// is sent even when no cell was being edited; setting the same value again sends nothing.
void TableCardViewModel::setEditable(bool isEditable)
{
    if (isEditable == m_isEditable)
        return;
    m_isEditable = isEditable;
    if (!isEditable) {
        m_state.editingCell.reset();
        m_state.focusedCell.reset();
        if (m_callbacks.onEditingChange)
            m_callbacks.onEditingChange(false);
    }
    changed();
}

// Built from the card as it stands at the call, so a snapshot taken before modifyCard() still
// shows the table before that edit.
TableLayoutSnapshot TableCardViewModel::makeLayoutSnapshot()
{
    return TableLayoutSnapshot::make(card(), m_isEditable, m_frameSize, m_measurer);
}

// The change runs once, on a local copy that is written back whole even if nothing in it was
// altered. Do not call modifyCard() from inside a change: the outer copy was read earlier and is
// written last, so the inner edit would be lost.
void TableCardViewModel::modifyCard(const std::function<void(CardData&)>& change)
{
    CardData value = m_card.read();
    change(value);
    m_card.write(value);
}

void TableCardViewModel::setSelection(TableSelection selection)
{
    m_selection.write(selection);
}

// Saves no text and leaves the selection alone. It reports the end of editing on every call, so
// callers that may run without an open editor check first, and it leaves the call of changed() to
// them.
void TableCardViewModel::closeEditor()
{
    m_state.editingCell.reset();
    m_state.focusedCell.reset();
    if (m_callbacks.onEditingChange)
        m_callbacks.onEditingChange(false);
}

// MARK: Selection as sets.

std::set<int64_t> TableCardViewModel::selectedRowSet() const
{
    // A selected cell counts as its row, so the cell at row 2, column 5 gives {2}. A selection of
    // columns gives an empty set.
    const TableSelection current = selection();
    if (const auto* cell = std::get_if<TableSelection::Cell>(&current.value))
        return { cell->row };
    if (const auto* row = std::get_if<TableSelection::Row>(&current.value))
        return { row->index };
    if (const auto* rows = std::get_if<TableSelection::Rows>(&current.value))
        return rows->indices;
    // Counts the effective rows, the same count that arrow keys and menus use.
    if (std::holds_alternative<TableSelection::All>(current.value))
        return indices(int64_t(TableLayoutSnapshot::effectiveRows(card()).size()));
    return {};
}

// The mirror of selectedRowSet(): the cell at row 2, column 5 gives {5}, and a selection of rows
// gives an empty set.
std::set<int64_t> TableCardViewModel::selectedColumnSet() const
{
    const TableSelection current = selection();
    if (const auto* cell = std::get_if<TableSelection::Cell>(&current.value))
        return { cell->column };
    if (const auto* column = std::get_if<TableSelection::Column>(&current.value))
        return { column->index };
    if (const auto* columns = std::get_if<TableSelection::Columns>(&current.value))
        return columns->indices;
    if (std::holds_alternative<TableSelection::All>(current.value))
        return indices(int64_t(TableLayoutSnapshot::effectiveColumns(card()).size()));
    return {};
}

// Only a cell selection counts. A selected row is not a cell even in a table with one column, so
// Return and typing do nothing on it.
std::optional<CellCoordinate> TableCardViewModel::selectedCell() const
{
    const TableSelection current = selection();
    if (const auto* cell = std::get_if<TableSelection::Cell>(&current.value))
        return CellCoordinate { cell->row, cell->column };
    return std::nullopt;
}

// Expands the selection into single cells. Indices are taken from the selection unchecked, so a
// caller that indexes into the rows must check them itself, as toggleStyle() does.
std::vector<CellCoordinate> TableCardViewModel::selectedCellCoordinates() const
{
    const CardData value = card();
    const int64_t rowCount = int64_t(TableLayoutSnapshot::effectiveRows(value).size());
    const int64_t columnCount = int64_t(TableLayoutSnapshot::effectiveColumns(value).size());
    const TableSelection current = selection();
    std::vector<CellCoordinate> cells;
    const auto addRow = [&](int64_t row) {
        for (int64_t column = 0; column < columnCount; ++column)
            cells.push_back({ row, column });
    };
    // Goes row by row: columns {0, 2} in a table of two rows give (0,0), (0,2), (1,0), (1,2).
    const auto addColumns = [&](const std::set<int64_t>& columns) {
        for (int64_t row = 0; row < rowCount; ++row)
            for (const int64_t column : columns)
                cells.push_back({ row, column });
    };
    std::visit(
        [&]<typename Case>(const Case& selected) {
            // TableSelection::None matches no branch and adds no cells. A case added to
            // TableSelection later would do the same without a compile error, so it needs its own
            // branch here.
            if constexpr (std::is_same_v<Case, TableSelection::Cell>)
                cells.push_back({ selected.row, selected.column });
            else if constexpr (std::is_same_v<Case, TableSelection::Row>)
                addRow(selected.index);
            else if constexpr (std::is_same_v<Case, TableSelection::Column>)
                addColumns({ selected.index });
            else if constexpr (std::is_same_v<Case, TableSelection::Rows>)
                std::ranges::for_each(selected.indices, addRow);
            else if constexpr (std::is_same_v<Case, TableSelection::Columns>)
                addColumns(selected.indices);
            else if constexpr (std::is_same_v<Case, TableSelection::All>)
                for (int64_t row = 0; row < rowCount; ++row)
                    addRow(row);
        },
        current.value);
    return cells;
}

// MARK: Card-level events.

void TableCardViewModel::viewDidAppear()
{
    // Writes the card on each appearance, whether or not normalising altered it.
    modifyCard([](CardData& value) { value.tableNormalize(); });
}

void TableCardViewModel::cardClicked()
{
    if (!m_isEditable)
        return;
    m_state.isTableFocused = true;
    // Clicking or resizing an edge sets this flag. The next click on the card uses it up and
    // leaves the selected edge and the editor alone; without it, a click that reaches both the
    // edge and the card would clear the edge it has just selected.
    if (m_state.suppressEdgeClear) {
        m_state.suppressEdgeClear = false;
        changed();
        return;
    }
    m_state.selectedColumnEdge.reset();
    m_state.selectedRowEdge.reset();
    if (m_state.editingCell)
        closeEditor();
    changed();
}

void TableCardViewModel::titleFocused()
{
    if (m_callbacks.onTitleFocused)
        m_callbacks.onTitleFocused();
}

bool TableCardViewModel::handleKey(TableCardKey key, TableModifiers modifiers)
{
    // The result tells the caller whether the key was used; false means that nothing was changed
    // here.
    const bool notEditing = !m_state.editingCell;
    const bool commandsApply = m_isEditable && notEditing && modifiers.command;
    switch (key) {
    case TableCardKey::returnKey:
        if (!m_isEditable || isTextEditing())
            return false;
        if (const auto cell = selectedCell()) {
            beginEditing(*cell);
            return true;
        }
        return false;
    case TableCardKey::escape:
        if (!m_isEditable || !m_state.editingCell)
            return false;
        closeEditor();
        // Gives the focus back to the table. The cell stays selected, so Return opens it again.
        m_state.isTableFocused = true;
        changed();
        return true;
    case TableCardKey::deleteKey: {
        if (!m_isEditable || !notEditing)
            return false;
        const TableSelection current = selection();
        if (std::holds_alternative<TableSelection::None>(current.value))
            return false;
        // The order matters: a cell and the whole table also yield a set of columns, so both must
        // be taken before the last branch, which deletes columns. For them, Delete only empties
        // text.
        if (const auto* cell = std::get_if<TableSelection::Cell>(&current.value))
            updateCell(cell->row, cell->column, "");
        else if (std::holds_alternative<TableSelection::Row>(current.value) || std::holds_alternative<TableSelection::Rows>(current.value))
            deleteRows(selectedRowSet());
        else if (std::holds_alternative<TableSelection::All>(current.value))
            clearAllCells();
        else
            deleteColumns(selectedColumnSet());
        return true;
    }
    case TableCardKey::a:
        if (!commandsApply)
            return false;
        setSelection({ TableSelection::All {} });
        m_state.isTableFocused = true;
        changed();
        return true;
    case TableCardKey::b:
    case TableCardKey::i:
        if (!commandsApply)
            return false;
        toggleStyle(key == TableCardKey::b ? TableMarkdownStyle::bold : TableMarkdownStyle::italic);
        return true;
    case TableCardKey::plus:
    case TableCardKey::equals:
    case TableCardKey::minus:
        if (!commandsApply)
            return false;
        adjustFontSize(key == TableCardKey::minus ? -1 : 1);
        return true;
    case TableCardKey::up:
    case TableCardKey::down:
    case TableCardKey::left:
    case TableCardKey::right: {
        if (isTextEditing())
            return false;
        // Up gives (-1, 0) and right gives (0, 1). Modifiers are not looked at, so an arrow with
        // Shift moves the single cell too and does not extend the selection.
        const int64_t rowDelta = key == TableCardKey::up ? -1 : key == TableCardKey::down ? 1 : 0;
        const int64_t columnDelta = key == TableCardKey::left ? -1 : key == TableCardKey::right ? 1 : 0;
        return moveSelection(rowDelta, columnDelta);
    }
    }
    return false;
}

// MARK: Commands.

void TableCardViewModel::beginEditing(CellCoordinate cell)
{
    // Does not check m_isEditable; the callers here do so first. An edge and an open editor are
    // not shown as selected together, so both edges are cleared.
    m_state.selectedColumnEdge.reset();
    m_state.selectedRowEdge.reset();
    setSelection({ TableSelection::Cell { cell.row, cell.column } });
    m_state.editingCell = cell;
    m_state.focusedCell = cell;
    if (m_callbacks.onEditingChange)
        m_callbacks.onEditingChange(true);
    // The keyboard focus passes from the table to the cell's editor; closing the editor does not
    // undo this by itself.
    m_state.isTableFocused = false;
    changed();
}

// Typing on a selected cell replaces its text and opens the editor. The text is written first, so
// that the editor opens on the new content. Returns false, with nothing changed, unless the table
// is editable, no editor is open, exactly one cell is selected and the text is not empty.
bool TableCardViewModel::typeIntoSelectedCell(const std::string& text)
{
    const std::optional<CellCoordinate> cell = selectedCell();
    if (!m_isEditable || m_state.editingCell || !cell || text.empty())
        return false;
    updateCell(cell->row, cell->column, text);
    beginEditing(*cell);
    return true;
}

// Closes the editor and hands the focus to the table with the cell still selected, so arrow keys
// go on from there.
void TableCardViewModel::submitEditing()
{
    closeEditor();
    m_state.isTableFocused = true;
    changed();
}

// Unlike submitEditing(), it does not claim the focus for the table. Without an open editor it
// returns early, so the end of editing is not reported twice.
void TableCardViewModel::endEditing()
{
    if (!m_state.editingCell && !m_state.focusedCell)
        return;
    closeEditor();
    changed();
}

void TableCardViewModel::deleteRows(const std::set<int64_t>& rows)
{
    // Goes from the highest index down, so that a deletion does not shift the ones still to come.
    // For {1, 3}, deleting row 1 first would turn row 3 into row 2, and the second step would hit
    // the wrong row. Each row is a separate write of the card.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        modifyCard([&](CardData& value) { value.tableDeleteRow(*row); });
    // The old indices would now point at other rows.
    setSelection({ TableSelection::None {} });
}

void TableCardViewModel::deleteColumns(const std::set<int64_t>& columns)
{
    // Highest index first, for the same reason as in deleteRows().
    for (auto column = columns.rbegin(); column != columns.rend(); ++column)
        modifyCard([&](CardData& value) { value.tableDeleteColumn(*column); });
    setSelection({ TableSelection::None {} });
}

// Empties the text of every cell but keeps the rows, the columns and the column titles. A table
// without rows is not written at all.
void TableCardViewModel::clearAllCells()
{
    CardData value = card();
    auto rows = TableLayout::normalizeRows(value.tableRows(), int64_t(value.tableColumns().size()));
    if (rows.empty())
        return;
    for (auto& row : rows)
        std::ranges::fill(row, std::string());
    value.setTableRows(std::move(rows));
    m_card.write(value);
}

// Each cell is toggled by itself, not brought to one common style: with bold, "**a**" and "b"
// become "a" and "**b**". All cells go back in a single write.
void TableCardViewModel::toggleStyle(TableMarkdownStyle style)
{
    const std::vector<CellCoordinate> cells = selectedCellCoordinates();
    if (cells.empty())
        return;
    const std::string_view marker = style == TableMarkdownStyle::bold ? "**" : "*";
    CardData value = card();
    auto rows = TableLayout::normalizeRows(value.tableRows(), int64_t(value.tableColumns().size()));
    for (const CellCoordinate& cell : cells) {
        // The selection may be older than the table, since deleting from a row or column menu
        // leaves it as it was; coordinates that no longer exist are skipped.
        if (cell.row < 0 || cell.row >= int64_t(rows.size()) || cell.column < 0 || cell.column >= int64_t(rows[size_t(cell.row)].size()))
            continue;
        std::string& text = rows[size_t(cell.row)][size_t(cell.column)];
        // A blank cell would otherwise turn into bare markers, "****" for an empty one in bold.
        if (unicode::trimmingWhitespace(text).empty())
            continue;
        text = toggleMarkdownWrapper(text, marker);
    }
    value.setTableRows(std::move(rows));
    m_card.write(value);
}

void TableCardViewModel::adjustFontSize(double delta)
{
    // Kept between 9 and 28: a step up from 28 stays at 28. The size belongs to the whole table,
    // whatever is selected.
    const double size = std::max(std::min(card().tableFontSize() + delta, 28.0), 9.0);
    modifyCard([&](CardData& value) { value.setTableFontSize(size); });
}

bool TableCardViewModel::moveSelection(int64_t rowDelta, int64_t columnDelta)
{
    if (!m_isEditable || m_state.editingCell)
        return false;
    const CardData value = card();
    const int64_t rowCount = int64_t(TableLayoutSnapshot::effectiveRows(value).size());
    const int64_t columnCount = int64_t(TableLayoutSnapshot::effectiveColumns(value).size());
    // Without a single selected cell the move starts from (0, 0), so Down selects row 1, column 0.
    const CellCoordinate start = selectedCell().value_or(CellCoordinate {});
    // The inner max keeps the upper bound from falling below 0 in an empty table, as std::clamp
    // needs low <= high. At the table's border the same cell is selected again and the key still
    // counts as used.
    const int64_t row = std::clamp<int64_t>(start.row + rowDelta, 0, std::max<int64_t>(rowCount - 1, 0));
    const int64_t column = std::clamp<int64_t>(start.column + columnDelta, 0, std::max<int64_t>(columnCount - 1, 0));
    setSelection({ TableSelection::Cell { row, column } });
    m_state.isTableFocused = true;
    changed();
    return true;
}

// MARK: Grid actions.

void TableCardViewModel::cellClicked(CellCoordinate cell)
{
    if (!m_isEditable)
        return;
    // The first click selects a cell and a second one on it opens the editor. While an editor is
    // open, a click goes to selectCell(), which closes it.
    if (selectedCell() == cell && !m_state.editingCell) {
        beginEditing(cell);
        return;
    }
    selectCell(cell);
}

void TableCardViewModel::selectCell(CellCoordinate cell)
{
    if (m_state.editingCell)
        closeEditor();
    m_state.selectedColumnEdge.reset();
    m_state.selectedRowEdge.reset();
    setSelection({ TableSelection::Cell { cell.row, cell.column } });
    // Both anchors move to the cell, so a later shift-click on a row or column extends from here.
    m_state.rowSelectionAnchor = cell.row;
    m_state.columnSelectionAnchor = cell.column;
    m_state.isTableFocused = true;
    changed();
}

std::set<int64_t> TableCardViewModel::toggledOrRange(
    std::set<int64_t> current, std::optional<int64_t>& anchor, int64_t index, TableModifiers modifiers)
{
    // Shift wins over Command. The range replaces the selection and leaves the anchor in place, so
    // further shift-clicks turn around the same point: with anchor 2, a click on 5 gives {2, 3, 4,
    // 5} and then one on 0 gives {0, 1, 2}.
    if (modifiers.shift) {
        // Without an anchor the range starts at the lowest selected index, or at the clicked one
        // when nothing is selected.
        const int64_t from = anchor.value_or(current.empty() ? index : *current.begin());
        std::set<int64_t> range;
        for (int64_t value = std::min(from, index); value <= std::max(from, index); ++value)
            range.insert(value);
        return range;
    }
    // Moves even when the command-click below takes the index out of the selection.
    anchor = index;
    if (modifiers.command) {
        // erase() returns 0 when the index was not there: for {1, 3}, a click on 3 leaves {1}, and
        // one on 4 gives {1, 3, 4}.
        if (!current.erase(index))
            current.insert(index);
        return current;
    }
    return { index };
}

void TableCardViewModel::selectRow(int64_t row, TableModifiers modifiers)
{
    if (m_state.editingCell)
        closeEditor();
    m_state.selectedColumnEdge.reset();
    m_state.selectedRowEdge.reset();
    // The selection before the click is read as rows, so with the cell at row 2, column 5
    // selected, a command-click on row 4 selects rows 2 and 4.
    setSelection(selectionOf<TableSelection::Row, TableSelection::Rows>(
        toggledOrRange(selectedRowSet(), m_state.rowSelectionAnchor, row, modifiers)));
    m_state.isTableFocused = true;
    changed();
}

void TableCardViewModel::selectColumn(int64_t column, TableModifiers modifiers)
{
    if (m_state.editingCell)
        closeEditor();
    m_state.selectedColumnEdge.reset();
    m_state.selectedRowEdge.reset();
    // Columns have an anchor of their own. Selected rows read as no columns, so a command-click
    // then starts with the clicked column alone.
    setSelection(selectionOf<TableSelection::Column, TableSelection::Columns>(
        toggledOrRange(selectedColumnSet(), m_state.columnSelectionAnchor, column, modifiers)));
    m_state.isTableFocused = true;
    changed();
}

void TableCardViewModel::updateCell(int64_t row, int64_t column, std::string value)
{
    // Moving out of the captured value relies on modifyCard() running the change exactly once.
    modifyCard([&](CardData& card) { card.tableUpdateCell(row, column, std::move(value)); });
}

void TableCardViewModel::updateColumnTitle(int64_t column, std::string value)
{
    modifyCard([&](CardData& card) { card.tableUpdateColumnTitle(column, std::move(value)); });
}

void TableCardViewModel::updateTitle(std::string title)
{
    modifyCard([&](CardData& card) { card.title = std::move(title); });
}

void TableCardViewModel::insertRow(int64_t at)
{
    modifyCard([&](CardData& card) { card.tableInsertRow(at); });
}

void TableCardViewModel::insertColumn(int64_t at)
{
    modifyCard([&](CardData& card) { card.tableInsertColumn(at); });
}

// Deletes one row and, unlike deleteRows(), does not touch the selection.
void TableCardViewModel::deleteRow(int64_t at)
{
    modifyCard([&](CardData& card) { card.tableDeleteRow(at); });
}

void TableCardViewModel::deleteColumn(int64_t at)
{
    modifyCard([&](CardData& card) { card.tableDeleteColumn(at); });
}

void TableCardViewModel::toggleRowHeaders()
{
    modifyCard([](CardData& card) { card.setTableShowsRowHeaders(!card.tableShowsRowHeaders()); });
}

// MARK: Context menus.

std::vector<TableMenuItem> TableCardViewModel::cornerMenu()
{
    if (!m_isEditable)
        return {};
    // The title is fixed when the menu is built, while the action flips whatever the card holds
    // when it is chosen.
    const bool shows = card().tableShowsRowHeaders();
    return { { shows ? "Hide Row Numbers" : "Show Row Numbers", [this] { toggleRowHeaders(); } } };
}

std::vector<TableMenuItem> TableCardViewModel::columnMenu(int64_t column)
{
    if (!m_isEditable)
        return {};
    // The actions hold this and the index as it was when the menu was built, so the menu must not
    // outlive the view model. For column 2, the left insertion passes 2 and the right one 3.
    return {
        { "Insert Column Left", [this, column] { insertColumn(column); } },
        { "Insert Column Right", [this, column] { insertColumn(column + 1); } },
        {},
        { "Delete Column", [this, column] { deleteColumn(column); } },
    };
}

std::vector<TableMenuItem> TableCardViewModel::rowMenu(int64_t row)
{
    if (!m_isEditable)
        return {};
    return {
        { "Insert Row Above", [this, row] { insertRow(row); } },
        { "Insert Row Below", [this, row] { insertRow(row + 1); } },
        {},
        { "Delete Row", [this, row] { deleteRow(row); } },
    };
}

std::vector<TableMenuItem> TableCardViewModel::gridMenu()
{
    if (!m_isEditable)
        return {};
    const CardData value = card();
    const std::set<int64_t> rows = selectedRowSet();
    const std::set<int64_t> columns = selectedColumnSet();
    const int64_t lastRow = std::max<int64_t>(int64_t(TableLayoutSnapshot::effectiveRows(value).size()) - 1, 0);
    const int64_t lastColumn = std::max<int64_t>(int64_t(TableLayoutSnapshot::effectiveColumns(value).size()) - 1, 0);
    // Insertions refer to the lowest selected index, or to the last one when none is selected.
    // With rows {1, 3}, "Insert Row Above" passes 1 and "Insert Row Below" passes 2; with no
    // selected row among 4, they pass 3 and 4. An empty table gives 0.
    const int64_t row = rows.empty() ? lastRow : *rows.begin();
    const int64_t column = columns.empty() ? lastColumn : *columns.begin();
    std::vector<TableMenuItem> items {
        { "Insert Row Above", [this, row] { insertRow(row); } },
        { "Insert Row Below", [this, row] { insertRow(row + 1); } },
        {},
        { "Insert Column Left", [this, column] { insertColumn(column); } },
        { "Insert Column Right", [this, column] { insertColumn(column + 1); } },
    };
    std::vector<TableMenuItem> removals;
    // The set is copied into the action, so it deletes the rows selected when the menu was built.
    // A selected cell offers both its row and its column.
    if (!rows.empty())
        removals.push_back({ "Delete Row", [this, rows] { deleteRows(rows); } });
    if (!columns.empty())
        removals.push_back({ "Delete Column", [this, columns] { deleteColumns(columns); } });
    const TableSelection current = selection();
    if (const auto* cell = std::get_if<TableSelection::Cell>(&current.value))
        removals.push_back({ "Clear Cell", [this, cell = *cell] { updateCell(cell.row, cell.column, ""); } });
    if (std::holds_alternative<TableSelection::All>(current.value))
        removals.push_back({ "Clear All Cells", [this] { clearAllCells(); } });
    // The empty item is added only when something follows it, so the menu does not end with one.
    if (!removals.empty()) {
        items.push_back({});
        std::ranges::move(removals, std::back_inserter(items));
    }
    return items;
}

// MARK: Resizing.

void TableCardViewModel::cornerDragChanged(const TableLayoutSnapshot& layout, Size translation)
{
    // Without a resize callback the drag does nothing, and the card is not marked as manually
    // sized either.
    if (!m_callbacks.onResize)
        return;
    // Only the first step of a drag keeps the start size and marks the card.
    if (!m_state.isResizing) {
        m_state.isResizing = true;
        m_state.resizeStartSize = TableResize::cornerStartSize(layout, m_frameSize);
        modifyCard([](CardData& card) { card.setTableUsesManualSize(true); });
    }
    // The translation is applied to the kept start size, so it must be the whole distance since
    // the drag began, not the distance since the last step.
    m_callbacks.onResize(TableResize::cornerDraggedSize(layout, m_state.resizeStartSize, translation));
}

void TableCardViewModel::cornerDragEnded()
{
    // Makes the next drag take a new start size.
    m_state.isResizing = false;
}

void TableCardViewModel::columnEdgeHovered(int64_t edge, bool inside)
{
    if (inside)
        m_state.hoveredColumnEdge = edge;
    else if (m_state.hoveredColumnEdge == edge)
        m_state.hoveredColumnEdge.reset();
    else
        return;
    changed();
}

void TableCardViewModel::rowEdgeHovered(int64_t edge, bool inside)
{
    if (inside)
        m_state.hoveredRowEdge = edge;
    else if (m_state.hoveredRowEdge == edge)
        m_state.hoveredRowEdge.reset();
    else
        return;
    changed();
}

void TableCardViewModel::columnEdgeClicked(int64_t edge)
{
    if (!m_isEditable)
        return;
    // Keeps cardClicked() from clearing this edge with the same click. Selecting a column edge
    // drops a selected row edge, and the other way round, so at most one edge is selected.
    m_state.suppressEdgeClear = true;
    m_state.selectedColumnEdge = edge;
    m_state.selectedRowEdge.reset();
    changed();
}

void TableCardViewModel::rowEdgeClicked(int64_t edge)
{
    if (!m_isEditable)
        return;
    m_state.suppressEdgeClear = true;
    m_state.selectedRowEdge = edge;
    m_state.selectedColumnEdge.reset();
    changed();
}

void TableCardViewModel::columnResizeChanged(int64_t edge, double translationWidth)
{
    const TableLayoutSnapshot layout = makeLayoutSnapshot();
    m_state.suppressEdgeClear = true;
    m_state.selectedColumnEdge = edge;
    m_state.selectedRowEdge.reset();
    // The first step keeps the widths the drag starts from. A card without stored widths receives
    // them now, so that it has a full list even if no dragged widths result below.
    if (!m_state.activeColumnResize) {
        m_state.activeColumnResize = edge;
        m_state.resizeStartColumnWidths = layout.rawColumnWidths;
        if (card().tableColumnWidths().empty())
            modifyCard([&](CardData& card) { card.setTableColumnWidths(m_state.resizeStartColumnWidths); });
    }
    // Every step starts from the kept widths, so translations of 10 and then 15 end at 15, not 25.
    // When no widths come back the card is left as it is.
    if (auto widths = TableResize::draggedColumnWidths(m_state.resizeStartColumnWidths, edge, translationWidth, layout.layoutScale.width))
        modifyCard([&](CardData& card) { card.setTableColumnWidths(std::move(*widths)); });
    changed();
}

void TableCardViewModel::columnResizeEnded()
{
    // The edge stays selected after the resize; only the running drag is forgotten, so that the
    // next one keeps new start widths.
    m_state.activeColumnResize.reset();
    changed();
}

void TableCardViewModel::rowResizeChanged(int64_t edge, double translationHeight)
{
    const TableLayoutSnapshot layout = makeLayoutSnapshot();
    m_state.suppressEdgeClear = true;
    m_state.selectedRowEdge = edge;
    m_state.selectedColumnEdge.reset();
    // As for columns: the first step keeps the start heights, and later ones are worked out from
    // them and the whole translation.
    if (!m_state.activeRowResize) {
        m_state.activeRowResize = edge;
        m_state.resizeStartRowHeights = layout.rawRowHeights;
        if (card().tableRowHeights().empty())
            modifyCard([&](CardData& card) { card.setTableRowHeights(m_state.resizeStartRowHeights); });
    }
    if (auto heights = TableResize::draggedRowHeights(m_state.resizeStartRowHeights, edge, translationHeight, layout.layoutScale.height))
        modifyCard([&](CardData& card) { card.setTableRowHeights(std::move(*heights)); });
    changed();
}

void TableCardViewModel::rowResizeEnded()
{
    m_state.activeRowResize.reset();
    changed();
}

std::optional<TableResize::HighlightLine> TableCardViewModel::columnHighlight(const TableLayoutSnapshot& layout) const
{
    // All three edges may be set at once, since a resize also selects its edge; TableResize
    // decides between them.
    return TableResize::columnHighlight(layout, m_state.activeColumnResize, m_state.selectedColumnEdge, m_state.hoveredColumnEdge);
}

std::optional<TableResize::HighlightLine> TableCardViewModel::rowHighlight(const TableLayoutSnapshot& layout) const
{
    return TableResize::rowHighlight(layout, m_state.activeRowResize, m_state.selectedRowEdge, m_state.hoveredRowEdge);
}

// MARK: Reordering.

void TableCardViewModel::rowDragChanged(int64_t row, double translationHeight, TableModifiers modifiers)
{
    if (!m_isEditable)
        return;
    m_state.dragRowSource = row;
    const std::set<int64_t> selected = selectedRowSet();
    // Without modifiers, the first step narrows the selection to the dragged row, and later steps
    // find it so and leave it. A cell selected in that row counts as the row and stays selected.
    if (!selected.contains(row) || selected.size() > 1)
        selectRow(row, modifiers);
    const TableLayoutSnapshot layout = makeLayoutSnapshot();
    // When there is no probe, the insertion index of an earlier step stays in force.
    if (const auto probe = TableReorder::rowProbe(layout, row, translationHeight))
        m_state.dragInsertRowIndex = TableReorder::rowInsertionIndex(layout, *probe);
    changed();
}

void TableCardViewModel::rowDragEnded()
{
    // Both values are needed: a drag that never found an insertion index moves nothing.
    if (m_state.dragRowSource && m_state.dragInsertRowIndex) {
        const int64_t source = *m_state.dragRowSource;
        // The target is the row's index after the move, so the selection follows the moved row.
        // Only the dragged row moves.
        const int64_t target = TableReorder::moveTarget(source, *m_state.dragInsertRowIndex);
        modifyCard([&](CardData& card) { card.tableMoveRow(source, target); });
        setSelection({ TableSelection::Row { target } });
    }
    // Cleared in either case, so that the next drag cannot end on this one's insertion index.
    m_state.dragRowSource.reset();
    m_state.dragInsertRowIndex.reset();
    changed();
}

void TableCardViewModel::columnDragChanged(int64_t column, double translationWidth, TableModifiers modifiers)
{
    if (!m_isEditable)
        return;
    m_state.dragColumnSource = column;
    const std::set<int64_t> selected = selectedColumnSet();
    // Same rule as in rowDragChanged(), with the column anchor.
    if (!selected.contains(column) || selected.size() > 1)
        selectColumn(column, modifiers);
    const TableLayoutSnapshot layout = makeLayoutSnapshot();
    if (const auto probe = TableReorder::columnProbe(layout, column, translationWidth))
        m_state.dragInsertColumnIndex = TableReorder::columnInsertionIndex(layout, *probe);
    changed();
}

void TableCardViewModel::columnDragEnded()
{
    if (m_state.dragColumnSource && m_state.dragInsertColumnIndex) {
        const int64_t source = *m_state.dragColumnSource;
        // Works like the end of a row drag: one column moves, and the selection goes with it.
        const int64_t target = TableReorder::moveTarget(source, *m_state.dragInsertColumnIndex);
        modifyCard([&](CardData& card) { card.tableMoveColumn(source, target); });
        setSelection({ TableSelection::Column { target } });
    }
    m_state.dragColumnSource.reset();
    m_state.dragInsertColumnIndex.reset();
    changed();
}

// MARK: Text utilities.

std::string TableCardViewModel::toggleMarkdownWrapper(std::string_view text, std::string_view marker, std::optional<std::string_view> suffix)
{
    const std::string_view closing = suffix.value_or(marker);
    // The size check keeps the two markers from overlapping. "***" starts and ends with "**" but
    // is shorter than 4, so the length passed to substr() would wrap around; it is wrapped to
    // "*******" instead. "**a**" gives "a".
    if (text.starts_with(marker) && text.ends_with(closing) && text.size() >= marker.size() + closing.size())
        return std::string(text.substr(marker.size(), text.size() - marker.size() - closing.size()));
    std::string wrapped;
    wrapped.reserve(marker.size() + text.size() + closing.size());
    wrapped.append(marker).append(text).append(closing);
    return wrapped;
}

// A plain substring test, not a parser: it may say yes to ordinary text, such as "2*3" or "a_b".
// The link prefixes are matched in lower case only.
bool TableCardViewModel::containsMarkdownOrLink(std::string_view text)
{
    const auto contains = [text](std::string_view part) { return text.find(part) != std::string_view::npos; };
    if (contains("http://") || contains("https://"))
        return true;
    if (contains("](") && contains("["))
        return true;
    return contains("**") || contains("__") || contains("*") || contains("_");
}

} // namespace tolvin::desktop
