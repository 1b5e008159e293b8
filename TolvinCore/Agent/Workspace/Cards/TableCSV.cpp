/*
 * Reads CSV text into tables and writes tables back as text. A single reader class serves both the
 * strict and the lenient entry points: read() makes one pass that collects rows and layout facts,
 * and then table(), unpaddedTable() or form() turns that state into a result. The strict path
 * measures the padding short rows would need before any is added, so an oversized table is refused
 * without being built. Writing goes through shared line and cell helpers, with the style or form
 * deciding quotes, padding and line ends.
 */
#include "Agent/Workspace/Cards/TableCSV.hpp"

#include "Agent/Workspace/Cards/StoredCardStorageError.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <iterator>
#include <string>

namespace tolvin {

namespace {

// Only a strict reading reports anything but none.
enum class CSVFailure { none, quoting, unterminated, tooManyEmptyCells };

enum class CSVReading { strict, lenient };

// One pass with a character of look-ahead. The dialect's special characters are all
// ASCII, so walking UTF-8 bytes treats every other scalar as cell content unchanged. A
// character is what a reader sees: a quote or comma carrying a combining mark is one
// character, and cell content.
class CSVReader {
public:
    // Keeps a view of the text, so the text must outlive the reader.
    CSVReader(std::string_view text, CSVReading reading) : m_text(text), m_isLenient(reading == CSVReading::lenient) { }

    // Call it once, before the other public methods, as cells and rows pile up in the members.
    // After a strict quoting failure the rows are incomplete and must not be used.
    CSVFailure read()
    {
        for (size_t i = 0; i < m_text.size(); ++i) {
            const char c = m_text[i];
            const bool hasNext = i + 1 < m_text.size();
            // Tested ahead of the quote state, so a quote or comma with a mark is content both
            // inside and outside quotes.
            if ((c == '"' || c == ',') && !isBare(i)) {
                const size_t length = unicode::characterLengthFromASCII(m_text, i);
                m_cell.append(m_text.substr(i, length));
                // Stops on the character's last byte, because the loop adds one more.
                i += length - 1;
                continue;
            }
            if (m_isInsideQuotes) {
                if (c != '"') {
                    m_cell += c;
                } else if (hasNext && m_text[i + 1] == '"' && isBare(i + 1)) {
                    m_cell += '"';
                    ++i;
                } else {
                    // Closing quotes does not end the cell. Text up to the next comma or line end
                    // still joins it.
                    m_isInsideQuotes = false;
                }
                continue;
            }
            switch (c) {
            case '"':
                // A strict reading lets quotes open only while the cell is empty. A lenient one
                // reads a"b,c"d as the single cell ab,cd.
                if (!m_cell.empty() && !m_isLenient)
                    return CSVFailure::quoting;
                m_isInsideQuotes = true;
                // Remembered apart from the quote state, which is already off when the cell is
                // finished.
                m_isCellQuoted = true;
                break;
            case ',':
                finishCell();
                break;
            case '\r':
                noteLineEnd(hasNext && m_text[i + 1] == '\n' ? "\r\n" : "\r");
                // Skips the LF of a CR LF pair, which would otherwise add a blank row.
                if (hasNext && m_text[i + 1] == '\n')
                    ++i;
                finishRow();
                break;
            case '\n':
                noteLineEnd("\n");
                finishRow();
                break;
            default:
                m_cell += c;
            }
        }
        if (m_isInsideQuotes && !m_isLenient)
            return CSVFailure::unterminated;
        // A quoted empty cell on the last line is a row too: renderCSV writes exactly that
        // for a one-column table whose last row is empty.
        if (!m_cell.empty() || !m_row.empty() || m_rows.empty() || m_isCellQuoted)
            finishRow();
        // Lenient rows are not padded, so the limit does not concern them.
        if (m_isLenient)
            return CSVFailure::none;
        return paddingCells() > maximumCSVPaddingCells(m_text.size()) ? CSVFailure::tooManyEmptyCells : CSVFailure::none;
    }

    // Needs at least one row, which read() guarantees whenever it gets past the quoting checks,
    // even for an empty text.
    size_t columnCount() const { return m_rows.front().size(); }

    // The layout of the text read.
    CSVTextForm form() const
    {
        // A line break as last byte inside quotes left open is cell content, not a line end.
        const bool endsWithLineEnd = !m_isInsideQuotes && !m_text.empty() && (m_text.back() == '\n' || m_text.back() == '\r');
        return { .quotesEveryCell = m_hasCells && m_everyCellQuoted, .lineEnd = std::string(m_firstLineEnd.empty() ? "\n" : m_firstLineEnd),
            .endsWithLineEnd = endsWithLineEnd };
    }

    // The empty cells that would make every data row as long as the header.
    size_t paddingCells() const
    {
        // With a header of 4 cells and rows of 1 and 6, the sum is 3 + 0. Taking the minimum keeps
        // the unsigned subtraction from wrapping on long rows.
        size_t cells = 0;
        for (size_t i = 1; i < m_rows.size(); ++i)
            cells += columnCount() - std::min(columnCount(), m_rows[i].size());
        return cells;
    }

    // The rows as read, without the blank ones at either end; absent when none is left.
    std::optional<CSVTable> unpaddedTable() &&
    {
        // The backward search stops at the first row that is not blank, so the two ends cannot
        // cross. If every row is blank, both are the end of the list.
        auto first = std::find_if_not(m_rows.begin(), m_rows.end(), isBlankRow);
        auto last = std::find_if_not(m_rows.rbegin(), std::make_reverse_iterator(first), isBlankRow).base();
        if (first == last)
            return std::nullopt;
        CSVTable table;
        // The first row left becomes the header. Cells are moved out, so the reader is spent
        // afterwards.
        table.columns = std::move(*first);
        table.rows.assign(std::make_move_iterator(first + 1), std::make_move_iterator(last));
        return table;
    }

    CSVTable table() &&
    {
        CSVTable table;
        table.columns = std::move(m_rows.front());
        for (size_t i = 1; i < m_rows.size(); ++i) {
            auto& row = m_rows[i];
            // Only grows a row. Cells beyond the header's width are kept.
            if (row.size() < table.columns.size())
                row.resize(table.columns.size());
            table.rows.push_back(std::move(row));
        }
        return table;
    }

private:
    // The ASCII byte at `i` is a character by itself (no mark follows it).
    bool isBare(size_t i) const
    {
        // Combining marks are not ASCII, so an ASCII byte next, or the end of the text, settles
        // the question without the Unicode call.
        return i + 1 >= m_text.size() || static_cast<unsigned char>(m_text[i + 1]) < 0x80
            || unicode::characterLengthFromASCII(m_text, i) == 1;
    }

    static bool isBlankRow(const std::vector<std::string>& row)
    {
        return std::all_of(row.begin(), row.end(), [](const std::string& cell) { return unicode::trimmingWhitespace(cell).empty(); });
    }

    void noteLineEnd(std::string_view lineEnd)
    {
        if (m_firstLineEnd.empty())
            m_firstLineEnd = lineEnd;
    }

    void finishCell()
    {
        // A blank line counts as one unquoted cell, so a single one between quoted rows makes
        // quotesEveryCell false.
        m_hasCells = true;
        m_everyCellQuoted = m_everyCellQuoted && m_isCellQuoted;
        m_row.push_back(std::move(m_cell));
        // A moved-from string has no specified content, so it is cleared before the next cell.
        m_cell.clear();
        m_isCellQuoted = false;
    }

    void finishRow()
    {
        // Runs even when nothing was collected, so each row has at least one cell.
        finishCell();
        m_rows.push_back(std::move(m_row));
        m_row.clear();
    }

    std::string_view m_text;
    std::string m_cell;
    std::vector<std::string> m_row;
    std::vector<std::vector<std::string>> m_rows;
    const bool m_isLenient;
    bool m_isInsideQuotes = false;
    bool m_isCellQuoted = false;
    bool m_hasCells = false;
    bool m_everyCellQuoted = true;
    // Points at string literals, not into the text.
    std::string_view m_firstLineEnd;
};

// A quote that carries a mark is no quote on reading, so only bare quotes are doubled.
void appendQuotedCell(std::string& text, std::string_view cell)
{
    text += '"';
    for (size_t i = 0; i < cell.size(); ++i) {
        if (cell[i] == '"' && unicode::characterLengthFromASCII(cell, i) == 1)
            text += '"';
        text += cell[i];
    }
    text += '"';
}

void appendCell(std::string& text, std::string_view cell, bool quotesEveryCell)
{
    // A lone CR forces quotes too, because reading treats it as a line end.
    if (quotesEveryCell || cell.find_first_of(",\"\n\r") != std::string_view::npos) {
        appendQuotedCell(text, cell);
        return;
    }
    text += cell;
}

// The line padded to `minimumCount` cells.
void appendLine(std::string& text, const std::vector<std::string>& cells, size_t minimumCount, bool quotesEveryCell)
{
    // The larger count wins, so long rows are not cut. The cells a and b padded to 4 with quotes
    // give "a","b","","".
    const size_t count = std::max(cells.size(), minimumCount);
    for (size_t i = 0; i < count; ++i) {
        if (i > 0)
            text += ',';
        appendCell(text, i < cells.size() ? std::string_view(cells[i]) : std::string_view(), quotesEveryCell);
    }
}

// "Rows of `t.csv` are too short for its 4000 columns: …", or "Rows are too short for
// the table's 4000 columns: …" without a path.
std::string tooManyEmptyCellsMessage(const CSVReader& reader, size_t textSize, std::optional<std::string_view> path)
{
    const std::string rows = path ? "Rows of `" + std::string(*path) + "` are too short for its " : std::string("Rows are too short for the table's ");
    return rows + std::to_string(reader.columnCount()) + " columns: padding them would add " + std::to_string(reader.paddingCells())
        + " empty cells, more than the " + std::to_string(maximumCSVPaddingCells(textSize)) + " allowed for a text of "
        + std::to_string(textSize) + " bytes.";
}

} // namespace

size_t maximumCSVPaddingCells(size_t textSize)
{
    // A text of 1000 bytes may gain 262144 + 4000 = 266144 cells.
    return (size_t(1) << 18) + 4 * textSize;
}

CSVTable parseCSV(std::string_view text, std::string_view path)
{
    CSVReader reader(text, CSVReading::strict);
    switch (reader.read()) {
    case CSVFailure::quoting:
        throw StoredCardStorageError::invalidCSV("Invalid CSV quoting in `" + std::string(path) + "`.");
    case CSVFailure::unterminated:
        throw StoredCardStorageError::invalidCSV("Unterminated quoted cell in `" + std::string(path) + "`.");
    case CSVFailure::tooManyEmptyCells:
        throw StoredCardStorageError::invalidCSV(tooManyEmptyCellsMessage(reader, text.size(), path));
    case CSVFailure::none:
        break;
    }
    return std::move(reader).table();
}

std::optional<CSVTable> parseCSVIfValid(std::string_view text)
{
    CSVReader reader(text, CSVReading::strict);
    switch (reader.read()) {
    case CSVFailure::quoting:
    case CSVFailure::unterminated:
        return std::nullopt;
    // Not returned as absent: the quoting was valid, and the caller is told why the table is
    // refused.
    case CSVFailure::tooManyEmptyCells:
        throw StoredCardStorageError::invalidCSV(tooManyEmptyCellsMessage(reader, text.size(), std::nullopt));
    case CSVFailure::none:
        break;
    }
    return std::move(reader).table();
}

std::optional<CSVTable> parseCSVLeniently(std::string_view text)
{
    CSVReader reader(text, CSVReading::lenient);
    // The result can be ignored, because a lenient reading returns none on every path.
    reader.read();
    return std::move(reader).unpaddedTable();
}

std::string renderCSV(const std::vector<std::string>& columns, const std::vector<std::vector<std::string>>& rows, CSVWriteStyle style)
{
    if (columns.empty() && style == CSVWriteStyle::quotedCells)
        throw StoredCardStorageError::invalidCSV("Table sidecar requires at least one column.");
    // Columns a and b with a single row holding 1 give "a","b" CR LF "1","" in this style, and a,b
    // LF 1 in the other.
    const bool quoted = style == CSVWriteStyle::quotedCells;
    const std::string_view lineEnd = quoted ? "\r\n" : "\n";
    std::string text;
    appendLine(text, columns, 0, quoted);
    for (const auto& row : rows) {
        text += lineEnd;
        // The quotedCells style pads each row to the header.
        appendLine(text, row, quoted ? columns.size() : 0, quoted);
    }
    return text;
}

CSVTextForm CSVTextForm::of(std::string_view text)
{
    // Lenient, so that text with faulty quoting still yields a form. Blank rows at the ends count
    // towards it as well.
    CSVReader reader(text, CSVReading::lenient);
    reader.read();
    return reader.form();
}

std::string renderCSV(const std::vector<std::string>& columns, const std::vector<std::vector<std::string>>& rows, const CSVTextForm& form)
{
    // Without this return, a form that ends with a line end would turn an empty table into a lone
    // line break.
    if (columns.empty() && rows.empty())
        return {};
    std::string text;
    appendLine(text, columns, 0, form.quotesEveryCell);
    for (const auto& row : rows) {
        text += form.lineEnd;
        appendLine(text, row, 0, form.quotesEveryCell);
    }
    // Line ends are written before each row, so the last line gets one only here.
    if (form.endsWithLineEnd)
        text += form.lineEnd;
    return text;
}

} // namespace tolvin
