/*
 * Holds one working copy of the table and a flag for uncommitted changes. Typing into a header or
 * cell stores the text and raises the flag, while the row and column controls raise it and commit
 * at once, so their result also carries any typing still waiting. A commit squares the rows,
 * clears the flag and returns a copy; asking again gives nothing until the next change.
 */
#include "Model/Markdown/MarkdownEditableTable.hpp"

#include "Model/Utilities/TableLayout.hpp"

#include <algorithm>

namespace tolvin::desktop {

MarkdownEditableTable::MarkdownEditableTable(std::vector<std::string> columns, Rows rows, bool isEditable)
    : m_isEditable(isEditable)
{
    if (columns.empty())
        columns = { "Column" };
    // The width is read before the columns are moved away below, so these two assignments must
    // keep their order.
    m_content.rows = TableLayout::normalizeRows(rows, int64_t(columns.size()));
    m_content.columns = std::move(columns);
}

std::optional<MarkdownEditableTable::Content> MarkdownEditableTable::changedAndCommitted()
{
    m_hasPendingChanges = true;
    return commitIfNeeded();
}

std::optional<MarkdownEditableTable::Content> MarkdownEditableTable::addRow()
{
    if (!m_isEditable)
        return std::nullopt;
    m_content.rows.emplace_back(m_content.columns.size());
    return changedAndCommitted();
}

std::optional<MarkdownEditableTable::Content> MarkdownEditableTable::removeLastRow()
{
    if (!m_isEditable)
        return std::nullopt;
    // With no rows left nothing is removed, but the table is still committed and returned.
    if (!m_content.rows.empty())
        m_content.rows.pop_back();
    return changedAndCommitted();
}

std::optional<MarkdownEditableTable::Content> MarkdownEditableTable::addColumn()
{
    if (!m_isEditable)
        return std::nullopt;
    // The size is read before the push, hence the + 1: a table of two columns gains "Column 3".
    m_content.columns.push_back("Column " + std::to_string(m_content.columns.size() + 1));
    for (auto& row : m_content.rows)
        row.emplace_back();
    return changedAndCommitted();
}

std::optional<MarkdownEditableTable::Content> MarkdownEditableTable::removeLastColumn()
{
    if (!m_isEditable)
        return std::nullopt;
    // The last remaining column stays, which keeps the constructor's rule that a table has at
    // least one.
    if (m_content.columns.size() >= 2) {
        const size_t last = m_content.columns.size() - 1;
        m_content.columns.pop_back();
        for (auto& row : m_content.rows) {
            // Rows too short to reach the removed column are left alone; erasing there would go
            // past their end.
            if (row.size() > last)
                row.erase(row.begin() + std::ptrdiff_t(last));
        }
    }
    return changedAndCommitted();
}

std::string MarkdownEditableTable::header(int column) const
{
    return column >= 0 && size_t(column) < m_content.columns.size() ? m_content.columns[size_t(column)] : std::string();
}

std::string MarkdownEditableTable::cell(int row, int column) const
{
    if (row < 0 || size_t(row) >= m_content.rows.size() || column < 0)
        return {};
    const auto& cells = m_content.rows[size_t(row)];
    return size_t(column) < cells.size() ? cells[size_t(column)] : std::string();
}

void MarkdownEditableTable::setHeader(int column, std::string text)
{
    if (!m_isEditable || column < 0 || size_t(column) >= m_content.columns.size())
        return;
    m_content.columns[size_t(column)] = std::move(text);
    m_hasPendingChanges = true;
}

void MarkdownEditableTable::setCell(int row, int column, std::string text)
{
    if (!m_isEditable || row < 0 || size_t(row) >= m_content.rows.size() || column < 0)
        return;
    auto& cells = m_content.rows[size_t(row)];
    // Grows a short row to at least the table's width so the write below stays in range: with 3
    // columns, typing into column 1 of an empty row makes 3 cells.
    if (cells.size() <= size_t(column))
        cells.resize(std::max(m_content.columns.size(), size_t(column) + 1));
    cells[size_t(column)] = std::move(text);
    m_hasPendingChanges = true;
}

std::optional<MarkdownEditableTable::Content> MarkdownEditableTable::commitIfNeeded()
{
    if (!m_isEditable || !m_hasPendingChanges)
        return std::nullopt;
    m_hasPendingChanges = false;
    m_content.rows = TableLayout::normalizeRows(m_content.rows, int64_t(m_content.columns.size()));
    return m_content;
}

} // namespace tolvin::desktop
