// Finds markdown pipe tables in plain text with a line-based reader of its own, tolerant of
// what pasted and generated text carries: Windows line ends, non-breaking and zero-width
// spaces, "<br>" tags, lines of a lone pipe, a separator row glued to the header line, and
// list items written under a row. `extractStandaloneTable` answers whether a whole text is
// exactly one table (the card-creation paths make a table card of it); the styler reads
// each table block's cells through it. Pure functions, safe on any thread.
#pragma once

#include "Platform/AnyCodableValue.hpp"
#include "Platform/Hasher.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace tolvin::desktop {

struct MarkdownTableParser {
    MarkdownTableParser() = delete;

    using Row = std::vector<std::string>;

    // JSON: {"columns": [...], "rows": [[...], ...]}, both required.
    struct Table {
        std::vector<std::string> columns;
        std::vector<Row> rows;

        auto members() const { return std::tie(columns, rows); }
        bool operator==(const Table& other) const;
        void hash(Hasher& hasher) const { hasher.combine(members()); }

        AnyCodableValue toJSON() const;
        static Table fromJSON(const AnyCodableValue& json);
    };

    // `lineRange` indexes the lines `preprocessLines` makes of the text: the header line,
    // up to the first line after the table. JSON: {"table": …, "lineRange": [lower, upper]}.
    struct ParsedTable {
        Table table;
        int64_t lineRangeLowerBound = 0;
        int64_t lineRangeUpperBound = 0;

        auto members() const { return std::tie(table, lineRangeLowerBound, lineRangeUpperBound); }
        bool operator==(const ParsedTable& other) const;
        void hash(Hasher& hasher) const { hasher.combine(members()); }

        AnyCodableValue toJSON() const;
        // Throws DecodingError for a missing key, a wrong type or a range whose lower
        // bound is above its upper bound.
        static ParsedTable fromJSON(const AnyCodableValue& json);
    };

    // Written in place of HTML line breaks while reading, and turned back into a line feed
    // in every cell.
    static constexpr std::string_view brToken = "[[BR]]";

    // Every table in the text, in order.
    static std::vector<ParsedTable> parseTables(std::string_view text);
    // The table when the text holds exactly one and nothing else but blank lines.
    static std::optional<Table> extractStandaloneTable(std::string_view text);

    // The steps of the reader.
    static std::string preprocess(std::string_view text);
    static std::vector<std::string> preprocessLines(std::string_view text);
    static bool isTableSeparatorLine(std::string_view line);
    static bool isTableHeader(std::string_view line, std::optional<std::string_view> nextLine, std::optional<std::string_view> nextNextLine);
    static Row tableColumns(std::string_view line);
    static bool isSeparatorRow(const Row& cells);
    // Pads a short row with empty cells; joins the surplus of a long one into its last
    // cell with " | ". A count below 1 leaves the row as it is.
    static Row normalizeRow(Row row, int64_t columnsCount);
    static bool shouldContinueRow(const Row& row, int64_t columnCount);
    static bool isContinuationLine(std::string_view rawLine);
    static std::string continuationText(std::string_view rawLine);
    static std::optional<size_t> lastNonEmptyCellIndex(const Row& row);
    static std::string appendContinuation(std::string_view cell, std::string_view continuation);
    static std::string expandInlineBreaks(std::string_view text);

private:
    // The tables among lines `preprocessLines` made.
    static std::vector<ParsedTable> parseTables(const std::vector<std::string>& lines);
};

} // namespace tolvin::desktop
