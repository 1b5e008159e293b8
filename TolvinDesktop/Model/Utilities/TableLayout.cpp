/*
 * Squares ragged table rows, estimates column widths from text length and names spreadsheet
 * columns, all without shared state; the width estimate squares its rows first so that each can be
 * indexed by column.
 */
#include "Model/Utilities/TableLayout.hpp"

#include "Platform/Unicode.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

TableLayout::Rows TableLayout::normalizeRows(const Rows& rows, int64_t columnsCount)
{
    if (columnsCount <= 0)
        return rows;
    Rows normalized = rows;
    for (auto& row : normalized)
        row.resize(size_t(columnsCount));
    return normalized;
}

std::vector<double> TableLayout::columnWidths(const std::vector<std::string>& columns, const Rows& rows)
{
    const Rows normalized = normalizeRows(rows, int64_t(columns.size()));
    std::vector<double> widths;
    widths.reserve(columns.size());
    for (size_t column = 0; column < columns.size(); ++column) {
        size_t longest = unicode::graphemeCount(columns[column]);
        for (const auto& row : normalized)
            longest = std::max(longest, unicode::graphemeCount(row[column]));
        // Up to 12 graphemes give the minimum of 90 (12 * 7 = 84); 40 or more give the maximum of
        // 280.
        widths.push_back(std::ceil(std::clamp(double(longest) * 7, 90.0, 280.0)));
    }
    return widths;
}

std::string TableLayout::excelColumnLabel(int64_t index)
{
    constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    int64_t n = std::max<int64_t>(index, 0);
    std::string label(1, alphabet[size_t(n % 26)]);
    while (n > 25) {
        // The minus one is needed because there is no letter for zero. For 702 the last letter is
        // A (702 % 26 = 0), n becomes 26 and gives A, then 0 and gives A: "AAA".
        n = n / 26 - 1;
        label.insert(label.begin(), alphabet[size_t(n % 26)]);
    }
    return label;
}

} // namespace tolvin::desktop
