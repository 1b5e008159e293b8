// What the table card's floating toolbar shows and what its controls do: the row, column
// or default group chosen by the selection, the font size choices and the row-number
// switch, each control carrying the callback it reports to. The host applies the edits
// (`TableCardToolbarEdits`) and builds the toolbar again from the changed card.
#pragma once

#include "Model/Models/CardData.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tolvin::desktop {

struct TableCardToolbarCallbacks {
    std::function<void(int64_t)> onInsertRow;
    std::function<void(int64_t)> onInsertColumn;
    std::function<void(const std::set<int64_t>&)> onDeleteRows;
    std::function<void(const std::set<int64_t>&)> onDeleteColumns;
    std::function<void(double)> onSetFontSize;
    std::function<void()> onToggleRowHeaders;
    std::function<void(const std::set<int64_t>&, const std::string&)> onSetRowColor;
};

struct TableToolbarControl {
    enum class Kind { button, toggle, dropdown, colorPalette, divider };

    Kind kind = Kind::divider;
    // Symbol name, for buttons and the toggle.
    std::string icon;
    // Button title, or the label of a drop-down or palette.
    std::string title;
    bool isActive = false;
    // dropdown: the shown value; colorPalette: the current colour string.
    std::string displayValue;
    // dropdown: (value, label) in menu order, and the value marked.
    std::vector<std::pair<std::string, std::string>> options;
    std::string selectedValue;
    // Buttons and the toggle.
    std::function<void()> action;
    // dropdown: the chosen value; colorPalette: the picked colour string.
    std::function<void(const std::string&)> choose;
};

struct TableCardToolbarValues {
    TableSelection selection;
    int64_t rowCount = 0;
    int64_t columnCount = 0;
    double fontSize = 15;
    bool showsRowHeaders = false;
    std::vector<std::string> rowColors;
    TableCardToolbarCallbacks callbacks;

    // From the card's table as stored and the board's selection of it.
    static TableCardToolbarValues make(const CardData& card, const TableSelection& selection, TableCardToolbarCallbacks callbacks);

    // Rows of `row`/`rows` only; columns of `column`/`columns` only.
    std::set<int64_t> selectedRowSet() const;
    std::set<int64_t> selectedColumnSet() const;
    // The lowest selected row's colour; "transparent" when it has none.
    std::string selectedRowColor() const;

    // The controls left to right: the selection group, a divider, the size drop-down, a
    // divider and "Row #".
    std::vector<TableToolbarControl> controls() const;

    // The whole size of `fontSize` (the fraction dropped) with the preset sizes, ascending
    // and each once. A size with no whole form (a damaged file) counts as 15.
    static int64_t wholeFontSize(double fontSize);
    static std::vector<int64_t> fontSizeChoices(double fontSize);
};

// The host's side: each edit reads the card through the binding, changes it and writes it
// back; deletions go highest index first, one write each, and then clear the selection.
struct TableCardToolbarEdits {
    std::function<CardData()> read;
    std::function<void(const CardData&)> write;
    std::function<void()> clearSelection;

    void insertRow(int64_t at) const;
    void insertColumn(int64_t at) const;
    void deleteRows(const std::set<int64_t>& rows) const;
    void deleteColumns(const std::set<int64_t>& columns) const;
    void setFontSize(double size) const;
    void toggleRowHeaders() const;
    // "transparent" stores the empty string; the list first grows to one entry a row.
    void setRowColor(const std::set<int64_t>& rows, const std::string& color) const;

    TableCardToolbarCallbacks callbacks() const;
};

} // namespace tolvin::desktop
