/*
 * Works out where a dragged table row or column would land, using the displayed sizes of a layout
 * snapshot. A probe gives the dragged item's moved centre, an insertion index turns a position
 * into a slot, a boundary gives that slot's edge, and `moveTarget` turns the slot into a final
 * index.
 */
#include "Model/Components/TableReorder.hpp"

#include <algorithm>

namespace tolvin::desktop {

namespace {

int64_t insertionIndex(const std::vector<double>& sizes, double start, double position, size_t count)
{
    double top = start;
    for (size_t index = 0; index < sizes.size(); ++index) {
        // The midpoint decides: with two 40-point rows below a 30-point header, 49 gives slot 0,
        // 50 gives slot 1, and 90 or more gives slot 2.
        if (position < top + sizes[index] * 0.5)
            return int64_t(index);
        top += sizes[index];
    }
    return int64_t(count);
}

double boundary(const std::vector<double>& sizes, double start, int64_t slot)
{
    // A negative slot lands on the first edge and one past the end on the last edge.
    const size_t count = size_t(std::clamp<int64_t>(slot, 0, int64_t(sizes.size())));
    double position = start;
    for (size_t index = 0; index < count; ++index)
        position += sizes[index];
    return position;
}

std::optional<double> probe(const std::vector<double>& offsets, const std::vector<double>& sizes, size_t count, int64_t index, double translation)
{
    // An index outside the count or either list gives no value, so the reads below stay in range.
    if (index < 0 || size_t(index) >= count || size_t(index) >= offsets.size() || size_t(index) >= sizes.size())
        return std::nullopt;
    return offsets[size_t(index)] + sizes[size_t(index)] * 0.5 + translation;
}

} // namespace

int64_t TableReorder::rowInsertionIndex(const TableLayoutSnapshot& layout, double y)
{
    return insertionIndex(layout.rowHeights, layout.scaledHeaderHeight, y, layout.rows.size());
}

int64_t TableReorder::columnInsertionIndex(const TableLayoutSnapshot& layout, double x)
{
    return insertionIndex(layout.columnWidths, layout.scaledRowHeaderColumnWidth, x, layout.columns.size());
}

double TableReorder::rowBoundaryY(const TableLayoutSnapshot& layout, int64_t slot)
{
    return boundary(layout.rowHeights, layout.scaledHeaderHeight, slot);
}

double TableReorder::columnBoundaryX(const TableLayoutSnapshot& layout, int64_t slot)
{
    return boundary(layout.columnWidths, layout.scaledRowHeaderColumnWidth, slot);
}

std::optional<double> TableReorder::rowProbe(const TableLayoutSnapshot& layout, int64_t row, double translationHeight)
{
    return probe(layout.rowOffsets, layout.rowHeights, layout.rows.size(), row, translationHeight);
}

std::optional<double> TableReorder::columnProbe(const TableLayoutSnapshot& layout, int64_t column, double translationWidth)
{
    return probe(layout.columnOffsets, layout.columnWidths, layout.columns.size(), column, translationWidth);
}

int64_t TableReorder::moveTarget(int64_t source, int64_t slot)
{
    // Taking the source out moves later items down by one: row 1 dropped at slot 3 ends at 2, and
    // slots 1 and 2 both leave it in place.
    return source < slot ? slot - 1 : slot;
}

} // namespace tolvin::desktop
