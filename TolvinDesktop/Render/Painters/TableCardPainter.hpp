// A table card drawn from its layout snapshot: the card plane, the title row and the grid
// (header row, row headers, cells with their plain or inline-markdown text, row colours,
// selection tints, the resize highlight lines and the insert indicator). The live grid
// draws with the same functions, so live and painted tables match to the point.
#pragma once

#include "Model/Components/TableLayoutSnapshot.hpp"
#include "Model/Components/TableResize.hpp"
#include "Model/ViewModels/TableCard/TableCardViewModel.hpp"
#include "Render/Painters/CardPainter.hpp"

#include <cairo.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tolvin::desktop {

// What the grid shows besides the snapshot's sizes and texts.
struct TableGridDecorations {
    bool isEditable = false;
    std::set<int64_t> selectedRows;
    std::set<int64_t> selectedColumns;
    std::optional<CellCoordinate> activeCell;
    // Its text is left out: the cell editor lies over it.
    std::optional<CellCoordinate> editingCell;
    // Off where title fields lie over the header cells.
    bool drawsColumnTitles = true;
    std::vector<std::string> rowColors;
    std::optional<TableResize::HighlightLine> columnHighlight;
    std::optional<TableResize::HighlightLine> rowHighlight;
    std::optional<int64_t> insertRowSlot;
    std::optional<int64_t> insertColumnSlot;

    // Equal in everything but the overlays (highlight lines, insert indicator).
    bool sameCells(const TableGridDecorations& other) const
    {
        return isEditable == other.isEditable && selectedRows == other.selectedRows && selectedColumns == other.selectedColumns
            && activeCell == other.activeCell && editingCell == other.editingCell && drawsColumnTitles == other.drawsColumnTitles
            && rowColors == other.rowColors;
    }
    bool hasOverlays() const { return columnHighlight || rowHighlight || insertRowSlot || insertColumnSlot; }

    // The decorations of a card as the view model holds it now.
    static TableGridDecorations of(const TableCardViewModel& model, const TableLayoutSnapshot& layout, bool titleFieldsShown);
};

struct TableCardPainting {
    TableCardPainting() = delete;

    // Where the grid's viewport lies in the card.
    static Point viewportOrigin();
    // The grid in its own coordinates (the header row's leading cell at 0, 0): its cells,
    // then the overlays.
    static void paintGrid(cairo_t* cr, const TableLayoutSnapshot& layout, const TableGridDecorations& decorations);
    // The header row, row headers and cells with their texts, tints and outlines.
    static void paintCells(cairo_t* cr, const TableLayoutSnapshot& layout, const TableGridDecorations& decorations);
    // The insert indicator and the resize highlight lines.
    static void paintOverlays(cairo_t* cr, const TableLayoutSnapshot& layout, const TableGridDecorations& decorations);
    // The card plane (edit tint or white, radius 5) and, unless a field shows it, the title
    // ("Table" when empty), then the grid scrolled by `scroll` and clipped to its viewport,
    // with or without its overlays.
    static void paintCard(cairo_t* cr, const TableLayoutSnapshot& layout, const std::string& title, const TableGridDecorations& decorations,
        bool drawsTitle = true, Point scroll = {}, bool withOverlays = true);
    // The title row's text, as the read-only card shows it.
    static std::string displayedTitle(const std::string& title) { return title.empty() ? "Table" : title; }
    // The read-only header of a column: its title, or its letters when empty.
    static std::string displayedColumnTitle(const TableLayoutSnapshot& layout, int64_t column);
};

class TableCardPainter final : public CardPainter {
public:
    void paint(cairo_t* cr, const CanvasCard& card, Size size) const override;
};

} // namespace tolvin::desktop
