// Table columns by number or loosely written name, key columns of wide tables, cell
// queries and row filters, and the table record of the type-specific view.
#include "Agent/Workspace/Toolkit/WorkspaceCardToolkit.hpp"

#include "Agent/Workspace/Toolkit/CardText.hpp"
#include "Platform/Unicode.hpp"


#include <algorithm>
#include <array>
#include <charconv>
#include <numeric>

namespace tolvin {

namespace {

using StringList = std::vector<std::string>;
using Positions = std::vector<int64_t>;

// Resolves columns, tests cells and assembles the table record. Header names and references are
// reduced to the same key before comparison, so case, spacing and Unicode composition do not
// matter. TableReader first settles columns and rows as 0-based positions, then copies the cells
// where they cross, and finally answers the separate cell and find requests. Positions become
// 1-based only in what is reported. Bad requests are recorded as error strings in the result, next
// to whatever could still be read.
struct ColumnAlias {
    std::string_view reference;
    std::string_view columnName;
};

// A normalised reference on the left also finds a column named as on the right.
constexpr std::array columnAliases {
    ColumnAlias { "status", "статус" },
    ColumnAlias { "state", "статус" },
    ColumnAlias { "title", "заголовок" },
    ColumnAlias { "name", "заголовок" },
    ColumnAlias { "priority", "приоритет" },
    ColumnAlias { "severity", "серьезность" },
};

// Group order is the order of the resulting columns, and each group contributes at most one. The
// words are searched for inside column keys, so they must be written in lower case.
const std::vector<std::vector<std::string_view>>& keyColumnGroups()
{
    static const std::vector<std::vector<std::string_view>> groups {
        { "id" },
        { "title", "name", "заголовок" },
        { "status", "state", "статус" },
        { "priority", "приоритет" },
        { "severity", "серьезность" },
    };
    return groups;
}

// An empty part is found in every text, so callers must rule out empty queries and headers first.
bool contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

// The normalised name in the form names are compared in.
std::string columnKey(std::string_view name)
{
    // Composing last gives one key to a letter such as "é", whether it was typed as one code point
    // or as a base letter with a combining mark.
    return unicode::nfc(WorkspaceCardToolkit::normalizeColumnName(name));
}

// Keeps one key per header in the same order, so a position found among the keys is also the
// column's position.
std::vector<std::string> columnKeys(const StringList& columns)
{
    std::vector<std::string> keys;
    keys.reserve(columns.size());
    for (const auto& column : columns)
        keys.push_back(columnKey(column));
    return keys;
}

// ASCII digits with an optional "+", within 64 bits. Signed negatives never name a
// column, so they are left to the name rules like any other text.
std::optional<int64_t> positiveDecimal(std::string_view text)
{
    // std::from_chars does not accept a leading plus sign, so it is removed beforehand.
    if (text.starts_with('+'))
        text.remove_prefix(1);
    // The whole text must be digits, since std::from_chars would otherwise accept "12 kg" as 12.
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    int64_t value = 0;
    const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc())
        return std::nullopt;
    return value;
}

// The leftmost match wins, so of two headers with the same key only the first can be reached by
// name.
template<typename Predicate>
std::optional<int64_t> firstPosition(const std::vector<std::string>& keys, Predicate predicate)
{
    for (size_t i = 0; i < keys.size(); ++i) {
        if (predicate(keys[i]))
            return static_cast<int64_t>(i);
    }
    return std::nullopt;
}

// Rows may be shorter than the table is wide; a missing cell reads as empty. The result refers to
// the row or to a static string, so it must not outlive the row.
const std::string& cellAt(const StringList& row, int64_t column)
{
    static const std::string empty;
    return column >= 0 && static_cast<size_t>(column) < row.size() ? row[static_cast<size_t>(column)] : empty;
}

// Whether a column position addresses the table; a table of at most one column has only
// position 0.
bool isValidColumn(int64_t column, int64_t totalColumns)
{
    if (column < 0)
        return false;
    // With no columns at all, position 0 still passes, and cellAt reads it as an empty cell.
    return totalColumns <= 1 ? column == 0 : column < totalColumns;
}

// A query compared in its matching form once, against any number of cells.
class QueryMatcher {
public:
    // Only the query is trimmed. An empty one stays empty, which is how matches() recognises a
    // query that fits nothing.
    QueryMatcher(std::string_view match, WorkspaceCardToolkit::MatchMode mode, bool caseSensitive)
        : m_query(cardtext::trimmed(match))
        , m_mode(mode)
        , m_caseSensitive(caseSensitive)
    {
        if (!m_query.empty())
            m_query = cardtext::matchingForm(m_query, caseSensitive);
    }

    bool matches(std::string_view cell) const
    {
        if (m_query.empty())
            return false;
        // The cell takes the same form, with the same case flag, as the stored query; otherwise
        // the comparisons below would not be meaningful.
        const std::string value = cardtext::matchingForm(cell, m_caseSensitive);
        switch (m_mode) {
        case WorkspaceCardToolkit::MatchMode::equals:
            return value == m_query;
        case WorkspaceCardToolkit::MatchMode::contains:
            return contains(value, m_query);
        case WorkspaceCardToolkit::MatchMode::startsWith:
            return value.starts_with(m_query);
        case WorkspaceCardToolkit::MatchMode::endsWith:
            return value.ends_with(m_query);
        }
        return false;
    }

private:
    std::string m_query;
    WorkspaceCardToolkit::MatchMode m_mode;
    bool m_caseSensitive;
};

Positions allPositions(int64_t count)
{
    Positions positions(static_cast<size_t>(std::max<int64_t>(count, 0)));
    std::iota(positions.begin(), positions.end(), 0);
    return positions;
}

// Serves a single read(): the result is gathered in m_content and moved out at the end. It holds
// references to the table and options, so both must outlive it.
class TableReader {
public:
    TableReader(const WorkspaceTablePayload& table, const WorkspaceCardTableOptions& options)
        : m_table(table)
        , m_options(options)
        , m_totalRows(static_cast<int64_t>(table.rows.size()))
        , m_totalColumns(static_cast<int64_t>(table.columns.size()))
    {
        // The width is that of the longest row or the header list, whichever is greater. With 3
        // headers and a row of 5 cells the table has 5 columns, and the last two are titled
        // "Column 4" and "Column 5".
        for (const auto& row : table.rows)
            m_totalColumns = std::max(m_totalColumns, static_cast<int64_t>(row.size()));
    }

    // Columns and rows must both be settled before projectRows can copy cells, and the counts are
    // taken once the lists are filled.
    WorkspaceTableContent read()
    {
        m_content.showsRowHeaders = m_table.showsRowHeaders;
        const Positions selection = chooseColumns();
        const Positions retained = filterRows();
        projectRows(selection, retained);
        if (m_options.includeHeaders.value_or(true)) {
            for (int64_t column : selection)
                m_content.columns.push_back(WorkspaceCardToolkit::columnTitle(column, m_table.columns));
        }
        m_content.totalRows = m_totalRows;
        m_content.totalColumns = m_totalColumns;
        m_content.rowCount = static_cast<int64_t>(m_content.rows.size());
        m_content.columnCount = static_cast<int64_t>(m_content.columns.size());
        // The cell and find requests look at the whole table, so they also reach rows the filter
        // dropped and columns that were not selected.
        if (m_options.cell)
            readCell(*m_options.cell);
        if (m_options.find)
            runFind(*m_options.find);
        return std::move(m_content);
    }

private:
    // Passes the full width rather than the header count, so a number can name a column without a
    // header.
    std::optional<int64_t> resolve(std::string_view reference) const
    {
        return WorkspaceCardToolkit::resolveColumnIndex(reference, m_table.columns, m_totalColumns);
    }

    // The first rule that applies decides: names, then a range or column limit, then key columns
    // for a table of 7 or more columns, then all columns. A names list with only blank entries
    // does not count as a choice and falls through to the next rule.
    Positions chooseColumns()
    {
        if (m_options.columnNames) {
            StringList requested;
            for (const auto& name : *m_options.columnNames) {
                if (std::string trimmedName = cardtext::trimmed(name); !trimmedName.empty())
                    requested.push_back(std::move(trimmedName));
            }
            m_content.columnNamesRequested = requested;
            if (!requested.empty())
                return columnsNamed(requested);
        }
        if (m_options.columnRange || m_options.maxColumns) {
            const auto range = WorkspaceCardToolkit::clampRange(m_totalColumns, m_options.columnRange, m_options.maxColumns);
            m_content.columnRange = range;
            return WorkspaceCardToolkit::indices(range).value_or(allPositions(m_totalColumns));
        }
        if (m_totalColumns >= 7) {
            // A wide table whose headers contain none of the key words is shown with all its
            // columns.
            if (Positions keyColumns = WorkspaceCardToolkit::autoSelectColumnIndices(m_table.columns); !keyColumns.empty())
                return keyColumns;
        }
        return allPositions(m_totalColumns);
    }

    // Keeps the order in which names were requested, not the table's order. Two references to the
    // same column, such as its number and its header, give it once. Unresolved names are reported,
    // and if none resolves the selection is empty rather than all columns.
    Positions columnsNamed(const StringList& names)
    {
        Positions selection;
        StringList missing;
        for (const auto& name : names) {
            const auto column = resolve(name);
            if (!column)
                missing.push_back(name);
            else if (std::find(selection.begin(), selection.end(), *column) == selection.end())
                selection.push_back(*column);
        }
        // The limit is applied after duplicates and missing names are gone, so they don't use up
        // places. An absent limit becomes 0, which cuts nothing.
        const auto maxColumns = m_options.maxColumns.value_or(0);
        if (maxColumns >= 1 && selection.size() > static_cast<uint64_t>(maxColumns))
            selection.resize(static_cast<size_t>(maxColumns));
        if (!missing.empty())
            m_content.columnNamesMissing = std::move(missing);
        return selection;
    }

    // Returns the table positions of matching rows. A filter that can't be applied keeps all rows
    // and sets filterError, so an error is not mistaken for an empty result. A blank match is
    // reported before an unknown column.
    Positions filterRows()
    {
        Positions all = allPositions(m_totalRows);
        if (!m_options.rowFilter)
            return all;
        const auto& filter = *m_options.rowFilter;
        m_content.rowFilter = filter;
        if (cardtext::isBlank(filter.match)) {
            m_content.filterError = "empty_match";
            return all;
        }
        const auto column = resolve(filter.column);
        if (!column) {
            m_content.filterError = "column_not_found";
            return all;
        }
        const QueryMatcher matcher(filter.match, filter.mode.value_or(WorkspaceCardToolkit::MatchMode::equals), filter.caseSensitive.value_or(false));
        Positions retained;
        for (int64_t row : all) {
            if (matcher.matches(cellAt(m_table.rows[static_cast<size_t>(row)], *column)))
                retained.push_back(row);
        }
        return retained;
    }

    // The row range counts within the retained rows, not the table. If the filter kept positions
    // 2, 5 and 9, a range of 2…3 gives the rows at 5 and 9, and the reported range is 2…3. With
    // nothing retained there is no range and no row.
    void projectRows(const Positions& selection, const Positions& retained)
    {
        const auto range = WorkspaceCardToolkit::clampRange(static_cast<int64_t>(retained.size()), m_options.rowRange, m_options.maxRows);
        m_content.rowRange = range;
        for (int64_t index : WorkspaceCardToolkit::indices(range).value_or(Positions {})) {
            const auto& row = m_table.rows[static_cast<size_t>(retained[static_cast<size_t>(index)])];
            StringList cells;
            cells.reserve(selection.size());
            for (int64_t column : selection)
                cells.push_back(cellAt(row, column));
            m_content.rows.push_back(std::move(cells));
        }
    }

    // Numbers are checked before any arithmetic, so a request at the integer limits
    // reports an error instead of overflowing.
    std::optional<int64_t> cellColumn(const WorkspaceCardTableCell& cell) const
    {
        std::optional<int64_t> column;
        // A column number takes precedence over a name, and an invalid number does not fall back
        // to the name.
        if (cell.columnIndex)
            column = *cell.columnIndex >= 1 ? std::optional<int64_t>(*cell.columnIndex - 1) : std::nullopt;
        else if (cell.columnName)
            column = resolve(*cell.columnName);
        if (!column || !isValidColumn(*column, m_totalColumns))
            return std::nullopt;
        return column;
    }

    // Reports 1-based numbers for 0-based positions. The row is used as an index without a test,
    // so callers must have checked it.
    WorkspaceTableCellMatch cellMatch(int64_t row, int64_t column) const
    {
        return {
            .rowIndex = row + 1,
            .columnIndex = column + 1,
            .columnName = WorkspaceCardToolkit::columnTitle(column, m_table.columns),
            .value = cellAt(m_table.rows[static_cast<size_t>(row)], column),
        };
    }

    // The row is checked first, so a request with both a bad row and a bad column reports the row.
    void readCell(const WorkspaceCardTableCell& cell)
    {
        if (cell.rowIndex < 1 || cell.rowIndex > m_totalRows) {
            m_content.cellError = "row_out_of_range";
            return;
        }
        const auto column = cellColumn(cell);
        if (!column) {
            m_content.cellError = "column_not_found";
            return;
        }
        m_content.cell = cellMatch(cell.rowIndex - 1, *column);
    }

    void runFind(const WorkspaceCardTableFind& find)
    {
        if (cardtext::isBlank(find.match)) {
            m_content.matchError = "empty_match";
            return;
        }
        Positions columns;
        // A named column takes precedence over columnRange.
        if (find.column) {
            const auto column = resolve(*find.column);
            if (!column) {
                m_content.matchError = "column_not_found";
                return;
            }
            columns = { *column };
        } else {
            columns = WorkspaceCardToolkit::indices(WorkspaceCardToolkit::clampRange(m_totalColumns, find.columnRange, std::nullopt))
                          .value_or(allPositions(m_totalColumns));
        }
        // Unlike the row range of the projection, this one counts rows of the whole table.
        const Positions rows = WorkspaceCardToolkit::indices(WorkspaceCardToolkit::clampRange(m_totalRows, find.rowRange, std::nullopt)).value_or(Positions {});
        const QueryMatcher matcher(find.match, find.mode.value_or(WorkspaceCardToolkit::MatchMode::contains), find.caseSensitive.value_or(false));
        // Defaults to 50 matches; 0 or a negative limit is raised to 1, which also keeps the cast
        // to unsigned from producing a huge number.
        const auto limit = static_cast<uint64_t>(std::max<int64_t>(1, find.maxMatches.value_or(50)));
        std::vector<WorkspaceTableCellMatch> matches;
        // Goes row by row and through the columns within each row, so when the limit stops the
        // search the matches kept are those of the earliest rows.
        for (int64_t row : rows) {
            for (int64_t column : columns) {
                if (!isValidColumn(column, m_totalColumns) || !matcher.matches(cellAt(m_table.rows[static_cast<size_t>(row)], column)))
                    continue;
                matches.push_back(cellMatch(row, column));
                if (matches.size() >= limit) {
                    m_content.matches = std::move(matches);
                    return;
                }
            }
        }
        // Reached when the limit was not met; a search without hits stores an empty list and no
        // error.
        m_content.matches = std::move(matches);
    }

    const WorkspaceTablePayload& m_table;
    const WorkspaceCardTableOptions& m_options;
    const int64_t m_totalRows;
    // Not const, unlike the row count, because the constructor raises it while looking through the
    // rows.
    int64_t m_totalColumns;
    WorkspaceTableContent m_content;
};

} // namespace

// Turns "  Due \n Date " into "due date". Walking code points rather than bytes lets non-ASCII
// white space be recognised too.
std::string WorkspaceCardToolkit::normalizeColumnName(std::string_view name)
{
    const std::string trimmedName = cardtext::trimmed(name);
    std::string collapsed;
    collapsed.reserve(trimmedName.size());
    bool inWhitespace = false;
    for (const auto& codePoint : unicode::CodePoints(trimmedName)) {
        if (unicode::isWhitespaceOrNewline(codePoint.value)) {
            if (!inWhitespace)
                collapsed += ' ';
            inWhitespace = true;
            continue;
        }
        inWhitespace = false;
        collapsed += codePoint.bytes;
    }
    return cardtext::lowercased(collapsed);
}

std::optional<int64_t> WorkspaceCardToolkit::resolveColumnIndex(std::string_view reference, const std::vector<std::string>& columns,
    int64_t totalColumns)
{
    const std::string trimmedReference = cardtext::trimmed(reference);
    if (trimmedReference.empty())
        return std::nullopt;
    // Numbers go before names: with 5 columns, "3" is the third column even if another header
    // reads "3". "2024" is out of range there and is tried as a name.
    if (auto number = positiveDecimal(trimmedReference); number && *number >= 1 && *number <= totalColumns)
        return *number - 1;
    const std::string key = columnKey(trimmedReference);
    const auto keys = columnKeys(columns);
    if (auto exact = firstPosition(keys, [&](const std::string& name) { return name == key; }))
        return exact;
    // Works in both directions: "due" finds "Due date", and "task status" finds "Status". Empty
    // headers are excluded because they would be contained in any reference.
    if (auto partial = firstPosition(keys, [&](const std::string& name) { return contains(name, key) || (!name.empty() && contains(key, name)); }))
        return partial;
    // Aliases are tried only after direct names failed, and their target must equal a header's key
    // in full: "state" finds "Статус" but not a longer header containing it.
    for (const auto& alias : columnAliases) {
        if (alias.reference == key)
            return firstPosition(keys, [&](const std::string& name) { return name == alias.columnName; });
    }
    return std::nullopt;
}

std::vector<int64_t> WorkspaceCardToolkit::autoSelectColumnIndices(const std::vector<std::string>& columns)
{
    const auto keys = columnKeys(columns);
    Positions picked;
    for (const auto& words : keyColumnGroups()) {
        const auto position = firstPosition(keys, [&](const std::string& name) {
            return std::any_of(words.begin(), words.end(), [&](std::string_view word) { return contains(name, word); });
        });
        // One header can satisfy two groups, as "Title ID" does for id and title; it is listed
        // once, at the place of the earlier group.
        if (position && std::find(picked.begin(), picked.end(), *position) == picked.end())
            picked.push_back(*position);
    }
    return picked;
}

// A header inside the list is returned as it stands, even when empty. With 3 headers, index 4
// gives "Column 5".
std::string WorkspaceCardToolkit::columnTitle(int64_t index, const std::vector<std::string>& columns)
{
    if (index >= 0 && static_cast<size_t>(index) < columns.size())
        return columns[static_cast<size_t>(index)];
    return "Column " + std::to_string(index + 1);
}

// Prepares the query anew on each call; a loop over many cells should keep one QueryMatcher, as
// the table reader does.
bool WorkspaceCardToolkit::matchesQuery(std::string_view value, std::string_view match, MatchMode mode, bool caseSensitive)
{
    return QueryMatcher(match, mode, caseSensitive).matches(value);
}

// These defaults repeat those in filterRows and must change together with them, or the same filter
// would give different answers.
bool WorkspaceCardToolkit::matchesFilter(std::string_view value, const WorkspaceCardTableRowFilter& filter)
{
    return matchesQuery(value, filter.match, filter.mode.value_or(MatchMode::equals), filter.caseSensitive.value_or(false));
}

WorkspaceTableContent WorkspaceCardToolkit::tableContent(const WorkspaceTablePayload& table, const std::optional<WorkspaceCardTableOptions>& options)
{
    // Missing options become default ones. The named copy stays alive while the reader, which only
    // refers to it, does its work.
    const WorkspaceCardTableOptions given = options.value_or(WorkspaceCardTableOptions {});
    return TableReader(table, given).read();
}

} // namespace tolvin
