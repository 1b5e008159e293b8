// The one CSV dialect of table files: comma-separated, every cell quoted on writing with
// doubled quotes inside, CR LF between lines and none after the last; any of LF, CR and
// CR LF ends a line on reading. The first line holds the column names.
#pragma once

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

// Throws StoredCardStorageError::invalidCSV naming `path` (used only in the message) for
// a quote inside an unquoted cell that already has text, or quotes still open at the end.
// An empty text is one empty column name and no rows.
CSVTable parseCSV(std::string_view text, std::string_view path);
// As parseCSV, absent where it would throw.
std::optional<CSVTable> parseCSVIfValid(std::string_view text);

// Throws StoredCardStorageError::invalidCSV "Table sidecar requires at least one column."
// when `columns` is empty. Rows shorter than the header are padded with empty cells.
std::string renderCSV(const std::vector<std::string>& columns, const std::vector<std::vector<std::string>>& rows);

} // namespace tolvin
