// The small rules every table of the application shares: squaring ragged rows to a
// column count, estimating column widths from text length, and spreadsheet column
// letters.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tolvin::desktop {

struct TableLayout {
    TableLayout() = delete;

    using Rows = std::vector<std::vector<std::string>>;

    // Every row padded with empty cells or cut to `columnsCount` cells; a count of 0 or
    // less leaves the rows as they are.
    static Rows normalizeRows(const Rows& rows, int64_t columnsCount);
    // Seven points per character of the longest text in each column (its title
    // included), within 90...280 and rounded up.
    static std::vector<double> columnWidths(const std::vector<std::string>& columns, const Rows& rows);
    // "A" for 0, "Z" for 25, "AA" for 26, "ZZ" for 701, "AAA" for 702; a negative index
    // counts as 0.
    static std::string excelColumnLabel(int64_t index);
};

} // namespace tolvin::desktop
