// Table edits on cards, the table selection's JSON and the shared table layout rules.
#include "CardCodingTestSupport.hpp"
#include "CardSamples.hpp"

#include "Model/Models/CardData.hpp"
#include "Model/Models/DummyData.hpp"
#include "Model/Utilities/BlockIdentifier.hpp"
#include "Model/Utilities/TableLayout.hpp"

#include <gtest/gtest.h>

namespace tolvin::desktop {
namespace {

using namespace testing;
using Rows = std::vector<std::vector<std::string>>;
using Titles = std::vector<std::string>;
using Numbers = std::vector<double>;

// Only the given lists are set. Widths, heights and colours default to empty, which is a valid
// state of its own that edits must not fill in unasked.
CardData table(Titles columns, Rows rows, Numbers widths = {}, Numbers heights = {}, Titles colors = {})
{
    return CardData::create(CardKind::table, "T",
        { .tableColumns = std::move(columns), .tableRows = std::move(rows), .tableColumnWidths = std::move(widths),
            .tableRowHeights = std::move(heights), .tableRowColors = std::move(colors) });
}

// One single-cell row per name, so row order can be read off directly.
Rows letters(std::initializer_list<const char*> names)
{
    Rows rows;
    for (const char* name : names)
        rows.push_back({ name });
    return rows;
}

TEST(CardModelTable, Normalising)
{
    // A table never stays without cells: normalising adds a column "A" and one row with a blank
    // cell.
    CardData empty = table({}, {});
    empty.tableNormalize();
    EXPECT_EQ(empty.tableColumns(), Titles { "A" });
    EXPECT_EQ(empty.tableRows(), (Rows { { "" } }));

    // The missing column is added first and the rows are then fitted to it, so only the first cell
    // of the row survives.
    CardData cut = table({}, { { "x", "y" } });
    cut.tableNormalize();
    EXPECT_EQ(cut.tableRows(), (Rows { { "x" } }));

    // A partly filled width list is completed with the default of 90, but the empty height list
    // stays empty. Empty means that no sizes were set.
    CardData widths = table({ "A", "B", "C" }, { { "1" } }, { 120 });
    widths.tableNormalize();
    EXPECT_EQ(widths.tableColumnWidths(), (Numbers { 120, 90, 90 }));
    EXPECT_TRUE(widths.tableRowHeights().empty());
    CardData longer = table({ "A", "B", "C" }, { { "1" } }, { 10, 20, 30, 40 });
    longer.tableNormalize();
    EXPECT_EQ(longer.tableColumnWidths(), (Numbers { 10, 20, 30 }));

    // The heights are cut to the two rows, while the colour list keeps its third entry.
    CardData heights = table({ "A" }, { { "1" }, { "2" } }, {}, { 30, 30, 30 }, { "#F00", "", "#0F0" });
    heights.tableNormalize();
    EXPECT_EQ(heights.tableRowHeights(), (Numbers { 30, 30 }));
    EXPECT_EQ(heights.tableRowColors(), (Titles { "#F00", "", "#0F0" }));
}

TEST(CardModelTable, Rows)
{
    // Insert positions are clamped: -5 becomes 0 and 99 becomes the end.
    CardData rows = table({ "A", "B" }, { { "1", "2" } });
    rows.tableInsertRow(-5);
    rows.tableInsertRow(99);
    EXPECT_EQ(rows.tableRows(), (Rows { { "", "" }, { "1", "2" }, { "", "" } }));
    EXPECT_TRUE(rows.tableRowHeights().empty() && rows.tableRowColors().empty());

    // The height and colour lists are shorter than the table. The new entry goes to the end of
    // each list, since index 3 lies beyond it, with 28 as the default height and an empty string
    // as the colour.
    CardData heights = table({ "A" }, letters({ "a", "b", "c", "d" }), {}, { 20 }, { "#1" });
    heights.tableInsertRow(3);
    EXPECT_EQ(heights.tableRowHeights(), (Numbers { 20, 28 }));
    EXPECT_EQ(heights.tableRowColors(), (Titles { "#1", "" }));

    // The last remaining row cannot be deleted, so the cell keeps its text.
    CardData single = table({ "A" }, { { "x" } });
    single.tableDeleteRow(0);
    EXPECT_EQ(single.tableRows(), (Rows { { "x" } }));
    // An index out of range must leave the card fully untouched. The ragged rows show that not
    // even normalising takes place.
    CardData ragged = table({ "A", "B" }, { { "1" }, { "2", "3", "4" } });
    const CardData before = ragged;
    ragged.tableDeleteRow(5);
    EXPECT_EQ(ragged, before);
    // Row 1 has a height but no colour: the height goes with the row, and the one colour, which
    // belongs to row 0, stays.
    CardData removing = table({ "A" }, letters({ "a", "b", "c" }), {}, { 1, 2, 3 }, { "x" });
    removing.tableDeleteRow(1);
    EXPECT_EQ(removing.tableRows(), letters({ "a", "c" }));
    EXPECT_EQ(removing.tableRowHeights(), (Numbers { 1, 3 }));
    EXPECT_EQ(removing.tableRowColors(), Titles { "x" });
}

TEST(CardModelTable, MovingRows)
{
    struct Case {
        int64_t from;
        int64_t to;
        Rows rows;
    };
    // The target is the index after the row was taken out: moving A from 0 to 2 leaves B, C, D and
    // puts A behind C. Targets are clamped (99 to 3, -4 to 0), but a source out of range cancels
    // the move, as there is no row to take.
    const Case cases[] {
        { 0, 2, letters({ "B", "C", "A", "D" }) },
        { 1, 99, letters({ "A", "C", "D", "B" }) },
        { 3, -4, letters({ "D", "A", "B", "C" }) },
        { 2, 2, letters({ "A", "B", "C", "D" }) },
        { 4, 0, letters({ "A", "B", "C", "D" }) },
        { -1, 0, letters({ "A", "B", "C", "D" }) },
    };
    for (const auto& [from, to, rows] : cases) {
        CardData card = table({ "X" }, letters({ "A", "B", "C", "D" }));
        card.tableMoveRow(from, to);
        EXPECT_EQ(card.tableRows(), rows) << from << " to " << to;
    }
    // Two heights for four rows cannot follow this move, because the target index has no entry, so
    // they stay in place.
    CardData shortHeights = table({ "X" }, letters({ "A", "B", "C", "D" }), {}, { 10, 20 });
    shortHeights.tableMoveRow(0, 2);
    EXPECT_EQ(shortHeights.tableRows(), letters({ "B", "C", "A", "D" }));
    EXPECT_EQ(shortHeights.tableRowHeights(), (Numbers { 10, 20 }));
    // Moving a row onto itself stops before normalising: the one-cell row is not padded to two
    // columns.
    CardData unchanged = table({ "X", "Y" }, { { "1" } });
    const CardData before = unchanged;
    unchanged.tableMoveRow(0, 0);
    EXPECT_EQ(unchanged, before);
}

TEST(CardModelTable, Columns)
{
    // The new title comes from the position alone, index 1 giving "B". Existing titles are not
    // renamed, so titles may repeat and cannot serve as keys.
    CardData titles = table({ "A", "B", "C" }, { { "1", "2", "3" } });
    titles.tableInsertColumn(1);
    EXPECT_EQ(titles.tableColumns(), (Titles { "A", "B", "B", "C" }));
    EXPECT_EQ(titles.tableRows(), (Rows { { "1", "", "2", "3" } }));

    // Position 30 is clamped to 2, which gives the title "C". The rows are fitted to the two old
    // columns before the blank cell is added; otherwise the surplus "4" would slip into the new
    // column.
    CardData clamped = table({ "A", "B" }, { { "1" }, { "2", "3", "4" } }, { 50 });
    clamped.tableInsertColumn(30);
    EXPECT_EQ(clamped.tableColumns(), (Titles { "A", "B", "C" }));
    EXPECT_EQ(clamped.tableRows(), (Rows { { "1", "", "" }, { "2", "3", "" } }));
    EXPECT_EQ(clamped.tableColumnWidths(), (Numbers { 50, 90 }));

    Titles many;
    for (int64_t i = 0; i < 26; ++i)
        many.push_back(TableLayout::excelColumnLabel(i));
    // Twenty-six columns use up A to Z, so the next label is the first with two letters.
    CardData wide = table(many, {});
    wide.tableInsertColumn(26);
    EXPECT_EQ(wide.tableColumns().back(), "AA");

    CardData single = table({ "A" }, { { "x" } });
    single.tableDeleteColumn(0);
    single.tableDeleteColumn(-1);
    EXPECT_EQ(single.tableColumns(), Titles { "A" });
    // The short row is padded to "1", "2", "" before column 1 is removed, which leaves "1" and a
    // blank.
    CardData removing = table({ "A", "B", "C" }, { { "1", "2" } }, { 1, 2, 3 });
    removing.tableDeleteColumn(1);
    EXPECT_EQ(removing.tableColumns(), (Titles { "A", "C" }));
    EXPECT_EQ(removing.tableRows(), (Rows { { "1", "" } }));
    EXPECT_EQ(removing.tableColumnWidths(), (Numbers { 1, 3 }));

    // Target 9 is clamped to 2. The row "4" is padded first, so its only cell travels with column
    // A to the end. Two widths for three columns are left as they are.
    CardData moving = table({ "A", "B", "C" }, { { "1", "2", "3" }, { "4" } }, { 1, 2 });
    moving.tableMoveColumn(0, 9);
    EXPECT_EQ(moving.tableColumns(), (Titles { "B", "C", "A" }));
    EXPECT_EQ(moving.tableRows(), (Rows { { "2", "3", "1" }, { "", "", "4" } }));
    EXPECT_EQ(moving.tableColumnWidths(), (Numbers { 1, 2 }));

    // Title changes are not clamped: an index out of range is ignored, so no other column is
    // renamed by mistake. An empty title is accepted.
    CardData renamed = table({ "A", "B" }, {});
    renamed.tableUpdateColumnTitle(2, "Z");
    renamed.tableUpdateColumnTitle(-1, "Z");
    EXPECT_EQ(renamed.tableColumns(), (Titles { "A", "B" }));
    renamed.tableUpdateColumnTitle(1, "");
    EXPECT_EQ(renamed.tableColumns(), (Titles { "A", "" }));
}

TEST(CardModelTable, Cells)
{
    // A column or row out of range, on either side, is ignored, and the ragged rows stay ragged.
    CardData cells = table({ "A", "B", "C" }, { { "1" }, { "2", "3", "4", "5" } });
    const CardData before = cells;
    cells.tableUpdateCell(0, 5, "x");
    cells.tableUpdateCell(2, 0, "x");
    cells.tableUpdateCell(-1, 0, "x");
    EXPECT_EQ(cells, before);
    // A valid edit fits the whole table to its three columns: row 0 gains a blank and row 1 loses
    // its "5", though only one cell was written.
    cells.tableUpdateCell(0, 2, "x");
    EXPECT_EQ(cells.tableRows(), (Rows { { "1", "", "x" }, { "2", "3", "4" } }));
    // With no columns there is no width to fit to, so the row keeps both cells and the edit still
    // lands.
    CardData noColumns = table({}, { { "1", "2" } });
    noColumns.tableUpdateCell(0, 1, "x");
    EXPECT_EQ(noColumns.tableRows(), (Rows { { "1", "x" } }));
}

TEST(CardModelTable, OtherKindsAndTheDispatcher)
{
    // Table edits on any of these kinds must be silent no-ops, so callers need not check the kind
    // first.
    for (const CardKind kind : { CardKind::link, CardKind::image, CardKind::folder, CardKind::chat }) {
        CardData card = sampleCard(kind);
        const CardData before = card;
        card.tableNormalize();
        card.tableInsertRow(0);
        card.tableInsertColumn(0);
        card.tableUpdateCell(0, 0, "x");
        card.tableUpdateColumnTitle(0, "x");
        card.tableMoveRow(0, 1);
        EXPECT_EQ(card, before) << rawValue(kind);
    }
    CardData applied = table({ "A", "B", "C" }, { { "1", "2", "3" } }, { 1, 2, 3 });
    CardData called = applied;
    // The dispatcher has to give the same card as the direct call, widths included.
    applied.tableApply({ TableEditOperation::DeleteColumn { 1 } });
    called.tableDeleteColumn(1);
    EXPECT_EQ(applied, called);
    // The steps build on each other: the cells 1, 3 become 1, z, then z, 1 after the move, and the
    // blank row is added below. The column C, now first, gets the new title.
    applied.tableApply({ TableEditOperation::UpdateCell { 0, 1, "z" } });
    applied.tableApply({ TableEditOperation::MoveColumn { 1, 0 } });
    applied.tableApply({ TableEditOperation::InsertRow { 1 } });
    applied.tableApply({ TableEditOperation::UpdateColumnTitle { 0, "First" } });
    EXPECT_EQ(applied.tableColumns(), (Titles { "First", "A" }));
    EXPECT_EQ(applied.tableRows(), (Rows { { "z", "1" }, { "", "" } }));
}

TEST(CardModelTable, SelectionJSON)
{
    using Selection = TableSelection;
    struct Case {
        Selection selection;
        const char* json;
    };
    // The single key names the case, and an unlabelled value sits under "_0", the form Swift's
    // synthesised coding uses for enums. Row and column sets are written in ascending order, so 4,
    // 1 becomes [1,4] and equal selections give equal text.
    const Case cases[] {
        { { Selection::None {} }, R"({"none":{}})" },
        { { Selection::Cell { 2, 1 } }, R"({"cell":{"row":2,"column":1}})" },
        { { Selection::Row { 3 } }, R"({"row":{"_0":3}})" },
        { { Selection::Column { 0 } }, R"({"column":{"_0":0}})" },
        { { Selection::Rows { { 4, 1 } } }, R"({"rows":{"_0":[1,4]}})" },
        { { Selection::Columns { { 2, 0 } } }, R"({"columns":{"_0":[0,2]}})" },
        { { Selection::All {} }, R"({"all":{}})" },
    };
    for (const auto& [selection, json] : cases) {
        EXPECT_EQ(encodeBoard(selection).serialized(), json);
        EXPECT_EQ(readBoard<Selection>(json), selection) << json;
    }
    // No key, an unknown key and two known keys all fail alike, because only known keys are
    // counted and exactly one is needed.
    for (const char* json : { "{}", R"({"foo":1})", R"({"row":{"_0":1},"all":{}})" }) {
        const auto error = decodingError<Selection>(json);
        ASSERT_TRUE(error) << json;
        EXPECT_EQ(error->debugDescription(), "Invalid number of keys found, expected one.");
        EXPECT_TRUE(error->codingPath().empty());
    }
    // An unknown key beside a known one is ignored, and so is an unexpected member inside a case
    // without values. Repeated indices collapse into one.
    EXPECT_EQ(readBoard<Selection>(R"({"all":{},"foo":1})"), Selection { Selection::All {} });
    EXPECT_EQ(readBoard<Selection>(R"({"rows":{"_0":[3,1,3]}})"), (Selection { Selection::Rows { { 1, 3 } } }));
    EXPECT_EQ(readBoard<Selection>(R"({"none":{"x":1}})"), Selection { Selection::None {} });
    // Text is not converted to a number, and the path leads to the offending value. For a missing
    // member the path names that member.
    EXPECT_EQ(decodingError<Selection>(R"({"row":{"_0":"1"}})")->codingPathText(), "row._0");
    EXPECT_EQ(decodingError<Selection>(R"({"cell":{"row":1}})")->codingPathText(), "cell.column");
    EXPECT_TRUE(decodingError<Selection>(R"({"all":1})"));

    const Selection ascending { Selection::Rows { { 1, 2 } } };
    const Selection descending { Selection::Rows { { 2, 1 } } };
    // The indices form a set, so the order they were given in must affect neither equality nor the
    // hash.
    EXPECT_EQ(ascending, descending);
    EXPECT_EQ(hashValue(ascending), hashValue(descending));
    // One selected row and a set holding one row are different selections. The hash of None and
    // All has to cover the case itself, as neither carries a value.
    EXPECT_NE((Selection { Selection::Row { 1 } }), (Selection { Selection::Rows { { 1 } } }));
    EXPECT_NE(hashValue(Selection { Selection::None {} }), hashValue(Selection { Selection::All {} }));
}

TEST(CardModelTableLayout, EdgeCases)
{
    // Rows are padded or cut to the column count. A count of 0 leaves them alone instead of
    // emptying them.
    EXPECT_EQ(TableLayout::normalizeRows({ { "a" }, { "a", "b", "c" } }, 2), (Rows { { "a", "" }, { "a", "b" } }));
    EXPECT_EQ(TableLayout::normalizeRows({ { "a" } }, 0), (Rows { { "a" } }));
    EXPECT_EQ(TableLayout::normalizeRows({}, 3), Rows {});

    struct Width {
        std::string text;
        double width;
    };
    // A column takes 7 per character, held within 90 and 280: 13 characters give 91, 20 give 140,
    // and 50 would give 350 but stop at 280. The accented text has 14 characters in 28 bytes; its
    // width of 98 shows that characters are counted, not bytes.
    const Width widths[] { { "abcde", 90 }, { std::string(20, 'x'), 140 }, { std::string(50, 'x'), 280 }, { "", 90 },
        { std::string(13, 'x'), 91 }, { "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9", 98 } };
    for (const auto& [text, width] : widths)
        EXPECT_EQ(TableLayout::columnWidths({ "" }, { { text } }), Numbers { width }) << text;
    // Titles count towards the width like cells, and the widest entry of a column decides: 30
    // characters give 210.
    EXPECT_EQ(TableLayout::columnWidths({ std::string(20, 't'), "b" }, {}), (Numbers { 140, 90 }));
    EXPECT_EQ(TableLayout::columnWidths({ "a", "b" }, { { "a\nb" }, { "x", std::string(30, 'y') } }), (Numbers { 90, 210 }));
    EXPECT_TRUE(TableLayout::columnWidths({}, { { "x" } }).empty());

    // The labels have no zero digit, so this is not plain base 26. One and two letters cover 26 +
    // 676 = 702 labels, which makes index 702 the first with three. Negative indices fall back to
    // "A".
    for (const auto& [index, label] : { std::pair<int64_t, const char*> { 0, "A" }, { 25, "Z" }, { 26, "AA" }, { 27, "AB" }, { 51, "AZ" },
             { 52, "BA" }, { 701, "ZZ" }, { 702, "AAA" }, { -3, "A" } })
        EXPECT_EQ(TableLayout::excelColumnLabel(index), label) << index;
}

TEST(CardModelSampleData, TracklistsImagesAndBlockIdentifiers)
{
    const auto& lists = DummyData::tracklists();
    ASSERT_EQ(lists.size(), 5u);
    EXPECT_EQ(lists[0], (Titles { "1. Opening", "2. Theme", "3. Interlude", "4. Finale" }));
    EXPECT_EQ(lists[3], (Titles { "1. First Movement", "2. Second Movement", "3. Third Movement" }));
    EXPECT_EQ(lists[4].back(), "5. Rondo");
    std::vector<size_t> sizes;
    for (const auto& list : lists)
        sizes.push_back(list.size());
    EXPECT_EQ(sizes, (std::vector<size_t> { 4, 5, 5, 3, 5 }));

    ASSERT_EQ(DummyData::images().size(), 15u);
    // Both calls must return the same object, so callers can keep a reference without copying the
    // list.
    EXPECT_EQ(&DummyData::images(), &DummyData::images());
    for (const auto& url : DummyData::images())
        EXPECT_TRUE(Url::parse(url) && Url::parse(url)->scheme() == "https") << url;

    EXPECT_EQ(stringValue(int64_t(0)), "0");
    EXPECT_EQ(stringValue(int64_t(-42)), "-42");
    // Identifiers come out in upper case even when parsed from lower case, so comparing them as
    // text needs the same case on both sides.
    EXPECT_EQ(stringValue(*Uuid::fromString("0000000a-0000-4000-8000-00000000000b")), "0000000A-0000-4000-8000-00000000000B");
}

} // namespace
} // namespace tolvin::desktop
