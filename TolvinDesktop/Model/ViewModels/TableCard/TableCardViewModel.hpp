// The table card's body without its widgets: the view state (the cell being edited, the
// drags under way, the hovered and selected edges, the range anchors) and every command
// the grid, its keys, menus and gestures run. It never keeps a copy of the table: each
// command reads the card through its binding, applies one table edit and writes the whole
// card back; the selection lives behind a second binding, owned by the board.
#pragma once

#include "Model/Components/TableLayoutSnapshot.hpp"
#include "Model/Components/TableResize.hpp"
#include "Model/Components/TableTextMeasurer.hpp"
#include "Model/Models/CardData.hpp"
#include "Model/Models/Rgba.hpp"
#include "Platform/Geometry.hpp"
#include "Platform/Signal.hpp"

#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin::desktop {

struct CellCoordinate {
    int64_t row = 0;
    int64_t column = 0;
    auto operator<=>(const CellCoordinate&) const = default;
};

// The card: read on every use, written back whole.
struct TableCardBinding {
    std::function<CardData()> read;
    std::function<void(const CardData&)> write;
};

// The board's selection of this table; the setter tells the canvas.
struct TableSelectionBinding {
    std::function<TableSelection()> read;
    std::function<void(const TableSelection&)> write;
};

// The keys the card answers; character keys as typed (Ctrl is the command modifier).
enum class TableCardKey { returnKey, escape, deleteKey, a, b, i, plus, equals, minus, up, down, left, right };

struct TableModifiers {
    bool shift = false;
    bool command = false;
};

// One entry of a context menu, its action bound to the row and column the menu was opened
// for. A separator has no title and no action.
struct TableMenuItem {
    std::string title;
    std::function<void()> action;
    bool isSeparator() const { return title.empty(); }
};

enum class TableMarkdownStyle { bold, italic };

struct TableCardColors {
    TableCardColors() = delete;
    static constexpr Rgba accent { 83.0 / 255, 146.0 / 255, 247.0 / 255, 1 };
    static constexpr Rgba border { 0, 0, 0, 0.07 };
    static constexpr Rgba headerBackground { 0, 0, 0, 0.05 };
    static constexpr Rgba rowHeaderBackground { 0, 0, 0, 0.035 };
    static constexpr Rgba gridLine { 0, 0, 0, 0.08 };
    static constexpr Rgba selectedFill { accent.red, accent.green, accent.blue, 0.15 };
    static constexpr Rgba activeCellFill { accent.red, accent.green, accent.blue, 0.25 };
    static constexpr Rgba editTint { 0.96, 0.98, 1.0, 1 };
    static constexpr Rgba insertIndicator = accent;
    static constexpr Rgba cellText { 0, 0, 0, 0.82 };
    static constexpr Rgba titleText { 0, 0, 0, 0.85 };
    static constexpr Rgba titlePlaceholder { 0, 0, 0, 0.35 };
    static constexpr Rgba grip { 0, 0, 0, 0.35 };
    static constexpr double resizeHitThickness = TableCardMetrics::resizeHitThickness;
    static constexpr double cornerRadius = 5;
};

// Everything the view keeps between passes; starts empty and is never saved.
struct TableCardViewState {
    std::optional<CellCoordinate> editingCell;
    std::optional<int64_t> dragRowSource;
    std::optional<int64_t> dragColumnSource;
    std::optional<int64_t> dragInsertRowIndex;
    std::optional<int64_t> dragInsertColumnIndex;
    bool isResizing = false;
    Size resizeStartSize;
    std::optional<int64_t> activeColumnResize;
    std::optional<int64_t> activeRowResize;
    std::vector<double> resizeStartColumnWidths;
    std::vector<double> resizeStartRowHeights;
    std::optional<int64_t> hoveredColumnEdge;
    std::optional<int64_t> hoveredRowEdge;
    std::optional<int64_t> selectedColumnEdge;
    std::optional<int64_t> selectedRowEdge;
    bool suppressEdgeClear = false;
    std::optional<int64_t> rowSelectionAnchor;
    std::optional<int64_t> columnSelectionAnchor;
    std::optional<CellCoordinate> focusedCell;
    bool isTableFocused = false;
};

class TableCardViewModel {
public:
    struct Callbacks {
        // Told when cell editing starts (true) and ends (false).
        std::function<void(bool)> onEditingChange;
        // The card size a corner drag proposes; without it there is no corner handle.
        std::function<void(Size)> onResize;
        std::function<void()> onTitleFocused;
    };

    TableCardViewModel(TableCardBinding card, TableSelectionBinding selection, bool isEditable, std::optional<Size> frameSize,
        Callbacks callbacks = {});

    // Any change of the view state (the card and the selection tell their own owners).
    Signal<> didChange;

    CardData card() const { return m_card.read(); }
    TableSelection selection() const { return m_selection.read(); }
    bool isEditable() const { return m_isEditable; }
    const std::optional<Size>& frameSize() const { return m_frameSize; }
    bool showsResizeHandle() const { return m_isEditable && bool(m_callbacks.onResize); }
    const TableCardViewState& state() const { return m_state; }
    TableTextMeasurer& measurer() { return m_measurer; }

    // Turning edit mode off closes an open cell editor; turning it on opens nothing.
    void setEditable(bool isEditable);
    void setFrameSize(std::optional<Size> frameSize) { m_frameSize = frameSize; }
    void setCallbacks(Callbacks callbacks) { m_callbacks = std::move(callbacks); }

    TableLayoutSnapshot makeLayoutSnapshot();

    // MARK: Selection as sets.
    std::set<int64_t> selectedRowSet() const;
    std::set<int64_t> selectedColumnSet() const;
    std::optional<CellCoordinate> selectedCell() const;
    std::vector<CellCoordinate> selectedCellCoordinates() const;
    bool isTextEditing() const { return m_state.editingCell || m_state.focusedCell; }

    // MARK: Card-level events.
    // Shown: the card's table is normalised and written back.
    void viewDidAppear();
    // A click on the card where no grid gesture took it.
    void cardClicked();
    void titleFocused();
    // Handled (true) or ignored, so unhandled keys reach the canvas.
    bool handleKey(TableCardKey key, TableModifiers modifiers);

    // MARK: Commands.
    void beginEditing(CellCoordinate cell);
    // Characters typed on the selected cell while no editor is open: the cell's editor opens
    // with them in place of its text, as a spreadsheet's does. False (nothing done) without
    // one selected cell, while editing or when the card is read-only.
    bool typeIntoSelectedCell(const std::string& text);
    // The cell editor's submit (Return): the edit ends, the cell stays selected.
    void submitEditing();
    void endEditing();
    void deleteRows(const std::set<int64_t>& rows);
    void deleteColumns(const std::set<int64_t>& columns);
    void clearAllCells();
    void toggleStyle(TableMarkdownStyle style);
    void adjustFontSize(double delta);
    bool moveSelection(int64_t rowDelta, int64_t columnDelta);

    // MARK: Grid actions.
    void cellClicked(CellCoordinate cell);
    void selectCell(CellCoordinate cell);
    void selectRow(int64_t row, TableModifiers modifiers = {});
    void selectColumn(int64_t column, TableModifiers modifiers = {});
    void updateCell(int64_t row, int64_t column, std::string value);
    void updateColumnTitle(int64_t column, std::string value);
    void updateTitle(std::string title);
    void insertRow(int64_t at);
    void insertColumn(int64_t at);
    void deleteRow(int64_t at);
    void deleteColumn(int64_t at);
    void toggleRowHeaders();

    // MARK: Context menus, built when opened so they act on the row and column of that
    // moment. Empty on a read-only card.
    std::vector<TableMenuItem> cornerMenu();
    std::vector<TableMenuItem> columnMenu(int64_t column);
    std::vector<TableMenuItem> rowMenu(int64_t row);
    std::vector<TableMenuItem> gridMenu();

    // MARK: Resizing. `translation` is the drag's total since it began, in displayed points.
    void cornerDragChanged(const TableLayoutSnapshot& layout, Size translation);
    void cornerDragEnded();
    void columnEdgeHovered(int64_t edge, bool inside);
    void rowEdgeHovered(int64_t edge, bool inside);
    void columnEdgeClicked(int64_t edge);
    void rowEdgeClicked(int64_t edge);
    void columnResizeChanged(int64_t edge, double translationWidth);
    void columnResizeEnded();
    void rowResizeChanged(int64_t edge, double translationHeight);
    void rowResizeEnded();
    std::optional<TableResize::HighlightLine> columnHighlight(const TableLayoutSnapshot& layout) const;
    std::optional<TableResize::HighlightLine> rowHighlight(const TableLayoutSnapshot& layout) const;

    // MARK: Reordering.
    void rowDragChanged(int64_t row, double translationHeight, TableModifiers modifiers = {});
    void rowDragEnded();
    void columnDragChanged(int64_t column, double translationWidth, TableModifiers modifiers = {});
    void columnDragEnded();

    // MARK: Text utilities.
    // Without `suffix` the marker closes too. A text already wrapped loses the markers.
    static std::string toggleMarkdownWrapper(std::string_view text, std::string_view marker, std::optional<std::string_view> suffix = {});
    static bool containsMarkdownOrLink(std::string_view text);

private:
    void modifyCard(const std::function<void(CardData&)>& change);
    void setSelection(TableSelection selection);
    void closeEditor();
    void changed() { didChange.emit(); }
    std::set<int64_t> toggledOrRange(std::set<int64_t> current, std::optional<int64_t>& anchor, int64_t index, TableModifiers modifiers);

    TableCardBinding m_card;
    TableSelectionBinding m_selection;
    bool m_isEditable = false;
    std::optional<Size> m_frameSize;
    Callbacks m_callbacks;
    TableCardViewState m_state;
    TableTextMeasurer m_measurer;
};

} // namespace tolvin::desktop
