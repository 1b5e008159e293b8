#include "Agent/Workspace/Cards/TableCSV.hpp"

#include "Agent/Workspace/Cards/StoredCardStorageError.hpp"

#include <algorithm>
#include <string>

namespace tolvin {

namespace {

enum class CSVFailure { none, quoting, unterminated, tooManyEmptyCells };

// One pass with a character of look-ahead. The dialect's special characters are all
// ASCII, so walking UTF-8 bytes treats every other scalar as cell content unchanged.
class CSVReader {
public:
    explicit CSVReader(std::string_view text) : m_text(text) { }

    CSVFailure read()
    {
        for (size_t i = 0; i < m_text.size(); ++i) {
            const char c = m_text[i];
            const bool hasNext = i + 1 < m_text.size();
            if (m_isInsideQuotes) {
                if (c != '"') {
                    m_cell += c;
                } else if (hasNext && m_text[i + 1] == '"') {
                    m_cell += '"';
                    ++i;
                } else {
                    m_isInsideQuotes = false;
                }
                continue;
            }
            switch (c) {
            case '"':
                if (!m_cell.empty())
                    return CSVFailure::quoting;
                m_isInsideQuotes = true;
                m_isCellQuoted = true;
                break;
            case ',':
                finishCell();
                break;
            case '\r':
                if (hasNext && m_text[i + 1] == '\n')
                    ++i;
                finishRow();
                break;
            case '\n':
                finishRow();
                break;
            default:
                m_cell += c;
            }
        }
        if (m_isInsideQuotes)
            return CSVFailure::unterminated;
        // A quoted empty cell on the last line is a row too: renderCSV writes exactly that
        // for a one-column table whose last row is empty.
        if (!m_cell.empty() || !m_row.empty() || m_rows.empty() || m_isCellQuoted)
            finishRow();
        return paddingCells() > maximumCSVPaddingCells(m_text.size()) ? CSVFailure::tooManyEmptyCells : CSVFailure::none;
    }

    size_t columnCount() const { return m_rows.front().size(); }

    // The empty cells that would make every data row as long as the header.
    size_t paddingCells() const
    {
        size_t cells = 0;
        for (size_t i = 1; i < m_rows.size(); ++i)
            cells += columnCount() - std::min(columnCount(), m_rows[i].size());
        return cells;
    }

    CSVTable table() &&
    {
        CSVTable table;
        table.columns = std::move(m_rows.front());
        for (size_t i = 1; i < m_rows.size(); ++i) {
            auto& row = m_rows[i];
            if (row.size() < table.columns.size())
                row.resize(table.columns.size());
            table.rows.push_back(std::move(row));
        }
        return table;
    }

private:
    void finishCell()
    {
        m_row.push_back(std::move(m_cell));
        m_cell.clear();
        m_isCellQuoted = false;
    }

    void finishRow()
    {
        finishCell();
        m_rows.push_back(std::move(m_row));
        m_row.clear();
    }

    std::string_view m_text;
    std::string m_cell;
    std::vector<std::string> m_row;
    std::vector<std::vector<std::string>> m_rows;
    bool m_isInsideQuotes = false;
    bool m_isCellQuoted = false;
};

void appendLine(std::string& text, const std::vector<std::string>& cells, size_t minimumCount)
{
    const size_t count = std::max(cells.size(), minimumCount);
    for (size_t i = 0; i < count; ++i) {
        if (i > 0)
            text += ',';
        text += '"';
        if (i < cells.size()) {
            for (char c : cells[i]) {
                if (c == '"')
                    text += '"';
                text += c;
            }
        }
        text += '"';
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
    return (size_t(1) << 18) + 4 * textSize;
}

CSVTable parseCSV(std::string_view text, std::string_view path)
{
    CSVReader reader(text);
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
    CSVReader reader(text);
    switch (reader.read()) {
    case CSVFailure::quoting:
    case CSVFailure::unterminated:
        return std::nullopt;
    case CSVFailure::tooManyEmptyCells:
        throw StoredCardStorageError::invalidCSV(tooManyEmptyCellsMessage(reader, text.size(), std::nullopt));
    case CSVFailure::none:
        break;
    }
    return std::move(reader).table();
}

std::string renderCSV(const std::vector<std::string>& columns, const std::vector<std::vector<std::string>>& rows)
{
    if (columns.empty())
        throw StoredCardStorageError::invalidCSV("Table sidecar requires at least one column.");
    std::string text;
    appendLine(text, columns, 0);
    for (const auto& row : rows) {
        text += "\r\n";
        appendLine(text, row, columns.size());
    }
    return text;
}

} // namespace tolvin
