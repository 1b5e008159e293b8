// The arithmetic of a table card's three resize drags, free of any widget: the card corner
// (reported to the host as a new card size), a column's right edge and a row's bottom edge
// (stored in the card as raw widths and heights), and where the highlight line of an edge
// goes. Every step works from the sizes captured when the drag began and the drag's total
// translation, so a drag never drifts.
#pragma once

#include "Model/Components/TableLayoutSnapshot.hpp"
#include "Platform/Geometry.hpp"

#include <optional>
#include <vector>

namespace tolvin::desktop {

struct TableResize {
    TableResize() = delete;

    static constexpr double highlightThickness = 2;
    static constexpr double selectedHighlightOpacity = 0.85;
    static constexpr double hoveredHighlightOpacity = 0.4;

    // The card size a corner drag starts from: the host's frame for a manually sized card
    // that has one, otherwise the size the card is drawn at.
    static Size cornerStartSize(const TableLayoutSnapshot& layout, std::optional<Size> frameSize);
    // The start size moved by the translation, no smaller than the card's minimum.
    static Size cornerDraggedSize(const TableLayoutSnapshot& layout, Size startSize, Size translation);

    // The start widths with column `edge` widened by the translation (in displayed points,
    // divided by the width factor, at least 0.001) and kept within 90...1200 (the upper
    // bound first). Absent when `edge` is not an entry of the start widths.
    static std::optional<std::vector<double>> draggedColumnWidths(
        const std::vector<double>& startWidths, int64_t edge, double translationWidth, double layoutScaleWidth);
    // The same for row heights, within 28...800.
    static std::optional<std::vector<double>> draggedRowHeights(
        const std::vector<double>& startHeights, int64_t edge, double translationHeight, double layoutScaleHeight);

    struct HighlightLine {
        // In the grid's coordinates.
        Rect frame;
        double opacity = 0;
        bool operator==(const HighlightLine&) const = default;
    };
    // The line of the edge shown: the one being dragged, else the selected one, else the
    // hovered one; none when that is not a column of the snapshot. A full-height line
    // centred on the column's right edge, stronger when the edge is dragged or selected.
    static std::optional<HighlightLine> columnHighlight(
        const TableLayoutSnapshot& layout, std::optional<int64_t> active, std::optional<int64_t> selected, std::optional<int64_t> hovered);
    // The same across the grid at a row's bottom edge.
    static std::optional<HighlightLine> rowHighlight(
        const TableLayoutSnapshot& layout, std::optional<int64_t> active, std::optional<int64_t> selected, std::optional<int64_t> hovered);
};

} // namespace tolvin::desktop
