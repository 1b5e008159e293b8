// The one CSV dialect of table files: comma-separated, quotes around a cell that holds a
// comma, a quote or a line break (doubled quotes inside), no line end after the last
// line; any of LF, CR and CR LF ends a line on reading. The first line holds the column
// names. The card storage's side files are read strictly and written with every cell
// quoted; the table files of a project folder, which people edit, are read leniently and
// written with as few quotes as the dialect allows.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin {

struct CSVTable {
    std::vector<std::string> columns {};
    // After a strict reading each row is at least as long as `columns` (short rows are
    // padded with empty cells); longer rows keep every cell. A lenient reading keeps each
    // row as the text has it.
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

// The reading of CSV files that people and other programs wrote; it never fails. A quote
// after text in an unquoted cell opens quotes there (the text around the quoted part stays
// in the cell), a quote left open takes the rest of the text into its cell, and rows keep
// the cells they have. Blank rows (every cell empty after trimming white space) at the
// start and at the end are dropped; those between other rows stay, so the empty rows of a
// table come back as written. Absent when no row is left.
std::optional<CSVTable> parseCSVLeniently(std::string_view text);

enum class CSVWriteStyle {
    // The card storage's side files: every cell quoted, short rows padded to the header,
    // CR LF between lines. A table without columns is refused.
    quotedCells,
    // The table files of a project folder: a cell is quoted only when it holds a comma, a
    // quote, a line feed or a carriage return; rows are written with the cells they have;
    // LF between lines. A table without columns or rows is the empty text.
    minimalQuoting,
};

// Throws StoredCardStorageError::invalidCSV "Table sidecar requires at least one column."
// when `columns` is empty in the quotedCells style.
std::string renderCSV(const std::vector<std::string>& columns, const std::vector<std::vector<std::string>>& rows,
    CSVWriteStyle style = CSVWriteStyle::quotedCells);

// How a CSV text that someone wrote is laid out, so that a table written back into its
// file keeps the file's look: quotes around every cell or only where a cell needs them,
// its line end, and whether its last line ends with one too. The default is the
// minimalQuoting style's.
struct CSVTextForm {
    bool quotesEveryCell = false;
    // "\n", "\r\n" or "\r".
    std::string lineEnd = "\n";
    bool endsWithLineEnd = false;

    bool operator==(const CSVTextForm&) const = default;

    // Every cell quoted when each cell of the text is, the first line end it uses (LF when
    // it has none), and a final one when the text ends with a line end outside quotes.
    static CSVTextForm of(std::string_view text);
};

// The cells as they are (rows neither padded nor cut) in `form`; a table without columns
// or rows is the empty text.
std::string renderCSV(const std::vector<std::string>& columns, const std::vector<std::vector<std::string>>& rows, const CSVTextForm& form);

} // namespace tolvin
