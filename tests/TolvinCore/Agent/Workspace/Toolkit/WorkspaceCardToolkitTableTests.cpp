// Column resolution, key columns, cell queries and the table record of the
// type-specific view.
#include "Agent/Workspace/Toolkit/WorkspaceCardToolkit.hpp"

#include <gtest/gtest.h>

using namespace tolvin;
using Toolkit = WorkspaceCardToolkit;
using Range = WorkspaceCardRange;
using MatchMode = WorkspaceCardTableRowFilter::MatchMode;
using Strings = std::vector<std::string>;

namespace {

// Covers how a table card is read: column references are resolved to indices, columns and rows are
// chosen for the slice, and single cells or search hits are looked up beside it. Names are
// compared after normalizing, and cells after trimming the query but not the cell. Row and column
// numbers that callers see start at 1, while the index helpers work from 0. Problems are reported
// in error members of the result next to whatever could still be returned. The width of a table is
// that of its widest row or its header, so columns without a header can be reached too.
constexpr auto none = std::nullopt;

// Each cell spells its own one-based position, such as "r2c3", so an expected value shows which
// source cell a slice took.
WorkspaceTablePayload numberedTable(int rows, const Strings& columns)
{
    WorkspaceTablePayload table { .columns = columns };
    for (int i = 1; i <= rows; ++i) {
        Strings row;
        for (size_t c = 0; c < columns.size(); ++c)
            row.push_back("r" + std::to_string(i) + "c" + std::to_string(c + 1));
        table.rows.push_back(row);
    }
    return table;
}

TEST(WorkspaceCardToolkitTables, NormalizesColumnNames)
{
    // Outer whitespace is dropped, inner runs shrink to one space and letters become lower case.
    EXPECT_EQ(Toolkit::normalizeColumnName("  Due   Date\t"), "due date");
    // A no-break space, an em space and a line break all count as whitespace, and the two next to
    // each other give a single space.
    EXPECT_EQ(Toolkit::normalizeColumnName("A\u00A0\u2003B\nC"), "a b c");
    EXPECT_EQ(Toolkit::normalizeColumnName("СТАТУС"), "статус");
}

TEST(WorkspaceCardToolkitTables, ResolvesColumnReferences)
{
    struct Case {
        const char* reference;
        Strings columns;
        int64_t total;
        std::optional<int64_t> expected;
    };
    // A number from 1 to the total is a column number, even past the last header: "5" with two
    // headers and a total of 5 gives index 4. Otherwise the text is compared as a name. An exact
    // match beats a partial one, so "date" picks "Date" over the earlier "Due Date". Partial
    // matches work in both directions: "priority level" contains "Priority", and "Q0" contains
    // "0". English terms also find their Russian headers. A number too large for 64 bits simply
    // fails to resolve.
    const Case cases[] = {
        { "2", { "A", "B", "C" }, 3, 1 },
        { "+2", { "A", "B", "C" }, 3, 1 },
        { "02", { "A", "B", "C" }, 3, 1 },
        { " 2 ", { "A", "B", "C" }, 3, 1 },
        { "0", { "A", "B", "C" }, 3, none },
        { "-1", { "A", "B", "C" }, 3, none },
        { "4", { "A", "B", "C" }, 3, none },
        { "", { "A", "B", "C" }, 3, none },
        { " \t", { "A", "B", "C" }, 3, none },
        { "99999999999999999999", { "A" }, 1, none },
        { "5", { "A", "B" }, 5, 4 },
        { "date", { "Due Date", "Date" }, 2, 1 },
        { "priority level", { "Priority" }, 1, 0 },
        { "Status", { "Задача", "Статус" }, 2, 1 },
        { "state", { "Задача", "Статус" }, 2, 1 },
        { "Name", { "Задача", "Заголовок" }, 2, 1 },
        { "severity", { "Серьезность" }, 1, 0 },
        { "status", { "Owner", "Due" }, 2, none },
        { "3", { "3", "x" }, 2, 0 },
        // Numbers that are no column number are read as names.
        { "0", { "Q0", "x" }, 2, 0 },
        // Canonically equivalent spellings are the same name.
        { "cafe\u0301", { "Menu", "Café" }, 2, 1 },
        // An empty header is contained in nothing.
        { "owners", { "", "Owner" }, 2, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reference);
        EXPECT_EQ(Toolkit::resolveColumnIndex(c.reference, c.columns, c.total), c.expected);
    }
}

TEST(WorkspaceCardToolkitTables, ChoosesKeyColumns)
{
    // Headers are searched for key terms, and each kind of key takes one column; owner, due date
    // and notes are not among the kinds.
    EXPECT_EQ(Toolkit::autoSelectColumnIndices({ "Task name", "Status", "Priority", "Severity", "Owner", "Due", "Notes" }),
        (std::vector<int64_t> { 0, 1, 2, 3 }));
    // Terms match inside words: "Width" contains "id" and comes first, so it takes the place of
    // the real "ID" column.
    EXPECT_EQ(Toolkit::autoSelectColumnIndices({ "Width", "ID", "Name" }), (std::vector<int64_t> { 0, 2 }));
    // One column can serve two kinds. "Name ID" fills both the identifier and the name, so "Title"
    // is not added.
    EXPECT_EQ(Toolkit::autoSelectColumnIndices({ "Name ID", "Title" }), (std::vector<int64_t> { 0 }));
    EXPECT_EQ(Toolkit::autoSelectColumnIndices({ "Заголовок", "Статус", "Приоритет", "Серьезность" }), (std::vector<int64_t> { 0, 1, 2, 3 }));
    EXPECT_TRUE(Toolkit::autoSelectColumnIndices({}).empty());
    EXPECT_TRUE(Toolkit::autoSelectColumnIndices({ "Owner", "Due" }).empty());
    // The index counts from 0 but the made-up title counts from 1.
    EXPECT_EQ(Toolkit::columnTitle(4, { "A", "B", "C" }), "Column 5");
    EXPECT_EQ(Toolkit::columnTitle(1, { "A", "B", "C" }), "B");
}

TEST(WorkspaceCardToolkitTables, MatchesCellsAgainstQueries)
{
    struct Case {
        const char* value;
        const char* match;
        MatchMode mode;
        bool caseSensitive;
        bool expected;
    };
    // Only the query is trimmed: " apple " finds "apple", but the query "apple" does not equal the
    // cell " apple". A blank query matches nothing, not even an empty cell, although an empty
    // string is contained in every text. Composed and decomposed accents are equal, and case is
    // ignored beyond ASCII as well.
    const Case cases[] = {
        { "Apple", "apple", MatchMode::equals, false, true },
        { "Apple", "apple", MatchMode::equals, true, false },
        { " apple", "apple", MatchMode::equals, false, false },
        { "apple", " apple ", MatchMode::equals, false, true },
        { "pineapple", "APP", MatchMode::contains, false, true },
        { "pineapple", "pine", MatchMode::startsWith, false, true },
        { "pineapple", "apple", MatchMode::endsWith, false, true },
        { "pineapple", "apple", MatchMode::startsWith, false, false },
        { "anything", "   ", MatchMode::contains, false, false },
        { "", "", MatchMode::equals, false, false },
        { "", "x", MatchMode::contains, false, false },
        { "Caf\u00E9", "cafe\u0301", MatchMode::equals, false, true },
        { "ГОТОВО", "готово", MatchMode::equals, false, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.value) + " / " + c.match);
        EXPECT_EQ(Toolkit::matchesQuery(c.value, c.match, c.mode, c.caseSensitive), c.expected);
    }
    // Without a mode the filter compares for equality and ignores case. It sees only the cell's
    // value here; finding the column is the caller's job.
    EXPECT_TRUE(Toolkit::matchesFilter("OPEN", { .column = "S", .match = "open" }));
    EXPECT_FALSE(Toolkit::matchesFilter("open now", { .column = "S", .match = "open" }));
    EXPECT_TRUE(Toolkit::matchesFilter("open now", { .column = "S", .match = "open", .mode = MatchMode::startsWith }));
    EXPECT_FALSE(Toolkit::matchesFilter("OPEN", { .column = "S", .match = "open", .caseSensitive = true }));
}

TEST(WorkspaceCardToolkitTables, ChoosesColumnsByNameRangeOrAutomatically)
{
    const Strings seven { "ID", "Title", "Status", "Owner", "Due", "Notes", "Width" };
    // With seven columns and no options, only the key columns are returned. "ID" comes before
    // "Width" here and so takes the identifier's place.
    const auto automatic = Toolkit::tableContent(numberedTable(2, seven), none);
    EXPECT_EQ(automatic.columns, (Strings { "ID", "Title", "Status" }));
    EXPECT_EQ(automatic.rows[1], (Strings { "r2c1", "r2c2", "r2c3" }));
    EXPECT_EQ(automatic.totalColumns, 7);
    EXPECT_EQ(automatic.rowRange, (Range { 1, 2 }));
    // Key columns need not be adjacent, so no column range is reported for them.
    EXPECT_FALSE(automatic.columnRange);

    // Six columns are still returned in full; choosing key columns starts above that.
    const Strings six(seven.begin(), seven.end() - 1);
    EXPECT_EQ(Toolkit::tableContent(numberedTable(1, six), none).columns, six);

    // The row outgrows its seven headers by two cells, which raises the total to 9. The open range
    // from 7 then runs to 9, with made-up titles for the last two.
    auto wide = numberedTable(1, seven);
    wide.rows[0].push_back("extra8");
    wide.rows[0].push_back("extra9");
    const auto all = Toolkit::tableContent(wide, WorkspaceCardTableOptions { .columnRange = Range { 7, none } });
    EXPECT_EQ(all.columns, (Strings { "Width", "Column 8", "Column 9" }));
    EXPECT_EQ(all.rows[0], (Strings { "r1c7", "extra8", "extra9" }));
    EXPECT_EQ(all.columnRange, (Range { 7, 9 }));
    EXPECT_EQ(all.totalColumns, 9);

    const auto byAlias = Toolkit::tableContent(WorkspaceTablePayload { .columns = { "Название", "Статус" }, .rows = { { "a", "b" } } },
        WorkspaceCardTableOptions { .columnNames = Strings { " status ", "  " } });
    EXPECT_EQ(byAlias.columns, Strings { "Статус" });
    // Requested names are echoed trimmed, and blank ones are dropped. The list of missing names
    // stays unset when every name was found.
    EXPECT_EQ(byAlias.columnNamesRequested, Strings { "status" });
    EXPECT_FALSE(byAlias.columnNamesMissing);

    const auto byNumber = Toolkit::tableContent(numberedTable(1, { "A", "B", "C" }),
        WorkspaceCardTableOptions { .columnNames = Strings { "2", "0", "B", "C", "nope" }, .maxColumns = 1 });
    // "2" already resolves to B, which uses up the limit of one column. C was found and merely cut
    // off, so it is not listed as missing.
    EXPECT_EQ(byNumber.columns, Strings { "B" });
    EXPECT_EQ(byNumber.columnNamesMissing, (Strings { "0", "nope" }));

    const auto nothingResolves = Toolkit::tableContent(numberedTable(2, { "A" }), WorkspaceCardTableOptions { .columnNames = Strings { "zzz" } });
    // If no name resolves, the result has no columns and does not fall back to the automatic
    // choice. The rows are kept as empty ones, so their count stays right.
    EXPECT_TRUE(nothingResolves.columns.empty());
    EXPECT_EQ(nothingResolves.rows, (std::vector<Strings> { {}, {} }));

    // Once blank names are dropped the list is empty and no longer steers the choice, though it is
    // still echoed as an empty list. The column limit then takes the first two columns and reports
    // them as a range.
    const auto blankNames = Toolkit::tableContent(numberedTable(1, seven), WorkspaceCardTableOptions { .columnNames = Strings { " " }, .maxColumns = 2 });
    EXPECT_EQ(blankNames.columnNamesRequested, Strings {});
    EXPECT_EQ(blankNames.columns, (Strings { "ID", "Title" }));
    EXPECT_EQ(blankNames.columnRange, (Range { 1, 2 }));

    const auto headless = Toolkit::tableContent(numberedTable(1, seven), WorkspaceCardTableOptions { .includeHeaders = false });
    // Leaving out headers affects only the titles and their count; the rows keep the cells of the
    // automatically chosen columns.
    EXPECT_TRUE(headless.columns.empty());
    EXPECT_EQ(headless.columnCount, 0);
    EXPECT_EQ(headless.rows[0], (Strings { "r1c1", "r1c2", "r1c3" }));
}

TEST(WorkspaceCardToolkitTables, FiltersAndWindowsRows)
{
    auto table = numberedTable(10, { "ID", "Status" });
    // Even indices are "open", which are rows 1, 3, 5, 7 and 9 when counted from 1.
    for (size_t i = 0; i < table.rows.size(); ++i)
        table.rows[i][1] = i % 2 ? "Done" : "open";
    // Row 10 loses its status cell, to show how a row shorter than the header is handled.
    table.rows[9].resize(1);

    const auto filtered = Toolkit::tableContent(table, WorkspaceCardTableOptions { .rowFilter = WorkspaceCardTableRowFilter { .column = "status", .match = "OPEN" } });
    EXPECT_EQ(filtered.rowCount, 5);
    // The range counts within the filtered rows, not in the table: five rows match, and the fifth
    // of them is table row 9.
    EXPECT_EQ(filtered.rowRange, (Range { 1, 5 }));
    EXPECT_EQ(filtered.rows.back(), (Strings { "r9c1", "open" }));
    EXPECT_EQ(filtered.totalRows, 10);
    EXPECT_EQ(filtered.rowFilter->match, "OPEN");

    const auto missing = Toolkit::tableContent(table, WorkspaceCardTableOptions { .rowFilter = WorkspaceCardTableRowFilter { .column = "Owner", .match = "x" } });
    // If the filter column is unknown, the error is set and the rows come back unfiltered, so the
    // caller must check the error before taking them as matches.
    EXPECT_EQ(missing.filterError, "column_not_found");
    EXPECT_EQ(missing.rowRange, (Range { 1, 10 }));
    // The missing cell of the short row is filled with an empty string, so each row has as many
    // cells as there are columns.
    EXPECT_EQ(missing.rows.back(), (Strings { "r10c1", "" }));
    const auto blank = Toolkit::tableContent(table, WorkspaceCardTableOptions { .rowFilter = WorkspaceCardTableRowFilter { .column = "Owner", .match = "  " } });
    // The column is unknown here too, but the blank query is checked first and decides the error.
    EXPECT_EQ(blank.filterError, "empty_match");

    struct Case {
        WorkspaceCardTableOptions options;
        Range range;
    };
    // Rows follow the same repair as item ranges: a reversed pair is swapped, a range past the end
    // lands on the last row, and a maxRows of 0 sets no limit.
    const Case cases[] = {
        { { .rowRange = Range { 5, 2 } }, { 2, 5 } },
        { { .rowRange = Range { 0, none } }, { 1, 10 } },
        { { .rowRange = Range { 40, 50 } }, { 10, 10 } },
        { { .maxRows = 3 }, { 1, 3 } },
        { { .maxRows = 0 }, { 1, 10 } },
        { { .rowRange = Range { 2, none }, .maxRows = 2 }, { 2, 3 } },
    };
    for (const auto& c : cases) {
        const auto content = Toolkit::tableContent(table, c.options);
        EXPECT_EQ(content.rowRange, c.range);
        // Both ends are included, so rows 2 to 5 make four.
        EXPECT_EQ(content.rowCount, *c.range.end - *c.range.start + 1);
        EXPECT_EQ(content.rows.front()[0], "r" + std::to_string(*c.range.start) + "c1");
    }

    // An explicit column limit takes the leading columns instead of the key columns; otherwise
    // "ID" at the end would have been picked from these eight.
    const auto maxColumns = Toolkit::tableContent(numberedTable(1, { "A", "B", "C", "D", "E", "F", "G", "ID" }), WorkspaceCardTableOptions { .maxColumns = 2 });
    EXPECT_EQ(maxColumns.columns, (Strings { "A", "B" }));
    EXPECT_EQ(maxColumns.columnRange, (Range { 1, 2 }));

    const auto empty = Toolkit::tableContent(WorkspaceTablePayload {}, none);
    // An empty table still reports its zero counts and empty lists but no row range. These
    // settings sort the keys, so this text does not pin the order of writing.
    EXPECT_EQ(empty.toJSON().serialized({ false, true, false }),
        R"({"column_count":0,"columns":[],"row_count":0,"rows":[],"shows_row_headers":false,"total_columns":0,"total_rows":0})");
}

TEST(WorkspaceCardToolkitTables, ReadsOneCell)
{
    const WorkspaceTablePayload table { .columns = { "A", "B", "C", "D" }, .rows = { { "a1", "b1", "c1", "d1", "e1" }, { "a2" } } };
    struct Case {
        WorkspaceCardTableCell cell;
        std::optional<WorkspaceTableCellMatch> match;
        std::optional<std::string> error;
    };
    // Column 5 exists because row 1 has five cells, and it reads as empty in row 2, which has only
    // one. If both a column number and a name are given, the number wins: 2 with "D" gives B. The
    // row is checked before the column, so a cell with both out of range reports the row.
    const Case cases[] = {
        { { 1, 5, none }, WorkspaceTableCellMatch { 1, 5, "Column 5", "e1" }, none },
        { { 2, 5, none }, WorkspaceTableCellMatch { 2, 5, "Column 5", "" }, none },
        { { 2, none, "b" }, WorkspaceTableCellMatch { 2, 2, "B", "" }, none },
        { { 1, none, "3" }, WorkspaceTableCellMatch { 1, 3, "C", "c1" }, none },
        { { 1, 2, "D" }, WorkspaceTableCellMatch { 1, 2, "B", "b1" }, none },
        { { 0, 1, none }, none, "row_out_of_range" },
        { { 3, 1, none }, none, "row_out_of_range" },
        { { 1, 6, none }, none, "column_not_found" },
        { { 1, 0, none }, none, "column_not_found" },
        { { 1, none, "Z" }, none, "column_not_found" },
        { { 1, none, none }, none, "column_not_found" },
        // Numbers at the integer limits are reported, never computed with.
        { { INT64_MIN, INT64_MIN, none }, none, "row_out_of_range" },
        { { INT64_MAX, 1, none }, none, "row_out_of_range" },
        { { 1, INT64_MIN, none }, none, "column_not_found" },
        { { 1, INT64_MAX, none }, none, "column_not_found" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell.toJSON().serialized());
        const auto content = Toolkit::tableContent(table, WorkspaceCardTableOptions { .cell = c.cell });
        EXPECT_EQ(content.cell, c.match);
        EXPECT_EQ(content.cellError, c.error);
    }

    // One row without cells and no header still offers a column 1, which reads as empty.
    const WorkspaceTablePayload headless { .rows = { {} } };
    const auto only = Toolkit::tableContent(headless, WorkspaceCardTableOptions { .cell = WorkspaceCardTableCell { 1, 1, none } });
    EXPECT_EQ(only.cell, (WorkspaceTableCellMatch { 1, 1, "Column 1", "" }));
}

TEST(WorkspaceCardToolkitTables, FindsCellsInTheWholeTable)
{
    auto table = numberedTable(60, { "Name", "Note" });
    table.rows[2][1] = "Notion export";
    table.rows[7][0] = "notion";
    // Options are taken by value, so adding the query changes only this call's copy, and the table
    // is searched as it stands.
    auto find = [&](WorkspaceCardTableFind query, WorkspaceCardTableOptions options = {}) {
        options.find = std::move(query);
        return Toolkit::tableContent(table, options);
    };

    const auto plain = find({ .match = "NOTION" });
    ASSERT_TRUE(plain.matches);
    // By default a search looks for contained text and ignores case. Hits come in row order and
    // carry one-based positions, the column title and the whole cell.
    EXPECT_EQ(*plain.matches, (std::vector<WorkspaceTableCellMatch> { { 3, 2, "Note", "Notion export" }, { 8, 1, "Name", "notion" } }));

    EXPECT_EQ(find({ .match = "notion", .mode = MatchMode::equals, .caseSensitive = true }).matches->size(), 1u);
    // The limit has a floor of 1, so 0 or a negative number still gives one hit. Without a limit
    // the search stops at 50, although far more cells contain "r".
    EXPECT_EQ(find({ .match = "r", .maxMatches = 0 }).matches->size(), 1u);
    EXPECT_EQ(find({ .match = "r", .maxMatches = INT64_MIN }).matches->size(), 1u);
    EXPECT_EQ(find({ .match = "r" }).matches->size(), 50u);
    EXPECT_EQ(find({ .match = "c2", .column = "Note" }).matches->size(), 50u);
    // A search without hits gives an empty list, whereas a failed one below leaves the list unset
    // and sets an error.
    EXPECT_TRUE(find({ .match = "zzz" }).matches->empty());

    const auto windowed = find({ .match = "r", .rowRange = Range { 5, 6 }, .columnRange = Range { 2, none } });
    // The search's own ranges restrict where it looks, and hits keep their row and column numbers
    // from the full table.
    EXPECT_EQ(*windowed.matches, (std::vector<WorkspaceTableCellMatch> { { 5, 2, "Note", "r5c2" }, { 6, 2, "Note", "r6c2" } }));

    const auto missing = find({ .match = "r", .column = "Owner" });
    EXPECT_EQ(missing.matchError, "column_not_found");
    EXPECT_FALSE(missing.matches);
    const auto blank = find({ .match = " ", .column = "Owner" });
    // As with the row filter, a blank query is reported before an unknown column.
    EXPECT_EQ(blank.matchError, "empty_match");
    EXPECT_FALSE(blank.matches);

    // Cell and find ignore the filter, ranges and column choice of the slice.
    const auto combined = find({ .match = "notion" },
        WorkspaceCardTableOptions {
            .rowRange = Range { 1, 1 },
            .columnNames = Strings { "Note" },
            .rowFilter = WorkspaceCardTableRowFilter { .column = "Name", .match = "r1c1" },
            .cell = WorkspaceCardTableCell { 8, 1, none },
        });
    // The slice alone obeys the row range, the filter and the column names: the one row whose name
    // is "r1c1", reduced to its note. The cell is still read from table row 8, and both hits are
    // found in rows that the filter removed.
    EXPECT_EQ(combined.rows, (std::vector<Strings> { { "r1c2" } }));
    EXPECT_EQ(combined.cell, (WorkspaceTableCellMatch { 8, 1, "Name", "notion" }));
    EXPECT_EQ(combined.matches->size(), 2u);
}

} // namespace
