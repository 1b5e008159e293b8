// The working copy of a table edited in place: its header and body, the row and column
// controls, the cell edits typed into it, and the commit that hands the edited table on
// once something changed. Nothing changes unless the table is editable.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tolvin::desktop {

class MarkdownEditableTable {
public:
    using Rows = std::vector<std::vector<std::string>>;
    struct Content {
        std::vector<std::string> columns;
        Rows rows;

        bool operator==(const Content&) const = default;
    };

    // No columns become the single column "Column"; rows are squared to the columns.
    MarkdownEditableTable(std::vector<std::string> columns, Rows rows, bool isEditable);

    bool isEditable() const { return m_isEditable; }
    const std::vector<std::string>& columns() const { return m_content.columns; }
    const Rows& rows() const { return m_content.rows; }
    bool hasPendingChanges() const { return m_hasPendingChanges; }

    bool canRemoveRow() const { return !m_content.rows.empty(); }
    bool canRemoveColumn() const { return m_content.columns.size() >= 2; }

    // The structural controls: each changes the table, then commits. "+ Col" names the
    // new column "Column N", N the new column count.
    std::optional<Content> addRow();
    std::optional<Content> removeLastRow();
    std::optional<Content> addColumn();
    std::optional<Content> removeLastColumn();

    // The header text, or "" outside the header.
    std::string header(int column) const;
    // A cell's text, or "" outside the table.
    std::string cell(int row, int column) const;
    // Typing: stores the text and marks a pending change, without committing. A header
    // outside the list, a row outside the table or a negative column is ignored; a short
    // row grows to hold the column.
    void setHeader(int column, std::string text);
    void setCell(int row, int column, std::string text);

    // The edited table, rows squared to the columns, when editable with changes pending;
    // clears the pending mark.
    std::optional<Content> commitIfNeeded();

private:
    std::optional<Content> changedAndCommitted();

    Content m_content;
    bool m_isEditable = false;
    bool m_hasPendingChanges = false;
};

} // namespace tolvin::desktop
