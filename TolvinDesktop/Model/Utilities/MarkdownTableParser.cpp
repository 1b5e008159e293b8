/*
 * Reads tables in one forward scan over cleaned lines. The text is first normalised and split; a
 * header is then recognised by the separator below it, and the lines after that become rows, or
 * continue the last row, until one of them ends the table. Both ways in, for all tables and for a
 * standalone one, share this cleaning, so line ranges count cleaned lines and not those of the
 * text passed in. No state is kept between calls.
 */
#include "Model/Utilities/MarkdownTableParser.hpp"

#include "Platform/CodingError.hpp"
#include "Platform/JsonCoding.hpp"
#include "Platform/Regex.hpp"
#include "Platform/Substrings.hpp"
#include "Platform/Unicode.hpp"
#include "Platform/ValueEquality.hpp"

#include <algorithm>

namespace tolvin::desktop {

namespace {

using substrings::replacingAll;

std::string trimmed(std::string_view text)
{
    return unicode::trimmingWhitespace(text);
}

bool isBlank(std::string_view text)
{
    return trimmed(text).empty();
}

bool contains(std::string_view text, char character)
{
    return text.find(character) != std::string_view::npos;
}

// Whether `text` starts with the characters of `prefix` (a combining mark after the
// prefix's last character makes it another character).
bool hasCharacterPrefix(std::string_view text, std::string_view prefix)
{
    return text.starts_with(prefix) && unicode::prefixGraphemes(text, unicode::graphemeCount(prefix)) == prefix;
}

// The list markers a line continuing a row may start with.
constexpr std::string_view listMarkers[] = { "- ", "* ", "\u2022 " };

// The space belongs to the marker, so "-5" is not a list item. Callers pass trimmed text, where a
// marker with nothing after it has lost its space and is not found either.
std::optional<std::string_view> listMarkerOf(std::string_view text)
{
    for (const std::string_view marker : listMarkers) {
        if (hasCharacterPrefix(text, marker))
            return marker;
    }
    return std::nullopt;
}

// The text with every match of a fixed pattern replaced by its groups 1 and 2 around
// `between` (or removed, with no groups); the text unchanged when a search gives up.
std::string replacingMatches(std::string_view text, const Regex& regex, std::optional<std::string_view> between)
{
    try {
        std::string result;
        size_t start = 0;
        for (const Regex::Match& match : regex.allMatches(text)) {
            result.append(text.substr(start, match.begin() - start));
            if (between)
                result.append(match.group(1).value_or("")).append(*between).append(match.group(2).value_or(""));
            start = match.end();
        }
        result.append(text.substr(start));
        return result;
    } catch (const RegexError&) {
        return std::string(text);
    }
}

// Removes the pipe but not the line feed that ends its line: "a\n|\nb" becomes "a\n\nb". As \s
// also matches line feeds, blank lines next to the pipe can go with it.
std::string stripPipeOnlyLines(std::string_view text)
{
    static const Regex pipeOnlyLine = Regex::fixed(R"((?m)^\s*\|\s*$)");
    return replacingMatches(text, pipeOnlyLine, std::nullopt);
}

// A separator row written on its header's line moves to a line of its own.
std::string normalizeTableSeparators(std::string_view text)
{
    // \s also matches line feeds, so a separator already on its own line matches too, and blank
    // lines between it and the header go. Inside a separator row of three columns the pattern
    // matches again: "|---|---|---|" under a header becomes "|---|---" and "|---|". parseTables
    // relies on skipping repeated separator lines to put up with this.
    static const Regex gluedSeparator = Regex::fixed(R"((?m)([^\n])\s*(\|\s*[-:]{2,}))");
    return replacingMatches(text, gluedSeparator, "\n");
}

bool consistsOf(std::string_view text, std::string_view allowed)
{
    return text.find_first_not_of(allowed) == std::string_view::npos;
}

} // namespace

bool MarkdownTableParser::Table::operator==(const Table& other) const
{
    return valuesEqual(members(), other.members());
}

AnyCodableValue MarkdownTableParser::Table::toJSON() const
{
    return JsonKeyedWriter().encode("columns", columns).encode("rows", rows).finish();
}

MarkdownTableParser::Table MarkdownTableParser::Table::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return { .columns = reader.decode<std::vector<std::string>>("columns"), .rows = reader.decode<std::vector<Row>>("rows") };
}

bool MarkdownTableParser::ParsedTable::operator==(const ParsedTable& other) const
{
    return valuesEqual(members(), other.members());
}

AnyCodableValue MarkdownTableParser::ParsedTable::toJSON() const
{
    return JsonKeyedWriter()
        .encode("table", table)
        .encode("lineRange", std::vector<int64_t> { lineRangeLowerBound, lineRangeUpperBound })
        .finish();
}

MarkdownTableParser::ParsedTable MarkdownTableParser::ParsedTable::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    ParsedTable parsed { .table = reader.decode<Table>("table") };
    const auto bounds = reader.decode<std::vector<int64_t>>("lineRange");
    // Only the first two numbers are read; further ones are ignored. Equal bounds pass the next
    // check as an empty range.
    if (bounds.size() < 2)
        throw DecodingError::dataCorrupted("Unkeyed container is at end.").prefixed("lineRange");
    if (bounds[0] > bounds[1])
        throw DecodingError::dataCorrupted("Cannot initialize Range with a lowerBound greater than upperBound").prefixed("lineRange");
    parsed.lineRangeLowerBound = bounds[0];
    parsed.lineRangeUpperBound = bounds[1];
    return parsed;
}

std::string MarkdownTableParser::preprocess(std::string_view text)
{
    // The order matters: line ends and odd spaces are settled before the two patterns run at the
    // end, so that "|&nbsp;" counts as a lone pipe and the later split needs to know "\n" only.
    std::string result = replacingAll(text, "\r\n", "\n");
    result = replacingAll(result, "&nbsp;", " ");
    result = replacingAll(result, "\u00A0", " ");
    result = replacingAll(result, "\u200B", "");
    result = replacingAll(result, "\uFEFF", "");
    // A real line feed here would cut the row in two. The token keeps it on one line until
    // tableColumns has split the cells.
    for (const std::string_view tag : { "<br>", "<br/>", "<br />" })
        result = replacingAll(result, tag, brToken);
    return normalizeTableSeparators(stripPipeOnlyLines(result));
}

std::vector<std::string> MarkdownTableParser::preprocessLines(std::string_view text)
{
    const std::string cleaned = preprocess(text);
    std::vector<std::string> lines;
    // The pieces are views into `cleaned`, which ends with this function, so each is copied into a
    // string of its own.
    for (const std::string_view line : substrings::split(cleaned, "\n"))
        lines.emplace_back(line);
    return lines;
}

bool MarkdownTableParser::isTableSeparatorLine(std::string_view line)
{
    const std::string text = trimmed(line);
    // A dash is required, so "|:|" is no separator, but a pipe is not: "---" passes. Of white
    // space only the plain space is allowed between the ends, so a tab inside the line fails the
    // test.
    return !text.empty() && contains(text, '-') && consistsOf(text, "|-: ");
}

bool MarkdownTableParser::isTableHeader(std::string_view line, std::optional<std::string_view> nextLine, std::optional<std::string_view> nextNextLine)
{
    if (!contains(line, '|'))
        return false;
    // A next line with content decides alone. The line after it counts only when the next one is
    // blank, which allows one blank line between header and separator.
    if (nextLine && !isBlank(*nextLine))
        return isTableSeparatorLine(*nextLine);
    return nextNextLine && !isBlank(*nextNextLine) && isTableSeparatorLine(*nextNextLine);
}

// Splits at each pipe that has no backslash before it. "| a \| b | c |" gives the cells "a | b"
// and "c": the escaped pipe loses its backslash, and the empty pieces outside the outer pipes are
// dropped.
MarkdownTableParser::Row MarkdownTableParser::tableColumns(std::string_view line)
{
    Row cells;
    std::string cell;
    bool isEscaped = false;
    const auto closeCell = [&] {
        cells.push_back(unicode::trimmingHorizontalWhitespace(cell));
        cell.clear();
    };
    for (const std::string_view character : unicode::graphemeClusters(line)) {
        if (isEscaped) {
            // A backslash before anything but a pipe is ordinary text and is put back. In "\\|"
            // the second backslash uses up the escape, so both are kept and the pipe still splits.
            if (character != "|")
                cell += '\\';
            cell += character;
            isEscaped = false;
        } else if (character == "\\") {
            isEscaped = true;
        } else if (character == "|") {
            closeCell();
        } else {
            cell += character;
        }
    }
    // A backslash at the very end of the line escaped nothing and is still owed to the cell.
    if (isEscaped)
        cell += '\\';
    closeCell();
    // At most one empty cell goes from each end, the one an outer pipe makes. "|| a |" therefore
    // keeps an empty first column, while "a | b" without outer pipes loses nothing.
    if (!cells.empty() && cells.front().empty())
        cells.erase(cells.begin());
    if (!cells.empty() && cells.back().empty())
        cells.pop_back();
    // Expanding comes after the check for empty ends, so a cell that holds just a line break token
    // still counts as filled there.
    for (std::string& text : cells)
        text = expandInlineBreaks(text);
    return cells;
}

// Blank cells are passed over, but at least one cell must hold dashes or colons; otherwise an
// empty data row would be taken for a separator.
bool MarkdownTableParser::isSeparatorRow(const Row& cells)
{
    bool hasContent = false;
    for (const std::string& cell : cells) {
        const std::string text = trimmed(cell);
        if (text.empty())
            continue;
        if (!consistsOf(text, "-:"))
            return false;
        hasContent = true;
    }
    return hasContent;
}

MarkdownTableParser::Row MarkdownTableParser::normalizeRow(Row row, int64_t columnsCount)
{
    if (columnsCount < 1 || row.size() == static_cast<uint64_t>(columnsCount))
        return row;
    const auto count = static_cast<size_t>(columnsCount);
    if (row.size() < count) {
        row.resize(count);
        return row;
    }
    // The surplus starts at the last cell that is kept, not after it: with 2 columns, a, b, c is
    // cut to a and then gets "b | c".
    const std::vector<std::string> surplus(row.begin() + static_cast<ptrdiff_t>(count) - 1, row.end());
    row.resize(count - 1);
    row.push_back(substrings::joined(surplus, " | "));
    return row;
}

// A row takes continuation lines as long as one of its cells is blank: with 3 columns, "a", "",
// "c" has 2 filled cells and can go on, while a full row can't.
bool MarkdownTableParser::shouldContinueRow(const Row& row, int64_t columnCount)
{
    if (columnCount < 1)
        return false;
    const auto filled = std::count_if(row.begin(), row.end(), [](const std::string& cell) { return !isBlank(cell); });
    return filled < columnCount;
}

// Needs the line as it stood, before trimming: without a list marker, white space at either end is
// the only sign of a continuation.
bool MarkdownTableParser::isContinuationLine(std::string_view rawLine)
{
    const std::string text = trimmed(rawLine);
    return listMarkerOf(text).has_value() || text != rawLine;
}

std::string MarkdownTableParser::continuationText(std::string_view rawLine)
{
    const std::string text = trimmed(rawLine);
    if (const auto marker = listMarkerOf(text)) {
        const std::string item = unicode::trimmingHorizontalWhitespace(std::string_view(text).substr(marker->size()));
        // Whichever marker the line used, the cell gets a bullet: "- x" and "* x" both become "•
        // x".
        return "\u2022 " + expandInlineBreaks(item);
    }
    return expandInlineBreaks(text);
}

std::optional<size_t> MarkdownTableParser::lastNonEmptyCellIndex(const Row& row)
{
    // Counts down from one past the index, as an unsigned index could not go below 0 to end the
    // loop.
    for (size_t index = row.size(); index > 0; --index) {
        if (!isBlank(row[index - 1]))
            return index - 1;
    }
    return std::nullopt;
}

std::string MarkdownTableParser::appendContinuation(std::string_view cell, std::string_view continuation)
{
    if (cell.empty())
        return std::string(continuation);
    return std::string(cell) + "\n" + std::string(continuation);
}

std::string MarkdownTableParser::expandInlineBreaks(std::string_view text)
{
    return replacingAll(text, brToken, "\n");
}

std::vector<MarkdownTableParser::ParsedTable> MarkdownTableParser::parseTables(std::string_view text)
{
    return parseTables(preprocessLines(text));
}

// Tries each line as a header. After a table the scan goes on at the line that ended it, which may
// itself be the next header; otherwise it moves on by one line.
std::vector<MarkdownTableParser::ParsedTable> MarkdownTableParser::parseTables(const std::vector<std::string>& lines)
{
    const auto lineAt = [&](size_t index) -> std::optional<std::string_view> {
        if (index < lines.size())
            return lines[index];
        return std::nullopt;
    };
    std::vector<ParsedTable> tables;
    size_t i = 0;
    while (i < lines.size()) {
        const std::string header = trimmed(lines[i]);
        if (header.empty() || !isTableHeader(header, lineAt(i + 1), lineAt(i + 2))) {
            ++i;
            continue;
        }
        size_t j = i + 1;
        // Mirrors the two places where isTableHeader accepts a separator: right below the header
        // or after one blank line.
        if (j < lines.size() && isBlank(lines[j]))
            j = i + 2;
        if (j < lines.size() && isTableSeparatorLine(lines[j]))
            ++j;

        const Row columns = tableColumns(header);
        const auto columnCount = static_cast<int64_t>(columns.size());
        std::vector<Row> rows;
        bool hasTakenDataRow = false;
        for (; j < lines.size(); ++j) {
            const std::string row = trimmed(lines[j]);
            if (row.empty())
                break;
            // Before the first data row, further separator lines are skipped, as cleaning can
            // split one separator into several. After a data row, a separator ends the table and
            // is counted in its range, so the scan resumes below it.
            if (isTableSeparatorLine(row)) {
                if (!hasTakenDataRow)
                    continue;
                ++j;
                break;
            }
            if (!contains(row, '|')) {
                // A line without a pipe is kept only if it can continue a row. Text straight after
                // the separator, or after a full row, ends the table and is left for the outer
                // scan.
                if (rows.empty() || !shouldContinueRow(rows.back(), columnCount) || !isContinuationLine(lines[j]))
                    break;
                // The text joins the last filled cell: under "a", "b", "" the line "- x" turns "b"
                // into "b\n• x". In a row of blank cells it goes to the last column. The index is
                // valid because stored rows have been normalised to columnCount cells.
                const size_t target = lastNonEmptyCellIndex(rows.back()).value_or(static_cast<size_t>(std::max<int64_t>(columnCount, 1) - 1));
                std::string& cell = rows.back()[target];
                cell = appendContinuation(cell, continuationText(lines[j]));
                continue;
            }
            const Row cells = tableColumns(row);
            if (cells.size() < 2)
                break;
            Row normalized = normalizeRow(cells, columnCount);
            // Catches separators that the line test refuses, such as one with tabs around its
            // dashes. Such a row is dropped without ending the table.
            if (isSeparatorRow(normalized))
                continue;
            rows.push_back(std::move(normalized));
            hasTakenDataRow = true;
        }
        // A header that is just a pipe has no columns and makes no table, but its lines are still
        // passed over. j is past the header by now, so the outer loop moves forward.
        if (!columns.empty()) {
            tables.push_back({ .table = { .columns = columns, .rows = std::move(rows) },
                .lineRangeLowerBound = static_cast<int64_t>(i),
                .lineRangeUpperBound = static_cast<int64_t>(j) });
        }
        i = j;
    }
    return tables;
}

std::optional<MarkdownTableParser::Table> MarkdownTableParser::extractStandaloneTable(std::string_view text)
{
    // The lines are kept here rather than parsed straight from the text, because the table's range
    // can only be compared with the same cleaned lines.
    const std::vector<std::string> lines = preprocessLines(text);
    std::vector<ParsedTable> tables = parseTables(lines);
    if (tables.size() != 1)
        return std::nullopt;
    const ParsedTable& found = tables.front();
    for (size_t index = 0; index < lines.size(); ++index) {
        const auto line = static_cast<int64_t>(index);
        const bool isInside = line >= found.lineRangeLowerBound && line < found.lineRangeUpperBound;
        if (!isInside && !isBlank(lines[index]))
            return std::nullopt;
    }
    return std::move(tables.front().table);
}

} // namespace tolvin::desktop
