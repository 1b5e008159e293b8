// Pipe tables found in plain text: the reader's repairs of damaged text, row
// normalisation, continuation lines, and whether a text is exactly one table.
#include "Model/Utilities/MarkdownTableParser.hpp"
#include "Platform/CodingError.hpp"
#include "Platform/JsonCoding.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tolvin::desktop {
namespace {

using ::testing::ElementsAre;
using Table = MarkdownTableParser::Table;

TEST(MarkdownStylingTableParser, FindsTablesWithTheirLineRanges)
{
    auto tables = MarkdownTableParser::parseTables("| a | b |\n|---|---|\n| 1 | 2 |");
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables[0].table, (Table { { "a", "b" }, { { "1", "2" } } }));
    EXPECT_EQ(tables[0].lineRangeLowerBound, 0);
    EXPECT_EQ(tables[0].lineRangeUpperBound, 3);

    // Three columns: preprocessing cuts the separator row in two, both parts rules.
    tables = MarkdownTableParser::parseTables("| a | b | c |\n|---|---|---|\n| 1 | 2 | 3 |");
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables[0].lineRangeUpperBound, 4);
    EXPECT_THAT(tables[0].table.rows, ElementsAre(ElementsAre("1", "2", "3")));

    // A blank line between header and a separator that starts without a pipe.
    tables = MarkdownTableParser::parseTables("a | b\n\n---|---\n1 | 2");
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_THAT(tables[0].table.columns, ElementsAre("a", "b"));
    EXPECT_FALSE(MarkdownTableParser::isTableSeparatorLine("|-\t-|")) << "a tab makes no rule";
    EXPECT_TRUE(MarkdownTableParser::parseTables("| a | b |\n|-\t-|\n| 1 | 2 |").empty());

    // A pipe-only line separates two tables as a blank line does.
    EXPECT_EQ(MarkdownTableParser::parseTables("| a | b |\n|---|---|\n| 1 | 2 |\n|\n| c | d |\n|---|---|\n| 3 | 4 |").size(), 2u);
}

TEST(MarkdownStylingTableParser, ReadsCellsWithBreaksEscapesAndSurplus)
{
    const auto cells = [](std::string_view text) { return MarkdownTableParser::parseTables(text).at(0).table; };
    // Line-break tags in their three exact spellings, and the token itself, are line feeds;
    // other spellings stay as written.
    EXPECT_THAT(cells("| h | i |\n|---|---|\n| one<br>two | a<br/>b<br />c |\n| x[[BR]]y | <BR> |").rows,
        ElementsAre(ElementsAre("one\ntwo", "a\nb\nc"), ElementsAre("x\ny", "<BR>")));
    EXPECT_THAT(MarkdownTableParser::tableColumns("| x \\| y | z \\\\ w | end\\"), ElementsAre("x | y", "z \\\\ w", "end\\"));
    // Surplus cells join into the last column; short rows are padded.
    EXPECT_THAT(cells("| a | b |\n|---|---|\n| 1 | 2 | 3 | 4 |\n| 5 |  |").rows,
        ElementsAre(ElementsAre("1", "2 | 3 | 4"), ElementsAre("5", "")));
    EXPECT_THAT(MarkdownTableParser::normalizeRow({ "a", "b", "c" }, 2), ElementsAre("a", "b | c"));
    // A one-cell row ends the table; "| x | -- |" is cut into "| x" and "| -- |".
    EXPECT_TRUE(cells("| a | b |\n|---|---|\n| 1 |\n| 2 | 3 |").rows.empty());
    EXPECT_TRUE(cells("| a | b |\n|---|---|\n| x | -- |").rows.empty());
}

TEST(MarkdownStylingTableParser, ContinuesRowsWithIndentedAndListLines)
{
    const auto table = MarkdownTableParser::parseTables("| a | b |\n|---|---|\n| Alpha |  |\n  - first point\nafter").at(0);
    EXPECT_THAT(table.table.rows, ElementsAre(ElementsAre("Alpha\n\u2022 first point", "")));
    EXPECT_EQ(table.lineRangeUpperBound, 4) << "the unindented line is not part of the table";
    // Under a full row the same line ends the table.
    EXPECT_THAT(MarkdownTableParser::parseTables("| a | b |\n|---|---|\n| 1 | 2 |\n  - point").at(0).table.rows, ElementsAre(ElementsAre("1", "2")));
    // A rule after a data row ends the table and belongs to it; one before any is skipped.
    const auto ruled = MarkdownTableParser::parseTables("| a | b |\n|---|---|\n|---|---|\n| 1 | 2 |\n|---|---|\n| 3 | 4 |").at(0);
    EXPECT_EQ(ruled.table.rows.size(), 1u);
    EXPECT_EQ(ruled.lineRangeUpperBound, 5);
}

TEST(MarkdownStylingTableParser, ExtractsOnlyAWholeTextThatIsOneTable)
{
    // Pasted text: Windows line ends, no-break and zero-width spaces, a byte-order mark,
    // blank lines around the table and a rule glued to the header line.
    const auto damaged = MarkdownTableParser::extractStandaloneTable(
        "\uFEFF\r\n| Name&nbsp;| Value\u00A0| |---|---|\r\n| a\u200B | 1 |\r\n\r\n");
    ASSERT_TRUE(damaged);
    EXPECT_EQ(*damaged, (Table { { "Name", "Value" }, { { "a", "1" } } }));
    EXPECT_TRUE(MarkdownTableParser::extractStandaloneTable("| a | b |\n|---|---|"));
    EXPECT_FALSE(MarkdownTableParser::extractStandaloneTable("Intro\n\n| a | b |\n|---|---|\n| 1 | 2 |"));
    EXPECT_FALSE(MarkdownTableParser::extractStandaloneTable("| a | b |\n|---|---|\n\n| c | d |\n|---|---|"));
    EXPECT_FALSE(MarkdownTableParser::extractStandaloneTable("no table here"));
}

TEST(MarkdownStylingTableParser, CodesTablesAsJSON)
{
    const MarkdownTableParser::ParsedTable parsed { .table = { { "a" }, { { "1" } } }, .lineRangeLowerBound = 2, .lineRangeUpperBound = 5 };
    EXPECT_EQ(parsed.toJSON().serialized(), R"({"table":{"columns":["a"],"rows":[["1"]]},"lineRange":[2,5]})");
    EXPECT_EQ(MarkdownTableParser::ParsedTable::fromJSON(parsed.toJSON()), parsed);
    EXPECT_THROW(MarkdownTableParser::ParsedTable::fromJSON(AnyCodableValue::parse(R"({"table":{"columns":[],"rows":[]},"lineRange":[5,2]})")),
        DecodingError);
    EXPECT_THROW(MarkdownTableParser::Table::fromJSON(AnyCodableValue::parse(R"({"columns":[]})")), DecodingError);
}

} // namespace
} // namespace tolvin::desktop
