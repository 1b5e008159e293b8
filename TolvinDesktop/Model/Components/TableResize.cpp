/*
 * Turns a drag's start sizes and total translation into new table sizes, and an edge's index into
 * the rectangle that highlights it. Columns and rows share the two helpers below, each passing its
 * own limits or count, while the corner works on the whole card, unscaled and with no upper bound.
 * Nothing is kept between calls, so the caller must pass the sizes from the drag's start each
 * time; feeding back the last result would add the translation again.
 */
#include "Model/Components/TableResize.hpp"

#include <algorithm>

namespace tolvin::desktop {

namespace {

std::optional<std::vector<double>> dragged(
    const std::vector<double>& start, int64_t edge, double translation, double scale, double lowest, double highest)
{
    if (edge < 0 || size_t(edge) >= start.size())
        return std::nullopt;
    std::vector<double> sizes = start;
    // At scale 0.5 a drag of 30 displayed points becomes 60 raw ones. The floor on the scale keeps
    // a zero or negative factor from dividing by zero or reversing the drag.
    const double moved = start[size_t(edge)] + translation / std::max(scale, 0.001);
    sizes[size_t(edge)] = std::max(std::min(moved, highest), lowest);
    return sizes;
}

struct ShownEdge {
    int64_t index = 0;
    double opacity = 0;
};

std::optional<ShownEdge> shownEdge(std::optional<int64_t> active, std::optional<int64_t> selected, std::optional<int64_t> hovered, size_t count)
{
    // The choice comes before the range check, so an active edge that is out of range hides the
    // line instead of falling back to the selected one.
    const std::optional<int64_t> shown = active ? active : selected ? selected : hovered;
    if (!shown || *shown < 0 || size_t(*shown) >= count)
        return std::nullopt;
    // A hovered edge is shown only when the other two are empty, and an empty optional never
    // equals a held index, so it stays faint.
    const bool strong = shown == selected || shown == active;
    return ShownEdge { *shown, strong ? TableResize::selectedHighlightOpacity : TableResize::hoveredHighlightOpacity };
}

} // namespace

Size TableResize::cornerStartSize(const TableLayoutSnapshot& layout, std::optional<Size> frameSize)
{
    return layout.usesManualSize && frameSize ? *frameSize : layout.effectiveSize;
}

Size TableResize::cornerDraggedSize(const TableLayoutSnapshot& layout, Size startSize, Size translation)
{
    return { std::max(startSize.width + translation.width, layout.minCardWidth), std::max(startSize.height + translation.height, layout.minCardHeight) };
}

std::optional<std::vector<double>> TableResize::draggedColumnWidths(
    const std::vector<double>& startWidths, int64_t edge, double translationWidth, double layoutScaleWidth)
{
    return dragged(startWidths, edge, translationWidth, layoutScaleWidth, TableCardMetrics::minColumnWidth, TableCardMetrics::maxManualColumnWidth);
}

std::optional<std::vector<double>> TableResize::draggedRowHeights(
    const std::vector<double>& startHeights, int64_t edge, double translationHeight, double layoutScaleHeight)
{
    return dragged(startHeights, edge, translationHeight, layoutScaleHeight, TableCardMetrics::minRowHeight, TableCardMetrics::maxManualRowHeight);
}

std::optional<TableResize::HighlightLine> TableResize::columnHighlight(
    const TableLayoutSnapshot& layout, std::optional<int64_t> active, std::optional<int64_t> selected, std::optional<int64_t> hovered)
{
    const auto edge = shownEdge(active, selected, hovered, layout.columns.size());
    // The index was checked against the columns alone; offsets and widths are separate vectors, so
    // each needs its own check.
    if (!edge || size_t(edge->index) >= layout.columnOffsets.size() || size_t(edge->index) >= layout.columnWidths.size())
        return std::nullopt;
    const double x = layout.columnOffsets[size_t(edge->index)] + layout.columnWidths[size_t(edge->index)];
    return HighlightLine { Rect(x - highlightThickness / 2, 0, highlightThickness, layout.tableHeight), edge->opacity };
}

std::optional<TableResize::HighlightLine> TableResize::rowHighlight(
    const TableLayoutSnapshot& layout, std::optional<int64_t> active, std::optional<int64_t> selected, std::optional<int64_t> hovered)
{
    const auto edge = shownEdge(active, selected, hovered, layout.rows.size());
    if (!edge || size_t(edge->index) >= layout.rowOffsets.size() || size_t(edge->index) >= layout.rowHeights.size())
        return std::nullopt;
    // A row at offset 100 with height 40 puts the line's centre at 140, and its frame from 139 to
    // 141.
    const double y = layout.rowOffsets[size_t(edge->index)] + layout.rowHeights[size_t(edge->index)];
    return HighlightLine { Rect(0, y - highlightThickness / 2, layout.contentWidth, highlightThickness), edge->opacity };
}

} // namespace tolvin::desktop
