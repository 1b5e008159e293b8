// Editing a table card: rows, columns, cells and the normalising that keeps the
// table's lists in step.
#include "Model/Models/CardData.hpp"

#include "Model/Utilities/TableLayout.hpp"

#include <algorithm>

namespace tolvin::desktop {

namespace {

// These sizes fill gaps in a list that already has entries. An empty width or height list is left
// empty by every edit below.
constexpr double defaultColumnWidth = 90;
constexpr double defaultRowHeight = 28;

using Rows = std::vector<std::vector<std::string>>;

// Signed, so that it compares directly with the int64_t indices, which may be negative, and so
// that count - 1 cannot wrap around.
int64_t count(const auto& list)
{
    return int64_t(list.size());
}

int64_t clamped(int64_t value, int64_t lower, int64_t upper)
{
    return std::max(lower, std::min(value, upper));
}

// Cuts a long list or pads a short one: widths {50, 120} resized to 3 become {50, 120, 90}.
template<typename T>
void resized(std::vector<T>& list, int64_t size, T filler)
{
    list.resize(size_t(size), filler);
}

// The index must lie between 0 and the list's size, where the size itself appends. Callers clamp
// it first.
template<typename T>
void insertAt(std::vector<T>& list, int64_t index, T value)
{
    list.insert(list.begin() + index, std::move(value));
}

// The target is the element's place in the finished list, because it is put back after the
// removal: moving 0 to 2 in A B C D gives B C A D. Both indices must be valid positions in the
// list.
template<typename T>
void moveElement(std::vector<T>& list, int64_t from, int64_t to)
{
    T element = std::move(list[size_t(from)]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + to, std::move(element));
}

} // namespace

// Leaves the table with at least one column and one row, then fits the width and height lists to
// those counts.
void CardData::tableNormalize()
{
    if (!payload.as<TableCardContent>())
        return;
    auto columns = tableColumns();
    auto rows = tableRows();
    auto widths = tableColumnWidths();
    auto heights = tableRowHeights();
    if (columns.empty())
        columns = { TableLayout::excelColumnLabel(0) };
    if (rows.empty())
        rows = { std::vector<std::string>(columns.size()) };
    else
        rows = TableLayout::normalizeRows(rows, count(columns));
    // Taken now because the rows are moved away below, yet the heights still need their number.
    const int64_t rowCount = count(rows);
    setTableColumns(std::move(columns));
    setTableRows(std::move(rows));
    if (!widths.empty()) {
        // The local columns have been moved from, so the count is read back from the card.
        resized(widths, count(tableColumns()), defaultColumnWidth);
        setTableColumnWidths(std::move(widths));
    }
    if (!heights.empty()) {
        resized(heights, rowCount, defaultRowHeight);
        setTableRowHeights(std::move(heights));
    }
}

// The new row takes the given position and pushes later ones down. Positions outside the table go
// to the nearest end: with three rows, 10 appends and -1 inserts at the top.
void CardData::tableInsertRow(int64_t at)
{
    if (!payload.as<TableCardContent>())
        return;
    // A table without columns still gets rows of one cell.
    const int64_t columnCount = std::max<int64_t>(count(tableColumns()), 1);
    Rows rows = TableLayout::normalizeRows(tableRows(), columnCount);
    const int64_t index = clamped(at, 0, count(rows));
    insertAt(rows, index, std::vector<std::string>(size_t(columnCount)));
    setTableRows(std::move(rows));
    if (auto heights = tableRowHeights(); !heights.empty()) {
        // The height list may be shorter than the rows, so the position is capped at its end to
        // keep the insertion in range. The colours are treated likewise.
        insertAt(heights, std::min(index, count(heights)), defaultRowHeight);
        setTableRowHeights(std::move(heights));
    }
    if (auto colors = tableRowColors(); !colors.empty()) {
        insertAt(colors, std::min(index, count(colors)), std::string());
        setTableRowColors(std::move(colors));
    }
}

// An invalid position is ignored here, not clamped as on insertion, so a wrong index cannot remove
// a neighbouring row. The last remaining row is kept.
void CardData::tableDeleteRow(int64_t at)
{
    if (!payload.as<TableCardContent>())
        return;
    Rows rows = TableLayout::normalizeRows(tableRows(), std::max<int64_t>(count(tableColumns()), 1));
    if (count(rows) < 2 || at < 0 || at >= count(rows))
        return;
    rows.erase(rows.begin() + at);
    setTableRows(std::move(rows));
    // A list too short to reach this row has no entry to remove.
    if (auto heights = tableRowHeights(); !heights.empty() && at < count(heights)) {
        heights.erase(heights.begin() + at);
        setTableRowHeights(std::move(heights));
    }
    if (auto colors = tableRowColors(); !colors.empty() && at < count(colors)) {
        colors.erase(colors.begin() + at);
        setTableRowColors(std::move(colors));
    }
}

// The source must exist, but the target is clamped: with three rows, moving 0 to 9 puts the row
// last, at 2.
void CardData::tableMoveRow(int64_t from, int64_t to)
{
    if (!payload.as<TableCardContent>())
        return;
    Rows rows = TableLayout::normalizeRows(tableRows(), std::max<int64_t>(count(tableColumns()), 1));
    if (from < 0 || from >= count(rows))
        return;
    const int64_t target = clamped(to, 0, count(rows) - 1);
    if (target == from)
        return;
    moveElement(rows, from, target);
    setTableRows(std::move(rows));
    // Both positions must exist in this list too, or moveElement would reach past its end;
    // otherwise the list stays as it is.
    if (auto heights = tableRowHeights(); !heights.empty() && from < count(heights) && target < count(heights)) {
        moveElement(heights, from, target);
        setTableRowHeights(std::move(heights));
    }
    if (auto colors = tableRowColors(); !colors.empty() && from < count(colors) && target < count(colors)) {
        moveElement(colors, from, target);
        setTableRowColors(std::move(colors));
    }
}

void CardData::tableInsertColumn(int64_t at)
{
    if (!payload.as<TableCardContent>())
        return;
    auto columns = tableColumns();
    const int64_t oldCount = count(columns);
    const int64_t index = clamped(at, 0, oldCount);
    // The new column is labelled by its position; the titles of the others are kept.
    insertAt(columns, index, TableLayout::excelColumnLabel(index));
    // The rows are fitted to the count before the insertion, so that the one cell added to each
    // brings it level with the new column list.
    Rows rows = TableLayout::normalizeRows(tableRows(), oldCount);
    for (auto& row : rows)
        insertAt(row, std::min(index, count(row)), std::string());
    setTableColumns(std::move(columns));
    setTableRows(std::move(rows));
    if (auto widths = tableColumnWidths(); !widths.empty()) {
        insertAt(widths, std::min(index, count(widths)), defaultColumnWidth);
        setTableColumnWidths(std::move(widths));
    }
}

// Changes the heading only; cells and widths are untouched, and an index outside the columns is
// ignored.
void CardData::tableUpdateColumnTitle(int64_t index, std::string value)
{
    auto columns = tableColumns();
    if (!payload.as<TableCardContent>() || index < 0 || index >= count(columns))
        return;
    columns[size_t(index)] = std::move(value);
    setTableColumns(std::move(columns));
}

void CardData::tableDeleteColumn(int64_t at)
{
    if (!payload.as<TableCardContent>())
        return;
    auto columns = tableColumns();
    const int64_t oldCount = count(columns);
    // The last remaining column cannot be deleted, which upholds the minimum of one that
    // tableNormalize sets.
    if (oldCount < 2 || at < 0 || at >= oldCount)
        return;
    columns.erase(columns.begin() + at);
    // Uses the count from before the deletion, so each row still has a cell at this position. With
    // the reduced count, deleting the last column would erase at the end of the row, which is
    // undefined behaviour.
    Rows rows = TableLayout::normalizeRows(tableRows(), oldCount);
    for (auto& row : rows)
        row.erase(row.begin() + at);
    setTableColumns(std::move(columns));
    setTableRows(std::move(rows));
    if (auto widths = tableColumnWidths(); !widths.empty() && at < count(widths)) {
        widths.erase(widths.begin() + at);
        setTableColumnWidths(std::move(widths));
    }
}

void CardData::tableMoveColumn(int64_t from, int64_t to)
{
    if (!payload.as<TableCardContent>())
        return;
    auto columns = tableColumns();
    if (from < 0 || from >= count(columns))
        return;
    const int64_t target = clamped(to, 0, count(columns) - 1);
    if (target == from)
        return;
    moveElement(columns, from, target);
    // Moving a column does not change the count, so the rows can be fitted after the titles have
    // moved. Each row then repeats the same move, which keeps cells under their titles.
    Rows rows = TableLayout::normalizeRows(tableRows(), count(columns));
    for (auto& row : rows)
        moveElement(row, from, target);
    setTableColumns(std::move(columns));
    setTableRows(std::move(rows));
    if (auto widths = tableColumnWidths(); !widths.empty() && from < count(widths) && target < count(widths)) {
        moveElement(widths, from, target);
        setTableColumnWidths(std::move(widths));
    }
}

void CardData::tableUpdateCell(int64_t row, int64_t column, std::string value)
{
    if (!payload.as<TableCardContent>())
        return;
    Rows rows = TableLayout::normalizeRows(tableRows(), count(tableColumns()));
    // The row is tested before it is used to look up the number of cells; the order of these
    // conditions keeps that lookup in range.
    if (row < 0 || row >= count(rows) || column < 0 || column >= count(rows[size_t(row)]))
        return;
    rows[size_t(row)][size_t(column)] = std::move(value);
    setTableRows(std::move(rows));
}

// Hands each kind of edit to its method above. Those methods ignore an invalid position without a
// report, so the caller cannot tell from here whether anything changed.
void CardData::tableApply(const TableEditOperation& operation)
{
    using Operation = TableEditOperation;
    std::visit(
        [this](const auto& edit) {
            using Edit = std::decay_t<decltype(edit)>;
            // The branches must be if constexpr, because the edit types have different members and
            // only the matching branch may be compiled. The final else takes whatever is not
            // named, so a new kind of edit needs a branch of its own before it.
            if constexpr (std::is_same_v<Edit, Operation::UpdateCell>)
                tableUpdateCell(edit.row, edit.column, edit.value);
            else if constexpr (std::is_same_v<Edit, Operation::UpdateColumnTitle>)
                tableUpdateColumnTitle(edit.index, edit.value);
            else if constexpr (std::is_same_v<Edit, Operation::InsertRow>)
                tableInsertRow(edit.at);
            else if constexpr (std::is_same_v<Edit, Operation::DeleteRow>)
                tableDeleteRow(edit.at);
            else if constexpr (std::is_same_v<Edit, Operation::MoveRow>)
                tableMoveRow(edit.from, edit.to);
            else if constexpr (std::is_same_v<Edit, Operation::InsertColumn>)
                tableInsertColumn(edit.at);
            else if constexpr (std::is_same_v<Edit, Operation::DeleteColumn>)
                tableDeleteColumn(edit.at);
            else
                tableMoveColumn(edit.from, edit.to);
        },
        operation.value);
}

} // namespace tolvin::desktop
