/*
 * Checks the path rules for card side files and the reading and writing of their CSV tables,
 * against values written out in full. Refusals go through storageError, which runs an action and
 * hands back the kind and message of its error. The path tests start with plain text rules and end
 * with real symbolic links inside temporary directories. The CSV tests parse text, render tables
 * and then chain the two, so that a change to one side that the other does not follow breaks a
 * round trip.
 */
#include "CardStorageTestSupport.hpp"
#include "Agent/Workspace/Cards/StoredCardPath.hpp"
#include "Agent/Workspace/Cards/StoredCardStorageError.hpp"
#include "Agent/Workspace/Cards/TableCSV.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/Paths.hpp"
#include "Platform/Unicode.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <unordered_set>

using namespace tolvin;
namespace fs = std::filesystem;

namespace {

const Uuid& cardID = tolvin::testing::storageCardID;
const std::string& ID = tolvin::testing::storageCardIDText;
using tolvin::testing::storageError;

TEST(StoredCardPath, NamesSideFilesByTheUpperCaseId)
{
    // The folder comes without a trailing slash. The side-file check refuses it in this form and
    // accepts paths beneath it.
    EXPECT_EQ(StoredCardPath::root(cardID), "resources/cards/" + ID);
    EXPECT_EQ(StoredCardPath::richTextMarkdown(cardID), "resources/cards/" + ID + "/content.md");
    EXPECT_EQ(StoredCardPath::tableCSV(cardID), "resources/cards/" + ID + "/table.csv");
    EXPECT_EQ(StoredCardPath::htmlRoot(cardID), "resources/cards/" + ID + "/html");
    EXPECT_EQ(StoredCardPath::htmlDocument(cardID), "resources/cards/" + ID + "/html/index.html");
    EXPECT_EQ(StoredCardPath::htmlCSS(cardID), "resources/cards/" + ID + "/html/styles.css");
    EXPECT_EQ(StoredCardPath::htmlJS(cardID), "resources/cards/" + ID + "/html/script.js");
}

TEST(StoredCardPath, ClassifiesExternalLocalFiles)
{
    EXPECT_EQ(externalLocalFileURL("  /tmp/notes/a.md \n"), fs::path("/tmp/notes/a.md"));
    EXPECT_EQ(externalLocalFileURL("file:///tmp/notes/a.md"), fs::path("/tmp/notes/a.md"));
    EXPECT_EQ(externalLocalFileURL("file:///tmp/My%20Notes/a.md"), fs::path("/tmp/My Notes/a.md"));
    EXPECT_EQ(externalLocalFileURL("/tmp/x/../notes/./a.md"), fs::path("/tmp/notes/a.md"));
    EXPECT_EQ(externalLocalFileURL("~/a.md"), Paths::homeDirectory() / "a.md");
    // A project path such as resources/a.md gives no value, which lets a caller tell it from an
    // absolute file elsewhere.
    for (const char* text : { "https://example.com/a.md", "", "  \n", "resources/a.md", "notes/a.md" })
        EXPECT_FALSE(externalLocalFileURL(text)) << text;
}

TEST(StoredCardPath, NormalisesProjectResourcePaths)
{
    EXPECT_EQ(normalizedProjectResourcePath("/resources/a.md"), "resources/a.md");
    EXPECT_EQ(normalizedProjectResourcePath(" resources\\notes\\My%20Note.md "), "resources/notes/My Note.md");
    // Escapes are decoded before the segments are checked, so %2E%2E counts as `..`. One leading
    // slash is dropped but two are refused, and the prefix must be in lower case.
    const char* refused[] = { "Resources/a.md", "./resources/a.md", "//resources/a.md", "resources/", "resources//a.md",
        "resources/./a.md", "resources/../a.md", "resources/a:b.md", "resources/%2E%2E/secret", "file:///resources/a.md", "" };
    for (const char* text : refused)
        EXPECT_FALSE(normalizedProjectResourcePath(text)) << text;
}

TEST(StoredCardPath, SidecarChecksQuoteThePathAsPassed)
{
    using Kind = StoredCardStorageError::Kind;
    const TemporaryDirectory project;
    struct Case {
        std::function<void()> check;
        std::string message;
    };
    const std::string under = "` must stay under `resources/cards/" + ID + "/`.";
    // The rows also fix which rule answers. The second path would fold back into the card's own
    // folder, yet it is refused for its `..`. A leading backslash does not count as absolute, so
    // that path fails the prefix rule instead. resolveFileURL refuses a lower-case id that the
    // plain validation accepts, and it reports ../outside/x as an escape and not as a bad segment.
    const Case cases[] = {
        { [] { validateRelativeSidecarPath("/etc/passwd", cardID); }, "Sidecar path `/etc/passwd` must be project-relative." },
        { [] { validateRelativeSidecarPath("resources/cards/" + ID + "/../" + ID + "/content.md", cardID); },
            "Sidecar path `resources/cards/" + ID + "/../" + ID + "/content.md` must not contain `.` or `..` segments." },
        { [] { validateRelativeSidecarPath("resources/cards/" + ID, cardID); }, "Sidecar path `resources/cards/" + ID + under },
        { [] { validateRelativeSidecarPath("\\etc\\passwd", cardID); }, "Sidecar path `\\etc\\passwd" + under },
        { [] { validateRelativeSidecarPath("resources/cards/other/x.md", cardID); }, "Sidecar path `resources/cards/other/x.md" + under },
        { [&] { resolveFileURL(project.path(), "resources/cards/" + unicode::lowercased(ID) + "/content.md", cardID); },
            "Sidecar path `resources/cards/" + unicode::lowercased(ID) + "/content.md" + under },
        { [&] { resolveFileURL(project.path(), "../outside/x", cardID); }, "Sidecar path `../outside/x` escapes the project root for card " + ID + "." },
        { [&] { resolveProjectResourceFileURL(project.path(), "notes/a.md", cardID); },
            "Sidecar path `notes/a.md` must stay under `resources/` for card " + ID + "." },
    };
    for (const auto& c : cases) {
        const auto [kind, message] = storageError(c.check);
        EXPECT_EQ(kind, Kind::invalidPath);
        EXPECT_EQ(message, c.message);
    }

    // Case does not matter to the validation, but resolution keeps it.
    EXPECT_NO_THROW(validateRelativeSidecarPath("RESOURCES/cards/" + unicode::lowercased(ID) + "/Content.md", cardID));
    EXPECT_EQ(resolveFileURL(project.path(), "resources\\cards\\" + ID + "\\content.md", cardID),
        FileSystem::standardized(project.path() / "resources/cards" / ID / "content.md"));
    // Another card's folder is accepted here: the rule is `resources/` alone, and the id serves
    // the error message.
    EXPECT_EQ(resolveProjectResourceFileURL(project.path(), "resources/cards/OTHER/x.md", cardID),
        FileSystem::standardized(project.path() / "resources/cards/OTHER/x.md"));
}

TEST(StoredCardPath, SymbolicLinksOutOfTheProjectAreRefused)
{
    const TemporaryDirectory outside;
    const TemporaryDirectory project;
    FileSystem::createDirectories(project.path() / "resources/cards");
    fs::create_directory_symlink(outside.path(), project.path() / "resources/cards" / ID);
    fs::create_directory_symlink(outside.path(), project.path() / "resources/media");

    // The path's text obeys the rules, so the refusal has to come from following the link. No
    // content.md exists behind it, so the check must also work for a file not yet written.
    const auto [kind, message] = storageError([&] { resolveFileURL(project.path(), "resources/cards/" + ID + "/content.md", cardID); });
    EXPECT_EQ(kind, StoredCardStorageError::Kind::invalidPath);
    EXPECT_EQ(message, "Sidecar path `resources/cards/" + ID + "/content.md` escapes the project root for card " + ID + ".");
    // The link leaves the project as well, but this function measures against the resources folder
    // and says so.
    EXPECT_EQ(storageError([&] { resolveProjectResourceFileURL(project.path(), "resources/media/a.md", cardID); }).second,
        "Sidecar path `resources/media/a.md` escapes the resources root for card " + ID + ".");
}

TEST(TableCSV, ReadsTheDialect)
{
    using Rows = std::vector<std::vector<std::string>>;
    struct Case {
        std::string text;
        std::vector<std::string> columns;
        Rows rows;
    };
    // One line end after the last line adds no row, but a second one does, and \r\n counts as a
    // single end. A blank line is one empty cell, padded to the header's width; a longer row keeps
    // its extra cells. Empty text still has one column, with an empty name. Inside quotes, commas
    // and line ends belong to the cell, and text after the closing quote is joined on, so "ab"c
    // reads as abc. Spaces and a byte order mark are kept. The mark's literal is split because the
    // a would otherwise be read as a hex digit.
    const Case cases[] = {
        { "a,b", { "a", "b" }, {} },
        { "a,b\n", { "a", "b" }, {} },
        { "a,b\r", { "a", "b" }, {} },
        { "a,b\r\n", { "a", "b" }, {} },
        { "a,b\n\n", { "a", "b" }, { { "", "" } } },
        { "a,b\r\n1,2\r\n", { "a", "b" }, { { "1", "2" } } },
        { "a,b\n\n1,2", { "a", "b" }, { { "", "" }, { "1", "2" } } },
        { "a,b\n1\n1,2,3", { "a", "b" }, { { "1", "" }, { "1", "2", "3" } } },
        { "", { "" }, {} },
        { "a\n\"x,\ny\r\"\"z\"\"\"", { "a" }, { { "x,\ny\r\"z\"" } } },
        { "a\n\"ab\"c", { "a" }, { { "abc" } } },
        { "a\n\r", { "a" }, { { "" } } },
        { "a\n \t;b ", { "a" }, { { " \t;b " } } },
        { "\xEF\xBB\xBF" "a", { "\xEF\xBB\xBF" "a" }, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const CSVTable table = parseCSV(c.text, "t.csv");
        EXPECT_EQ(table.columns, c.columns);
        EXPECT_EQ(table.rows, c.rows);
        EXPECT_EQ(parseCSVIfValid(c.text), table);
    }
}

TEST(TableCSV, ReportsQuotingErrorsWithThePath)
{
    // A quote may open a cell but not follow other text in it, and even a space before it counts
    // as text.
    EXPECT_EQ(storageError([] { parseCSV("a\nx\"y\"", "resources/t.csv"); }).second, "Invalid CSV quoting in `resources/t.csv`.");
    EXPECT_EQ(storageError([] { parseCSV("a\n \"y\"", "p"); }).second, "Invalid CSV quoting in `p`.");
    const auto [kind, message] = storageError([] { parseCSV("a\n\"open", " p "); });
    EXPECT_EQ(kind, StoredCardStorageError::Kind::invalidCSV);
    EXPECT_EQ(message, "Unterminated quoted cell in ` p `.");
    EXPECT_FALSE(parseCSVIfValid("a\n\"open"));
    EXPECT_EQ(storageError([] { renderCSV({}, {}); }).second, "Table sidecar requires at least one column.");
}

// A header of `columns` cells "c0", "c1", …, then `rows` lines that each hold `row`, each
// line ended (a last line ending adds no row).
std::string csvText(size_t columns, size_t rows, std::string_view row)
{
    std::string text;
    for (size_t i = 0; i < columns; ++i)
        text += (i > 0 ? ",c" : "c") + std::to_string(i);
    text += '\n';
    for (size_t i = 0; i < rows; ++i) {
        text += row;
        text += '\n';
    }
    return text;
}

TEST(TableCSV, PadsShortRowsOnlyWithinABoundSetByTheTextSize)
{
    struct Case {
        const char* name;
        size_t columns;
        size_t rows;
        std::string row;
        bool read;
    };
    // What counts is the number of empty cells to add, not the size of the table. The dense row
    // has 99 commas and so 100 cells, which needs none. 512 blank lines under 512 columns add 512
    // × 511 = 261,632 cells and are read; 1,000 under 1,000 would add 999,000 to a text of under
    // 6,000 bytes and are refused.
    const Case cases[] = {
        { "a few short rows", 10, 3, "x", true },
        { "20,000 one-cell rows under 20 columns", 20, 20'000, "x", true },
        { "a dense table needs no padding", 100, 2'000, std::string(99, ',') + "1", true },
        { "512 columns over 512 blank lines", 512, 512, "", true },
        { "1,000 columns over 1,000 blank lines", 1'000, 1'000, "", false },
        { "4,000 columns over 4,000 blank lines", 4'000, 4'000, "", false },
        { "4,000 columns over 4,000 one-cell rows", 4'000, 4'000, "x", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = csvText(c.columns, c.rows, c.row);
        if (c.read) {
            const CSVTable table = parseCSV(text, "t.csv");
            ASSERT_EQ(table.rows.size(), c.rows);
            EXPECT_TRUE(std::all_of(table.rows.begin(), table.rows.end(), [&](const auto& row) { return row.size() == c.columns; }));
            EXPECT_EQ(parseCSVIfValid(text), table);
            continue;
        }
        // A blank line is one empty cell, like a one-cell row.
        const size_t padding = c.rows * (c.columns - 1);
        const std::string tail = std::to_string(c.columns) + " columns: padding them would add " + std::to_string(padding) + " empty cells, more than the "
            + std::to_string(maximumCSVPaddingCells(text.size())) + " allowed for a text of " + std::to_string(text.size()) + " bytes.";
        const auto [kind, message] = storageError([&] { parseCSV(text, "tables/t.csv"); });
        EXPECT_EQ(kind, StoredCardStorageError::Kind::invalidCSV);
        EXPECT_EQ(message, "Rows of `tables/t.csv` are too short for its " + tail);
        // Unlike a quoting error, for which parseCSVIfValid returns no value, too much padding
        // makes it throw. It has no path to name, so the message begins differently.
        EXPECT_EQ(storageError([&] { parseCSVIfValid(text); }).second, "Rows are too short for the table's " + tail);
    }
}

TEST(TableCSV, WritesEveryCellQuotedAndReadsItBack)
{
    // Lines are joined with \r\n and the last one gets no line end. The short row is padded with a
    // quoted empty cell.
    EXPECT_EQ(renderCSV({ "a", "b" }, { { "1" } }), "\"a\",\"b\"\r\n\"1\",\"\"");
    EXPECT_EQ(renderCSV({ "a" }, {}), "\"a\"");
    const std::vector<std::string> columns { "name", "note" };
    const std::vector<std::vector<std::string>> rows { { "x,y", "say \"hi\"\r\nbye" }, { "", "" }, { "1", "2", "3" } };
    // The third row has three cells under two columns and must come back with all three.
    EXPECT_EQ(parseCSV(renderCSV(columns, rows), "t").rows, rows);

    // A one-column table whose last row is empty ends in a line holding only "": it is a
    // row, not the end of the text.
    const std::vector<std::vector<std::string>> lastEmpty { { "1" }, { "" } };
    EXPECT_EQ(parseCSV(renderCSV({ "a" }, lastEmpty), "t").rows, lastEmpty);
    EXPECT_EQ(parseCSV(renderCSV({ "a" }, { {} }), "t").rows, (std::vector<std::vector<std::string>> { { "" } }));
}

// A table written back into a file someone wrote keeps the file's quotes and line ends.
TEST(TableCSV, WritesATableBackInTheFormOfItsFile)
{
    struct Case {
        std::string_view text;
        CSVTextForm form;
    };
    // An empty form means cells quoted only where needed, \n between lines and none at the end.
    // One bare cell is enough to turn quotesEveryCell off, as b does in the fifth row. In the last
    // row the quote is still open, so the final \n belongs to the cell and endsWithLineEnd stays
    // false.
    const Case cases[] = {
        { "", {} },
        { "a,b\n1,2", {} },
        { "a,b\n1,\"x,y\"\n", { .endsWithLineEnd = true } },
        { "\"a\",\"b\"\r\n\"1\",\"\"\r\n", { .quotesEveryCell = true, .lineEnd = "\r\n", .endsWithLineEnd = true } },
        { "\"a\",b\r1,2", { .lineEnd = "\r" } },
        // A line end inside quotes is the cell's, not the text's.
        { "\"a\"\n\"x\ny\"", { .quotesEveryCell = true } },
        { "\"a\"\n\"open\n", { .quotesEveryCell = true } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CSVTextForm::of(c.text), c.form);
    }
    // The table the card storage writes reads back and is written again as it was.
    const std::string quoted = renderCSV({ "a", "b" }, { { "1", "x\"y" }, { "", "2" } }) + "\r\n";
    const auto table = parseCSVLeniently(quoted);
    ASSERT_TRUE(table);
    // Compared byte for byte, so the doubled quote, the empty cells and the last line end all have
    // to survive.
    EXPECT_EQ(renderCSV(table->columns, table->rows, CSVTextForm::of(quoted)), quoted);
    EXPECT_EQ(renderCSV({ "a" }, { { "1", "2" } }, CSVTextForm {}), "a\n1,2");
    // With a form given, a table without columns renders as empty text, where the call without a
    // form reports an error. The requested line end is left out too.
    EXPECT_EQ(renderCSV({}, {}, CSVTextForm { .endsWithLineEnd = true }), "");
}

TEST(StoredCardStorageError, ComparesKindAndMessage)
{
    EXPECT_STREQ(StoredCardStorageError::invalidCSV("exact text `x`.").what(), "exact text `x`.");
    EXPECT_NE(StoredCardStorageError::invalidCSV("m"), StoredCardStorageError::invalidPath("m"));
    EXPECT_EQ(StoredCardStorageError::invalidPath("m"), StoredCardStorageError::invalidPath("m"));

    // The length is passed so that the zero byte inside is kept. The two contents differ only
    // after it, so a comparison that stopped at the zero would call them equal.
    const StoredCardSidecarFile a { "p", std::string("ab\0c", 4) };
    const StoredCardSidecarFile b { "p", std::string("ab\0d", 4) };
    EXPECT_NE(a, b);
    EXPECT_EQ(a, (StoredCardSidecarFile { "p", std::string("ab\0c", 4) }));
    // The repeated a must be dropped, which needs a hash that agrees with equality.
    EXPECT_EQ((std::unordered_set<StoredCardSidecarFile> { a, b, a }).size(), 2u);
}

} // namespace
