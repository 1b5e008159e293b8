/*
 * Turns a table card and its selection into an ordered list of toolbar controls, and turns the use
 * of those controls into edits of the card. `make` copies what the toolbar needs; `controls` picks
 * the button group from the selection and binds actions to copies of the callbacks.
 * `TableCardToolbarEdits` can supply those callbacks, reading a card, changing it and writing it
 * back. An edit doesn't update values already made, so indices held by old controls describe the
 * earlier card.
 */
#include "Model/Components/TableCardToolbarValues.hpp"

#include "Model/Components/HTMLCardToolbarValues.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

namespace {

TableToolbarControl button(std::string icon, std::string title, std::function<void()> action)
{
    TableToolbarControl control;
    control.kind = TableToolbarControl::Kind::button;
    control.icon = std::move(icon);
    control.title = std::move(title);
    control.action = std::move(action);
    return control;
}

TableToolbarControl divider()
{
    return {};
}

} // namespace

TableCardToolbarValues TableCardToolbarValues::make(const CardData& card, const TableSelection& selection, TableCardToolbarCallbacks callbacks)
{
    // The initialisers are positional and must follow the struct's field order; the two counts
    // share a type, so swapping them would still compile.
    return { selection, int64_t(card.tableRows().size()), int64_t(card.tableColumns().size()), card.tableFontSize(),
        card.tableShowsRowHeaders(), card.tableRowColors(), std::move(callbacks) };
}

// A lone row becomes a one-element set, so both row cases are handled alike; the empty set tells
// `controls` that no rows are selected.
std::set<int64_t> TableCardToolbarValues::selectedRowSet() const
{
    if (const auto* row = std::get_if<TableSelection::Row>(&selection.value))
        return { row->index };
    if (const auto* rows = std::get_if<TableSelection::Rows>(&selection.value))
        return rows->indices;
    return {};
}

std::set<int64_t> TableCardToolbarValues::selectedColumnSet() const
{
    if (const auto* column = std::get_if<TableSelection::Column>(&selection.value))
        return { column->index };
    if (const auto* columns = std::get_if<TableSelection::Columns>(&selection.value))
        return columns->indices;
    return {};
}

std::string TableCardToolbarValues::selectedRowColor() const
{
    const std::set<int64_t> rows = selectedRowSet();
    if (rows.empty())
        return "transparent";
    const int64_t lowest = *rows.begin();
    // The colour list may be shorter than the table, and an entry may be an empty string; both
    // read as "transparent".
    if (lowest < 0 || lowest >= int64_t(rowColors.size()) || rowColors[size_t(lowest)].empty())
        return "transparent";
    return rowColors[size_t(lowest)];
}

int64_t TableCardToolbarValues::wholeFontSize(double fontSize)
{
    // NaN, infinities and magnitudes from 1e15 up are turned away before the cast, since
    // converting a double outside the int64_t range is undefined. 13.9 gives 13.
    if (!std::isfinite(fontSize) || std::abs(fontSize) >= 1e15)
        return 15;
    return int64_t(std::trunc(fontSize));
}

std::vector<int64_t> TableCardToolbarValues::fontSizeChoices(double fontSize)
{
    std::vector<int64_t> choices { 10, 11, 12, 13, 14, 15, 16, 18, 20, 24 };
    const int64_t current = wholeFontSize(fontSize);
    // Both searches need the presets in ascending order. A size of 17 goes in between 16 and 18,
    // while 15 is found and not added twice.
    if (!std::ranges::binary_search(choices, current))
        choices.insert(std::ranges::upper_bound(choices, current), current);
    return choices;
}

std::vector<TableToolbarControl> TableCardToolbarValues::controls() const
{
    const TableCardToolbarCallbacks& call = callbacks;
    // The lambdas hold their own copy of the callbacks, although `call` is a reference here, so a
    // control still works after this object is gone. An unset callback makes the action do
    // nothing.
    const auto insertRow = [call](int64_t at) { return [call, at] { if (call.onInsertRow) call.onInsertRow(at); }; };
    const auto insertColumn = [call](int64_t at) { return [call, at] { if (call.onInsertColumn) call.onInsertColumn(at); }; };

    std::vector<TableToolbarControl> controls;
    const std::set<int64_t> rows = selectedRowSet();
    const std::set<int64_t> columns = selectedColumnSet();
    if (!rows.empty()) {
        // Insert positions come from the ends of the set: with rows 2 and 4 selected, "Row Above"
        // inserts at 2 and "Row Below" at 5.
        controls.push_back(button("arrow.up.to.line", "Row Above", insertRow(*rows.begin())));
        controls.push_back(button("arrow.down.to.line", "Row Below", insertRow(*rows.rbegin() + 1)));
        controls.push_back(button("trash", "Delete Row", [call, rows] { if (call.onDeleteRows) call.onDeleteRows(rows); }));
        controls.push_back(divider());
        TableToolbarControl palette;
        palette.kind = TableToolbarControl::Kind::colorPalette;
        palette.title = "Row";
        palette.displayValue = selectedRowColor();
        palette.choose = [call, rows](const std::string& color) { if (call.onSetRowColor) call.onSetRowColor(rows, color); };
        controls.push_back(std::move(palette));
        controls.push_back(divider());
        controls.push_back(button("plus", "Column", insertColumn(columnCount)));
    } else if (!columns.empty()) {
        controls.push_back(button("plus", "Row", insertRow(rowCount)));
        controls.push_back(divider());
        controls.push_back(button("arrow.left.to.line", "Col Left", insertColumn(*columns.begin())));
        controls.push_back(button("arrow.right.to.line", "Col Right", insertColumn(*columns.rbegin() + 1)));
        controls.push_back(button("trash", "Delete Col", [call, columns] { if (call.onDeleteColumns) call.onDeleteColumns(columns); }));
    } else {
        controls.push_back(button("plus", "Row", insertRow(rowCount)));
        controls.push_back(button("plus", "Column", insertColumn(columnCount)));
    }
    controls.push_back(divider());

    TableToolbarControl size;
    size.kind = TableToolbarControl::Kind::dropdown;
    size.title = "Size";
    const std::string current = std::to_string(wholeFontSize(fontSize));
    size.displayValue = current + "px";
    for (const int64_t choice : fontSizeChoices(fontSize))
        size.options.emplace_back(std::to_string(choice), std::to_string(choice) + "px");
    size.selectedValue = current;
    // When `number` yields no value the choice is dropped and no size is set.
    size.choose = [call](const std::string& value) {
        if (const auto number = HTMLCardToolbarValues::number(value); number && call.onSetFontSize)
            call.onSetFontSize(*number);
    };
    controls.push_back(std::move(size));
    controls.push_back(divider());

    TableToolbarControl numbers;
    numbers.kind = TableToolbarControl::Kind::toggle;
    numbers.icon = "number";
    numbers.title = "Row #";
    numbers.isActive = showsRowHeaders;
    numbers.action = [call] { if (call.onToggleRowHeaders) call.onToggleRowHeaders(); };
    controls.push_back(std::move(numbers));
    return controls;
}

void TableCardToolbarEdits::insertRow(int64_t at) const
{
    CardData card = read();
    card.tableInsertRow(at);
    write(card);
}

void TableCardToolbarEdits::insertColumn(int64_t at) const
{
    CardData card = read();
    card.tableInsertColumn(at);
    write(card);
}

void TableCardToolbarEdits::deleteRows(const std::set<int64_t>& rows) const
{
    // Each deletion shifts the rows after it, so going from the highest index keeps the rest
    // valid: for rows 1 and 3, removing 3 leaves 1 where it was. Each pass reads the card again to
    // build on the previous write.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        CardData card = read();
        card.tableDeleteRow(*row);
        write(card);
    }
    if (clearSelection)
        clearSelection();
}

void TableCardToolbarEdits::deleteColumns(const std::set<int64_t>& columns) const
{
    for (auto column = columns.rbegin(); column != columns.rend(); ++column) {
        CardData card = read();
        card.tableDeleteColumn(*column);
        write(card);
    }
    if (clearSelection)
        clearSelection();
}

void TableCardToolbarEdits::setFontSize(double size) const
{
    CardData card = read();
    card.setTableFontSize(size);
    write(card);
}

void TableCardToolbarEdits::toggleRowHeaders() const
{
    // The flag flipped is the one on the card just read, not the value copied into the toolbar
    // when it was made.
    CardData card = read();
    card.setTableShowsRowHeaders(!card.tableShowsRowHeaders());
    write(card);
}

void TableCardToolbarEdits::setRowColor(const std::set<int64_t>& rows, const std::string& color) const
{
    CardData card = read();
    std::vector<std::string> colors = card.tableRowColors();
    const size_t rowCount = card.tableRows().size();
    // Grows the list but doesn't cut it, so each existing row has an entry to write to and entries
    // past the last row are kept.
    if (colors.size() < rowCount)
        colors.resize(rowCount);
    for (const int64_t row : rows) {
        if (row >= 0 && row < int64_t(colors.size()))
            colors[size_t(row)] = color == "transparent" ? std::string() : color;
    }
    card.setTableRowColors(std::move(colors));
    write(card);
}

TableCardToolbarCallbacks TableCardToolbarEdits::callbacks() const
{
    // Each callback captures a copy, so it doesn't depend on this object's lifetime. The list
    // below is positional: row and column callbacks have equal signatures, and a wrong order would
    // compile yet edit the other axis.
    const TableCardToolbarEdits edits = *this;
    return {
        [edits](int64_t at) { edits.insertRow(at); },
        [edits](int64_t at) { edits.insertColumn(at); },
        [edits](const std::set<int64_t>& rows) { edits.deleteRows(rows); },
        [edits](const std::set<int64_t>& columns) { edits.deleteColumns(columns); },
        [edits](double size) { edits.setFontSize(size); },
        [edits] { edits.toggleRowHeaders(); },
        [edits](const std::set<int64_t>& rows, const std::string& color) { edits.setRowColor(rows, color); },
    };
}

} // namespace tolvin::desktop
