// The one CSV dialect of table files: comma-separated, every cell quoted on writing with
// doubled quotes inside, CR LF between lines and none after the last; any of LF, CR and
// CR LF ends a line on reading. The first line holds the column names.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin {

struct CSVTable {
    std::vector<std::string> columns {};
    // Each at least as long as `columns` after reading (short rows are padded with empty
    // cells); longer rows keep every cell.
    std::vector<std::vector<std::string>> rows {};

    bool operator==(const CSVTable&) const = default;
};

// The most empty cells reading adds to short rows, for a text of `textSize` bytes: 2^18,
// plus four per byte. Every cell the text spells out costs it at least one byte (its
// comma or line end) while padding costs nothing, so without a bound a few kilobytes
// (thousands of header cells over thousands of blank lines) would become many millions
// of cells. Tables written by this dialect's writer or by spreadsheets need no padding;
// the bound leaves room for tables written by hand or by programs that drop trailing
// empty cells, and keeps the work of reading linear in the text.
size_t maximumCSVPaddingCells(size_t textSize);

// Throws StoredCardStorageError::invalidCSV naming `path` (used only in the message) for
// a quote inside an unquoted cell that already has text, quotes still open at the end,
// or rows so much shorter than the header that padding them would exceed
// maximumCSVPaddingCells. An empty text is one empty column name and no rows.
CSVTable parseCSV(std::string_view text, std::string_view path);
// As parseCSV, but absent for the two quoting failures; a table too sparse to pad still
// throws, with a message that names no file.
std::optional<CSVTable> parseCSVIfValid(std::string_view text);

// Throws StoredCardStorageError::invalidCSV "Table sidecar requires at least one column."
// when `columns` is empty. Rows shorter than the header are padded with empty cells.
std::string renderCSV(const std::vector<std::string>& columns, const std::vector<std::vector<std::string>>& rows);

} // namespace tolvin
