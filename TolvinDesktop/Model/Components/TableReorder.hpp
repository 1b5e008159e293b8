// The arithmetic of dragging a table card's row or column to a new place, free of any
// widget. A slot k in 0...n lies in front of row (column) k; n is after the last one. While
// a drag lasts, the slot is found from the centre of the dragged row moved by the drag, and
// the insert indicator is drawn at the slot's line; on release the row moves to the target
// the slot names, counted in the table after the row was taken out.
#pragma once

#include "Model/Components/TableLayoutSnapshot.hpp"

#include <cstdint>
#include <optional>

namespace tolvin::desktop {

struct TableReorder {
    TableReorder() = delete;

    // The slot a point at `y` falls in: in front of the first row whose middle lies below it
    // (a point exactly on a middle goes after that row), else after the last row.
    static int64_t rowInsertionIndex(const TableLayoutSnapshot& layout, double y);
    static int64_t columnInsertionIndex(const TableLayoutSnapshot& layout, double x);
    // The y of a slot's line: the top of row k, the grid's bottom for k past the rows.
    static double rowBoundaryY(const TableLayoutSnapshot& layout, int64_t slot);
    static double columnBoundaryX(const TableLayoutSnapshot& layout, int64_t slot);
    // The centre of row `row` moved by the drag; absent for a row not in the snapshot.
    static std::optional<double> rowProbe(const TableLayoutSnapshot& layout, int64_t row, double translationHeight);
    static std::optional<double> columnProbe(const TableLayoutSnapshot& layout, int64_t column, double translationWidth);
    // The index the dragged row or column ends at: the slot, less one when it lies after
    // the source.
    static int64_t moveTarget(int64_t source, int64_t slot);
};

} // namespace tolvin::desktop
