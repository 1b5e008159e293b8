// Table files of a project folder: the lenient reader and the minimal-quoting writer.
#include "Model/Utilities/CSVParser.hpp"

#include <gtest/gtest.h>

namespace tolvin::desktop {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Pins the table reader and writer to exact cells and text, then runs one through the other. Each
// reading case gives a text, the columns expected from its first row and the rows expected from
// the rest. Blank rows are tested apart, because their position decides whether they are kept, and
// a text with nothing but blank rows gives no table at all.
struct ParseCase {
    std::string_view name;
    std::string text;
    std::vector<std::string> columns;
    Rows rows;
};

TEST(ProjectStoreCSV, ReadsLeniently)
{
    const std::vector<ParseCase> cases {
        { "one line", "a,b", { "a", "b" }, {} },
        { "CR LF like LF", "h1,h2\r\n1,2\r\n3,4\r\n", { "h1", "h2" }, { { "1", "2" }, { "3", "4" } } },
        { "lone CR ends a row", "h\r1\r2", { "h" }, { { "1" }, { "2" } } },
        { "quoted comma and line break", "h\n\"a,\nb\",c", { "h" }, { { "a,\nb", "c" } } },
        { "doubled quotes", "h\n\"say \"\"hi\"\"\"", { "h" }, { { "say \"hi\"" } } },
        { "quote inside a field", "h\nab\"cd\"ef", { "h" }, { { "abcdef" } } },
        { "open quote takes the rest", "h\nx,\"open,\nrest", { "h" }, { { "x", "open,\nrest" } } },
        { "ragged rows kept", "a,b\n1,2,3\n4", { "a", "b" }, { { "1", "2", "3" }, { "4" } } },
        { "spaces kept", "a, b\n 1 ,2", { "a", " b" }, { { " 1 ", "2" } } },
        { "byte-order mark stays", "\xEF\xBB\xBFh\n1", { "\xEF\xBB\xBFh" }, { { "1" } } },
        { "trailing comma is an empty field", "a,\n1,", { "a", "" }, { { "1", "" } } },
        // A comma or quote carrying a combining mark is one character, and no delimiter.
        { "marked comma and quote are text", "h1,h2\nx,\u0301y,\"\u0301z\n\"q\"\u0301\"", { "h1", "h2" },
            { { "x,\u0301y", "\"\u0301z" }, { "q\"\u0301" } } },
    };
    for (const auto& c : cases) {
        const auto table = CSVParser::parse(c.text);
        ASSERT_TRUE(table) << c.name;
        EXPECT_EQ(table->columns, c.columns) << c.name;
        EXPECT_EQ(table->rows, c.rows) << c.name;
    }
}

TEST(ProjectStoreCSV, DropsOnlyLeadingAndTrailingBlankRows)
{
    // The three blank rows before the header and the three at the end go. Between data rows an
    // empty line becomes one empty field, a lone comma two, and the space and tab are kept.
    const auto table = CSVParser::parse("\n , \n\nName,Age\nAnn,3\n\n,\n \t,\nBo,4\n\n,,\n  \n");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->columns, (std::vector<std::string> { "Name", "Age" }));
    EXPECT_EQ(table->rows, (Rows { { "Ann", "3" }, { "" }, { "", "" }, { " \t", "" }, { "Bo", "4" } }));

    // The last text is a quoted empty field, which counts as blank too.
    for (const std::string_view blank : { "", "\n\n", " , ,\n\r\n  ", "\"\"" })
        EXPECT_FALSE(CSVParser::parse(blank)) << blank;
}

TEST(ProjectStoreCSV, WritesWithQuotesOnlyWhereNeeded)
{
    // Quotes, commas, line feeds and carriage returns force quoting; a leading space does not.
    // Short rows are not padded, and no line break follows the last row.
    EXPECT_EQ(renderCSV({ "a", "b" }, { { "\"b\",c", " lead" }, { "x\ny" }, { "r\rs", "" } }, CSVWriteStyle::minimalQuoting),
        "a,b\n\"\"\"b\"\",c\", lead\n\"x\ny\"\n\"r\rs\",");
    EXPECT_EQ(renderCSV({}, {}, CSVWriteStyle::minimalQuoting), "");
    EXPECT_EQ(renderCSV({ "only" }, {}, CSVWriteStyle::minimalQuoting), "only");
}

TEST(ProjectStoreCSV, WrittenTablesReadBackWithTheirInnerEmptyRows)
{
    const std::vector<std::string> columns { "Name", "Note" };
    // The empty row stands between full ones because the reader would drop it at the end.
    const Rows rows { { "Ann", "a, \"quoted\"\nline" }, { "", "" }, { "Bo", " " }, { "\"\u0301 and ,\u0301", "x\"" } };
    const auto table = CSVParser::parse(renderCSV(columns, rows, CSVWriteStyle::minimalQuoting));
    ASSERT_TRUE(table);
    EXPECT_EQ(table->columns, columns);
    EXPECT_EQ(table->rows, rows);
}

} // namespace
} // namespace tolvin::desktop
