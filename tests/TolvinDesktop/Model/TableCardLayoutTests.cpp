// The table card's layout snapshot, its cached text measuring, and the arithmetic of its
// resize and reorder drags; on the project's fonts.
#include "Model/Components/TableLayoutSnapshot.hpp"
#include "Model/Components/TableReorder.hpp"
#include "Model/Components/TableResize.hpp"
#include "Model/Components/TableTextMeasurer.hpp"
#include "Model/Kit/FontService.hpp"
#include "Model/Kit/TextFont.hpp"
#include "Model/Models/CardData.hpp"
#include "Model/Utilities/TableLayout.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace tolvin::desktop {
namespace {

using Rows = std::vector<std::vector<std::string>>;
using Titles = std::vector<std::string>;
using Numbers = std::vector<double>;

// Empty widths and heights mean the card stores no sizes, so the layout falls back to natural
// ones. Members have defaults so a test can name just the fields it cares about; designated
// initializers must keep this declaration order.
struct TableSpec {
    Titles columns;
    Rows rows;
    Numbers widths {};
    Numbers heights {};
    double fontSize = 15;
    bool showsRowHeaders = false;
    bool usesManualSize = false;
};

// Goes through the card's own setters, so a test sees whatever table state the card hands back to
// the layout code.
CardData table(const TableSpec& spec)
{
    CardData card = CardData::create(CardKind::table, "T");
    card.setTableColumns(spec.columns);
    card.setTableRows(spec.rows);
    card.setTableColumnWidths(spec.widths);
    card.setTableRowHeights(spec.heights);
    card.setTableFontSize(spec.fontSize);
    card.setTableShowsRowHeaders(spec.showsRowHeaders);
    card.setTableUsesManualSize(spec.usesManualSize);
    return card;
}

// A stand-in for Pango that depends on all three inputs: half an em a character.
int64_t estimatedLines(std::string_view text, double width, double fontSize)
{
    // Sizes count bytes, not characters. 200 letters at size 15 in a width of 280 give 1500 / 280
    // = 5.36, so 6 lines. The lower bound of 1 keeps an empty text from counting as no line at
    // all.
    return std::max<int64_t>(1, int64_t(std::ceil(double(text.size()) * fontSize * 0.5 / width)));
}

// Counts the measurements per text.
struct CountingLines {
    // The measurer gets its own copy of this functor. The shared pointer lets that copy and the
    // test's object count into one map, and lets the const call operator still increment.
    std::shared_ptr<std::map<std::string, int>> calls = std::make_shared<std::map<std::string, int>>();
    int64_t operator()(std::string_view text, double width, double fontSize) const
    {
        // The key is the text alone, so measuring one text at two widths adds up to 2 under the
        // same entry.
        ++(*calls)[std::string(text)];
        return estimatedLines(text, width, fontSize);
    }
};

// Each call gets a fresh measurer, so no cached line count carries over from one snapshot to the
// next. The defaults describe an editable card without a frame, which has the 24-point leading
// column.
TableLayoutSnapshot snapshot(const CardData& card, bool isEditable = true, std::optional<Size> frame = std::nullopt)
{
    TableTextMeasurer measurer(estimatedLines);
    return TableLayoutSnapshot::make(card, isEditable, frame, measurer);
}

double sum(const Numbers& values)
{
    double total = 0;
    for (const double value : values)
        total += value;
    return total;
}

// The offsets start at the header and leading column and add up to the grid's size.
void expectConsistentGrid(const TableLayoutSnapshot& s)
{
    // A failed ASSERT leaves this helper but not the calling test. The front() and back() calls
    // below need at least one row and one column, which the effective table supplies even for an
    // empty card.
    ASSERT_EQ(s.rows.size(), s.rowHeights.size());
    ASSERT_EQ(s.columns.size(), s.columnWidths.size());
    for (const auto& row : s.rows)
        EXPECT_EQ(row.size(), s.columns.size());
    EXPECT_DOUBLE_EQ(s.rowOffsets.front(), s.scaledHeaderHeight);
    EXPECT_DOUBLE_EQ(s.columnOffsets.front(), s.scaledRowHeaderColumnWidth);
    // Last offset plus last size must reach the total. The tolerance absorbs the rounding that
    // builds up when scaled sizes are summed.
    EXPECT_NEAR(s.rowOffsets.back() + s.rowHeights.back(), s.tableHeight, 1e-9);
    EXPECT_NEAR(s.columnOffsets.back() + s.columnWidths.back(), s.contentWidth, 1e-9);
}

// The layout works on a repaired grid: a missing column list becomes one column "A", missing rows
// become one empty row, and each row is padded or cut to the column count. So { "1" } turns into {
// "1", "" } and { "2", "3", "4" } into { "2", "3" }.
TEST(TableCardSnapshot, EffectiveTable)
{
    struct Case {
        const char* name;
        CardData card;
        Titles columns;
        Rows rows;
    };
    const Case cases[] = {
        { "not a table", CardData::create(CardKind::richText, "T"), { "A" }, { { "" } } },
        { "no columns", table({ .columns = {}, .rows = {} }), { "A" }, { { "" } } },
        { "columns, no rows", table({ .columns = { "x", "y" }, .rows = {} }), { "x", "y" }, { { "", "" } } },
        { "ragged", table({ .columns = { "x", "y" }, .rows = { { "1" }, { "2", "3", "4" } } }), { "x", "y" }, { { "1", "" }, { "2", "3" } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TableLayoutSnapshot s = snapshot(c.card);
        EXPECT_EQ(s.columns, c.columns);
        EXPECT_EQ(s.rows, c.rows);
        expectConsistentGrid(s);
    }
    // A card of another kind still yields a usable snapshot, with font size 15 and no manual
    // sizing.
    const TableLayoutSnapshot other = snapshot(CardData::create(CardKind::richText, "T"));
    EXPECT_DOUBLE_EQ(other.baseFontSize, 15);
    EXPECT_FALSE(other.usesManualSize);
}

TEST(TableCardSnapshot, LeadingColumnAndFonts)
{
    struct Case {
        bool showsRowHeaders;
        bool isEditable;
        double width;
    };
    // Row headers take 42 whether or not the card is editable. Without them an editable card still
    // keeps 24, and a read-only one has no leading column.
    for (const Case c : { Case { true, true, 42 }, Case { true, false, 42 }, Case { false, true, 24 }, Case { false, false, 0 } }) {
        const TableLayoutSnapshot s = snapshot(table({ .columns = { "A" }, .rows = { { "x" } }, .showsRowHeaders = c.showsRowHeaders }), c.isEditable);
        EXPECT_DOUBLE_EQ(s.rowHeaderColumnWidth, c.width) << c.showsRowHeaders << c.isEditable;
    }

    // A font below 10 lays out and draws at 10; the natural widths scale with it (10 / 13).
    const TableLayoutSnapshot small = snapshot(table({ .columns = { "A" }, .rows = { { "x" } }, .fontSize = 9 }));
    // The floor of 10 applies to the base size alone: the header takes 0.9 of it (9) and the row
    // header 0.85 (8.5), both below 10. In the row height, 10 * 1.3 = 13 is raised to the minimum
    // line of 14, and 16 is the vertical padding.
    EXPECT_DOUBLE_EQ(small.baseFontSize, 10);
    EXPECT_DOUBLE_EQ(small.layoutFontSize, 10);
    EXPECT_DOUBLE_EQ(small.cellFontSize, 10);
    EXPECT_DOUBLE_EQ(small.headerFontSize, 9);
    EXPECT_DOUBLE_EQ(small.rowHeaderFontSize, 8.5);
    EXPECT_DOUBLE_EQ(small.rawColumnWidths[0], 90 * 10 / 13.0);
    EXPECT_DOUBLE_EQ(small.rawRowHeights[0], 14 + 16);
}

TEST(TableCardSnapshot, StoredSizesAreClamped)
{
    // Two widths are stored for three columns and two heights for three rows, so the last of each
    // shows the natural size beside the clamped ones.
    const TableLayoutSnapshot s = snapshot(table({ .columns = { "A", "B", "C" },
        .rows = { { "1", "2", std::string(30, 'w') }, { "", "", "" }, { "", "", "" } },
        .widths = { 5, 5000 },
        .heights = { 10, 2000 },
        .fontSize = 13 }));
    EXPECT_EQ(s.rawColumnWidths, (Numbers { 90, 1200, 210 }));
    // A stored height wins over the content. The 30 letters need 195 points where the third column
    // offers 190, so they wrap to two lines and would ask for 49.8, yet the row stays at the
    // clamped 28.
    EXPECT_DOUBLE_EQ(s.rawRowHeights[0], 28);
    EXPECT_DOUBLE_EQ(s.rawRowHeights[1], 800);
    EXPECT_DOUBLE_EQ(s.rawRowHeights[2], std::max(13 * 1.3 + 16, 28.0));
    // The lower bound scales with the layout font and wins over the upper one.
    const TableLayoutSnapshot crossed = snapshot(table({ .columns = { "A" }, .rows = { { "" } }, .widths = { 1190 }, .fontSize = 200 }));
    // At font size 200 the lower bound is 90 * 200 / 13, about 1384.6, which is above the upper
    // bound of 1200. The upper bound must be applied first and the lower one last, otherwise this
    // column would end at 1200 or less.
    EXPECT_DOUBLE_EQ(crossed.rawColumnWidths[0], 90 * 200 / 13.0);
}

TEST(TableCardSnapshot, NaturalSize)
{
    // Read-only and without row headers, so there is no leading column and the whole content width
    // belongs to column A.
    const TableLayoutSnapshot s = snapshot(table({ .columns = { "A" }, .rows = { { "a" }, { "b" } } }), false);
    EXPECT_DOUBLE_EQ(s.naturalWidth, 360);
    EXPECT_DOUBLE_EQ(s.rawColumnWidths[0], std::ceil(90.0) * 15 / 13);
    // The raw column is about 103.85 wide, but the card is not laid out narrower than 360. The
    // column is therefore stretched by 336 / 103.85, about 3.24, while the fonts follow the
    // smaller axis scale and stay at 1.
    EXPECT_GT(s.layoutScale.width, 1);
    EXPECT_DOUBLE_EQ(s.layoutScale.height, 1);
    EXPECT_DOUBLE_EQ(s.fontScale, 1);
    EXPECT_DOUBLE_EQ(s.contentWidth, 336);
    EXPECT_DOUBLE_EQ(s.nonTableHeight, 62);
    // 62 is the card's height outside the table and 30 the header. Two rows of 19.5 + 16 = 35.5
    // make 163 in total. That is below the minimum card height of 180, and the effective size
    // keeps 163 all the same.
    EXPECT_DOUBLE_EQ(s.naturalHeight, 62 + 30 + sum(s.rawRowHeights));
    EXPECT_EQ(s.effectiveSize, (Size { 360, s.naturalHeight }));
    EXPECT_EQ(s.tableViewportSize, (Size { 336, s.naturalHeight - 62 }));
    EXPECT_DOUBLE_EQ(s.minCardWidth, 240);
    EXPECT_DOUBLE_EQ(s.minCardHeight, 180);
    EXPECT_FALSE(s.needsScroll);
    expectConsistentGrid(s);

    // A wide table is not stretched, and the manual flag without a frame stays natural.
    const TableLayoutSnapshot wide = snapshot(table({ .columns = { "A", "B", "C", "D" }, .rows = { { "" } }, .usesManualSize = true }));
    // Manual sizing needs both the flag and a frame. With the flag alone the layout font stays at
    // the stored size, instead of the 13 used for manual layouts.
    EXPECT_FALSE(wide.usesManualSize);
    EXPECT_DOUBLE_EQ(wide.layoutFontSize, 15);
    EXPECT_DOUBLE_EQ(wide.layoutScale.width, 1);
    // 24 for the leading column, 24 for the card's horizontal padding and four columns of about
    // 103.85 give about 463.4. This exceeds 360, so no stretching is needed.
    EXPECT_DOUBLE_EQ(wide.naturalWidth, 24 + 24 + 4 * std::ceil(90.0) * 15 / 13);
}

// A column is wide enough for its title in the header's semibold font beside the grip, the
// paddings and the resize strip; a long title takes no more than 280 (scaled), and a short
// one keeps the natural width.
TEST(TableCardSnapshot, ColumnsFitTheirTitles)
{
    // The header is drawn at 0.9 of the cell font, so titles must be measured at 13.5 and in
    // semibold; the cell font would give another width.
    const TextFont header = TextFont::system(0.9 * 15, TextFont::semibold);
    // 18 is the unscaled grip, 20 the cell padding of 10 on both sides and 6 the resize strip.
    const auto needed = [&](const std::string& title) { return FontService::shared().textWidth(title, header) + 18 + 20 + 6; };
    const Titles titles { "Column 1", "A", "A column title much too long to be shown in one header cell" };
    const Rows rows { { "", "", "" } };
    const Numbers widths = TableLayoutSnapshot::rawColumnWidthsFor(table({ .columns = titles, .rows = rows }), titles, rows, 15);
    ASSERT_EQ(widths.size(), 3u);
    // A lower bound, not an equality: the natural minimum of about 103.85 may already be wider
    // than the title needs.
    EXPECT_GE(widths[0], needed("Column 1"));
    EXPECT_DOUBLE_EQ(widths[1], std::ceil(90.0) * 15 / 13);
    EXPECT_DOUBLE_EQ(widths[2], 280.0 * 15 / 13);
}

TEST(TableCardSnapshot, CellLineCounts)
{
    const double line = 15 * 1.3;
    struct Case {
        const char* text;
        double lines;
    };
    // Every piece between line feeds counts; empty pieces count one line each.
    const Case cases[] = { { "", 1 }, { " ", 1 }, { "a\n\nb", 3 }, { "\n", 2 }, { "x\n", 2 } };
    for (const Case& c : cases) {
        // "short" stays on one line in the first column, so the height checked below comes from
        // the second cell.
        const TableLayoutSnapshot s = snapshot(table({ .columns = { "A", "B" }, .rows = { { "short", c.text } } }));
        EXPECT_DOUBLE_EQ(s.rawRowHeights[0], line * c.lines + 16) << c.text;
    }
    // The tallest cell sets the row; wrapping happens at the column's width less padding.
    const std::string longText(200, 'w');
    // The stored width of 300 leaves 280 after the padding of 10 on each side. The long text takes
    // 6 lines there against 2 for "a\nb", so the row is 19.5 * 6 + 16 = 133 high.
    const TableLayoutSnapshot s = snapshot(table({ .columns = { "A", "B" }, .rows = { { longText, "a\nb" } }, .widths = { 300 } }));
    EXPECT_DOUBLE_EQ(s.rawRowHeights[0], line * double(estimatedLines(longText, 280, 15)) + 16);
    // A width below 90 is measured as if it were 90, so 50 gives 90 - 20 = 70. A column without a
    // known width counts as 280, which gives 260.
    EXPECT_DOUBLE_EQ(TableLayoutSnapshot::measuringWidth(50), 70);
    EXPECT_DOUBLE_EQ(TableLayoutSnapshot::measuringWidth(std::nullopt), 260);
}

TEST(TableCardSnapshot, ManualSize)
{
    const CardData card
        = table({ .columns = { "A", "B" }, .rows = { { "a", "b" }, { "c", "d" }, { "e", "f" }, { "g", "h" } }, .fontSize = 20, .usesManualSize = true });
    // The frame is below the minimum on both axes and is raised to 240 by 180. Taking off 24 and
    // 62 leaves a viewport of 216 by 118.
    const TableLayoutSnapshot tiny = snapshot(card, true, Size { 100, 50 });
    EXPECT_TRUE(tiny.usesManualSize);
    // Manual layouts compute the raw grid at 13 whatever the stored size of 20. That keeps the raw
    // sizes independent of the font, and the frame then scales the grid as a whole.
    EXPECT_DOUBLE_EQ(tiny.layoutFontSize, 13);
    EXPECT_EQ(tiny.effectiveSize, (Size { 240, 180 }));
    EXPECT_EQ(tiny.tableViewportSize, (Size { 216, 118 }));
    EXPECT_FALSE(tiny.needsScroll);
    expectConsistentGrid(tiny);

    // The raw sizes do not depend on the frame.
    const double w0 = tiny.rowHeaderColumnWidth + sum(tiny.rawColumnWidths);
    const double h0 = 30 + sum(tiny.rawRowHeights);

    // 24 and 62 are added after doubling because the space around the table does not scale.
    // Doubling the whole card would give scales slightly above 2.
    const TableLayoutSnapshot doubled = snapshot(card, true, Size { 2 * w0 + 24, 2 * h0 + 62 });
    EXPECT_DOUBLE_EQ(doubled.layoutScale.width, 2);
    EXPECT_DOUBLE_EQ(doubled.layoutScale.height, 2);
    EXPECT_DOUBLE_EQ(doubled.fontScale, 2);
    // Drawn fonts start from the stored size of 20, not from the layout size of 13: 20 * 2 = 40,
    // then 0.9 and 0.85 of that for header and row header.
    EXPECT_DOUBLE_EQ(doubled.cellFontSize, 40);
    EXPECT_DOUBLE_EQ(doubled.headerFontSize, 36);
    EXPECT_DOUBLE_EQ(doubled.rowHeaderFontSize, 34);
    EXPECT_DOUBLE_EQ(doubled.scaledCellPaddingH, 20);
    EXPECT_DOUBLE_EQ(doubled.scaledCellPaddingV, 16);
    EXPECT_DOUBLE_EQ(doubled.scaledColumnHandleWidth, 36);
    EXPECT_DOUBLE_EQ(doubled.scaledHeaderHeight, 60);
    EXPECT_DOUBLE_EQ(doubled.scaledRowHeaderColumnWidth, 48);
    EXPECT_NEAR(doubled.contentWidth, 2 * w0, 1e-9);
    EXPECT_NEAR(doubled.tableHeight, 2 * h0, 1e-9);
    EXPECT_FALSE(doubled.needsScroll);
    expectConsistentGrid(doubled);

    // Doubles the width alone. Columns stretch by 2, but fonts take the smaller of the two scales,
    // so text does not outgrow the unchanged row height.
    const TableLayoutSnapshot wider = snapshot(card, true, Size { 2 * w0 + 24, h0 + 62 });
    EXPECT_DOUBLE_EQ(wider.layoutScale.width, 2);
    EXPECT_DOUBLE_EQ(wider.layoutScale.height, 1);
    EXPECT_DOUBLE_EQ(wider.fontScale, 1);
    EXPECT_DOUBLE_EQ(wider.cellFontSize, 20);
    EXPECT_EQ(wider.rowHeights, wider.rawRowHeights);

    // Shrunk below the minimums of paddings and fonts.
    const TableLayoutSnapshot shrunk = snapshot(table({ .columns = Titles(12, "x"), .rows = { Titles(12, "y") }, .usesManualSize = true }),
        true, Size { 240, 180 });
    // Twelve columns of 90 plus 24 make 1104 points for a viewport of 216, a scale of about 0.2.
    // Font, paddings and handle would come out near 2.9, 2, 1.6 and 3.5, so each stops at its own
    // minimum.
    EXPECT_LT(shrunk.fontScale, 0.3);
    EXPECT_DOUBLE_EQ(shrunk.cellFontSize, std::max(15 * shrunk.fontScale, 8.0));
    EXPECT_DOUBLE_EQ(shrunk.scaledCellPaddingH, 4);
    EXPECT_DOUBLE_EQ(shrunk.scaledCellPaddingV, 3);
    EXPECT_DOUBLE_EQ(shrunk.scaledColumnHandleWidth, 12);
    // The minimums concern what is drawn inside the cells; the columns themselves still shrink
    // until they fit the viewport.
    EXPECT_NEAR(shrunk.contentWidth, shrunk.tableViewportSize.width, 1e-9);
}

// Each row's height as first written: every column's width worked out again for each row,
// every text laid out by Pango anew.
Numbers straightforwardRowHeights(const CardData& card, std::optional<Size> frame)
{
    const Titles columns = TableLayoutSnapshot::effectiveColumns(card);
    const Rows rows = TableLayoutSnapshot::effectiveRows(card);
    // The frame matters here because a manual layout uses another font size, which changes both
    // the line height and the wrapping.
    const double fontSize = TableLayoutSnapshot::layoutFontSizeFor(card, frame);
    const double line = std::max(fontSize * 1.3, 14.0);
    const Numbers stored = card.tableRowHeights();
    Numbers heights;
    for (size_t r = 0; r < rows.size(); ++r) {
        // Stored heights cover the leading rows; a row with one is not measured. Capping at 800
        // comes before raising to 28, the same order as for widths.
        if (r < stored.size()) {
            heights.push_back(std::max(std::min(stored[r], 800.0), 28.0));
            continue;
        }
        int64_t rowLines = 1;
        for (size_t c = 0; c < rows[r].size(); ++c) {
            const Numbers widths = TableLayoutSnapshot::rawColumnWidthsFor(card, columns, rows, fontSize);
            const double w = c < widths.size() ? widths[c] : 280;
            // The same rule as measuringWidth, written out by hand so that this reference does not
            // lean on the code it checks.
            const double measuring = std::max((w >= 90 ? w : 90) - 20, 1.0);
            const std::string text = rows[r][c].empty() ? " " : rows[r][c];
            int64_t lines = 0;
            size_t start = 0;
            // Empty pieces count one line without asking Pango. "one\n\ntwo" gives a piece, an
            // empty piece where end equals start, and the remainder after the loop, so 3 lines if
            // nothing wraps.
            for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
                lines += end == start ? 1 : TableTextMeasurer::pangoLineCount(text.substr(start, end - start), measuring, fontSize);
            // The text after the last line feed. For "x\n" start equals the size here, and the
            // empty remainder still adds a line.
            lines += start == text.size() ? 1 : TableTextMeasurer::pangoLineCount(text.substr(start), measuring, fontSize);
            rowLines = std::max(rowLines, lines);
        }
        heights.push_back(std::max(line * double(rowLines) + 16, 28.0));
    }
    return heights;
}

TEST(TableCardSnapshot, CachedMeasuringMatchesTheStraightforwardRule)
{
    const std::string paragraph = "The quarterly review covers hiring, the roadmap and the budget for next year";
    struct Case {
        const char* name;
        TableSpec spec;
        std::optional<Size> frame;
    };
    // The second case has a stored width of 60. At font size 11 it is raised to 90 * 11 / 13,
    // about 76, yet its texts are still measured as in a 90-point column. The third mixes one
    // stored height with one measured row.
    const Case cases[] = {
        { "natural", { .columns = { "Name", "Notes" }, .rows = { { "Ada", paragraph }, { "", "one\n\ntwo" }, { paragraph, paragraph } } }, {} },
        { "stored widths, small font",
            { .columns = { "A", "B", "C" }, .rows = { { paragraph, "x", paragraph }, { "a\nb\nc", "", "" } }, .widths = { 95, 60 }, .fontSize = 11 },
            {} },
        { "manual", { .columns = { "A", "B" }, .rows = { { paragraph, "b" }, { "c", paragraph } }, .heights = { 40 }, .usesManualSize = true },
            Size { 500, 400 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CardData card = table(c.spec);
        // A new measurer for each case, so the miss count further down belongs to this card alone.
        TableTextMeasurer measurer;
        const TableLayoutSnapshot first = TableLayoutSnapshot::make(card, true, c.frame, measurer);
        // Compares doubles exactly, so the snapshot's height arithmetic must give the same bits as
        // the reference, not just close values.
        EXPECT_EQ(first.rawRowHeights, straightforwardRowHeights(card, c.frame));
        // Laid out again from the cache, the snapshot is the same.
        const uint64_t misses = measurer.misses();
        EXPECT_EQ(TableLayoutSnapshot::make(card, true, c.frame, measurer), first);
        EXPECT_EQ(measurer.misses(), misses);
    }
}

TEST(TableCardSnapshot, EachTextIsMeasuredOncePerSnapshot)
{
    const std::string huge(100'000, 'w');
    const CountingLines counter;
    TableTextMeasurer measurer(counter);
    // Both columns are 300 wide and so are measured at 280. That lets "same" in column B reuse the
    // answer from column A.
    const CardData card = table({ .columns = { "A", "B" }, .rows = { { huge, "same" }, { "other", "same" }, { "same", huge } }, .widths = { 300, 300 } });
    const TableLayoutSnapshot s = TableLayoutSnapshot::make(card, true, std::nullopt, measurer);
    EXPECT_EQ((*counter.calls)[huge], 1);
    EXPECT_EQ((*counter.calls)["same"], 1);
    EXPECT_EQ((*counter.calls)["other"], 1);
    // Six cells hold three distinct texts, hence 3 misses and 3 hits. Column titles do not show up
    // in these counts.
    EXPECT_EQ(measurer.misses(), 3u);
    EXPECT_EQ(measurer.hits(), 3u);
    // 100,000 letters make 2679 lines and a row of 52256.5 points. The limit of 800 holds for
    // stored heights and does not cut a measured one.
    EXPECT_DOUBLE_EQ(s.rawRowHeights[0], 15 * 1.3 * double(estimatedLines(huge, 280, 15)) + 16);

    // A drag step: nothing is measured again; a new width measures anew.
    TableLayoutSnapshot::make(card, true, std::nullopt, measurer);
    EXPECT_EQ(measurer.misses(), 3u);
    CardData widened = card;
    widened.setTableColumnWidths({ 300, 400 });
    TableLayoutSnapshot::make(widened, true, std::nullopt, measurer);
    // Column B is now measured at 380, so its texts, huge and "same", are each measured once more.
    // Their cells in column A still hit the entries for 280, and "other", found in column A alone,
    // stays at 1.
    EXPECT_EQ((*counter.calls)[huge], 2);
    EXPECT_EQ((*counter.calls)["same"], 2);
    EXPECT_EQ((*counter.calls)["other"], 1);
}

// A large first snapshot measures its texts on several threads; the answers, row heights
// and cache counts are those of measuring one text at a time.
TEST(TableCardSnapshot, ConcurrentMeasuringMatchesOneAtATime)
{
    Rows rows;
    const std::string words = "alpha beta gamma delta epsilon zeta eta theta iota kappa lambda";
    for (int row = 0; row < 400; ++row)
        rows.push_back({ std::to_string(row * 7919), words.substr(0, size_t(row % 60)) + " #" + std::to_string(row),
            std::string(size_t(row % 40), 'm') + "\n" + std::to_string(row), row % 5 ? "" : "same" });
    const CardData card = table({ .columns = { "Id", "Words", "Wide", "Note" }, .rows = rows, .widths = { 90, 150, 120 } });
    TableTextMeasurer concurrent;
    // The reference side: the same Pango function, handed in as a custom one. Any difference
    // between the two snapshots then comes from how the measurer runs and caches, not from the
    // counting.
    TableTextMeasurer oneAtATime([](std::string_view text, double width, double fontSize) {
        return TableTextMeasurer::pangoLineCount(text, width, fontSize);
    });
    const TableLayoutSnapshot fast = TableLayoutSnapshot::make(card, true, std::nullopt, concurrent);
    const TableLayoutSnapshot slow = TableLayoutSnapshot::make(card, true, std::nullopt, oneAtATime);
    EXPECT_EQ(fast, slow);
    EXPECT_EQ(concurrent.misses(), oneAtATime.misses());
    EXPECT_EQ(concurrent.hits(), oneAtATime.hits());
    // Guards the test's load. The first three columns hold 400 distinct texts each, because the
    // row number goes into every one, so the table cannot collapse into a few cached entries.
    EXPECT_GT(concurrent.misses(), 1000u);
    // Rows that wrap are there, so the comparison covers more than single lines.
    EXPECT_GT(*std::max_element(fast.rawRowHeights.begin(), fast.rawRowHeights.end()), fast.rawRowHeights.front());
}

TEST(TableCardSnapshot, PangoLineCounts)
{
    const std::string sentence = "one two three four five six seven eight nine ten eleven twelve";
    // A line of text at the table's sizes is one line, however tall the font's line box.
    for (const double size : { 10.0, 13.0, 15.0, 17.0, 24.0 })
        EXPECT_EQ(TableTextMeasurer::pangoLineCount("Hello", 260, size), 1) << size;
    // A lone space is what an empty cell is measured as, so it must count as one line and not as
    // zero.
    EXPECT_EQ(TableTextMeasurer::pangoLineCount(" ", 70, 15), 1);
    const int64_t wide = TableTextMeasurer::pangoLineCount(sentence, 260, 15);
    const int64_t narrow = TableTextMeasurer::pangoLineCount(sentence, 70, 15);
    EXPECT_GE(wide, 2);
    EXPECT_GT(narrow, wide);
    // One long word breaks between characters.
    EXPECT_GT(TableTextMeasurer::pangoLineCount(std::string(80, 'w'), 70, 15), 3);
    // These bytes are not valid UTF-8. Such cell text must still give one line, since a count of 0
    // would upset the row height.
    EXPECT_EQ(TableTextMeasurer::pangoLineCount("\xff\xfe", 70, 15), 1);
}

// Short cells are known to be one line without laying them out: the answer is still the
// layout's, one line from the text's laid-out width up and more just below it, whatever
// the letters' kerning and ligatures.
TEST(TableCardSnapshot, OneLineExactlyFromTheLaidOutWidth)
{
    const char* const texts[] = { "Ada", "10042", "2026-11-28", "in review", "WAVE AVATAR", "To Ty Yo Vo We", "fi fl ffi office",
        "AV//AV..AV", "Follow up next week", "a", "mmmmmmmmmmmm", "caf\u00e9 \u2014 na\u00efve", "tab\there" };
    for (const double size : { 10.0, 13.0, 15.0, 24.0 })
        for (const char* text : texts) {
            SCOPED_TRACE(std::string(text) + " at " + std::to_string(size));
            // The unwrapped width in the regular system font serves as the exact threshold; the
            // widths below are placed around it.
            const double natural = FontService::shared().textWidth(text, TextFont::system(size));
            // From a quarter point of slack to more than double the width, so the check covers
            // texts that barely fit as well as those that clearly do.
            for (const double width : { natural + 0.25, natural * 1.05 + 1, natural * 1.2 + 2, natural * 2 + 5 })
                EXPECT_EQ(TableTextMeasurer::pangoLineCount(text, width, size), 1) << width;
            // A single character cannot be broken, so "a" stays on one line however narrow the
            // width. For the longer texts a quarter point too little must already force a second
            // line.
            if (std::string_view(text).size() > 1)
                EXPECT_GE(TableTextMeasurer::pangoLineCount(text, natural - 0.25, size), 2);
        }
}

TEST(TableCardResize, CornerDrag)
{
    const CardData card = table({ .columns = { "A" }, .rows = { { "a" } }, .usesManualSize = true });
    const TableLayoutSnapshot natural = snapshot(table({ .columns = { "A" }, .rows = { { "a" } } }));
    // While the size is natural, the card's frame is ignored and the drag starts from the size on
    // screen. Starting from 999 by 999 would make the card jump at the first step.
    EXPECT_EQ(TableResize::cornerStartSize(natural, Size { 999, 999 }), natural.effectiveSize);
    const TableLayoutSnapshot manual = snapshot(card, true, Size { 500, 300 });
    EXPECT_EQ(TableResize::cornerStartSize(manual, Size { 500, 300 }), (Size { 500, 300 }));
    EXPECT_EQ(TableResize::cornerStartSize(manual, std::nullopt), manual.effectiveSize);

    EXPECT_EQ(TableResize::cornerDraggedSize(manual, { 500, 300 }, { 40, -20 }), (Size { 540, 280 }));
    // Each axis is clamped on its own: 500 - 400 = 100 becomes 240 and 300 - 400 = -100 becomes
    // 180. The next line shows that growth has no upper limit here.
    EXPECT_EQ(TableResize::cornerDraggedSize(manual, { 500, 300 }, { -400, -400 }), (Size { 240, 180 }));
    EXPECT_EQ(TableResize::cornerDraggedSize(manual, { 500, 300 }, { 5000, 0 }), (Size { 5500, 300 }));
}

TEST(TableCardResize, EdgeDrag)
{
    const Numbers start { 100, 200, 80 };
    struct Case {
        int64_t edge;
        // Distance dragged on screen. It is divided by the scale to get raw points, so 10 at a
        // scale of 0.5 widens the column by 20.
        double translation;
        double scale;
        // Empty when the edge matches no column. Otherwise the dragged column alone changes and
        // its neighbours keep their widths.
        std::optional<Numbers> widths;
    };
    // In the case with scale 0, a drag of 0.01 adds 10, so the divisor is held at 0.001 and a
    // division by zero cannot happen.
    const Case cases[] = {
        { 1, 30, 1, Numbers { 100, 230, 80 } },
        { 1, 10, 0.5, Numbers { 100, 220, 80 } },
        { 0, 0.01, 0, Numbers { 110, 200, 80 } },
        { 1, -10000, 1, Numbers { 100, 90, 80 } },
        { 1, 10000, 1, Numbers { 100, 1200, 80 } },
        { 1, 0, 1, start },
        // A raw width below 90 (a small table font) becomes 90 at the first step.
        { 2, 0, 1, Numbers { 100, 200, 90 } },
        { 3, 10, 1, std::nullopt },
        { -1, 10, 1, std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(TableResize::draggedColumnWidths(start, c.edge, c.translation, c.scale), c.widths) << c.edge << " " << c.translation;

    EXPECT_EQ(TableResize::draggedRowHeights({ 40, 40 }, 0, -100, 1), (Numbers { 28, 40 }));
    EXPECT_EQ(TableResize::draggedRowHeights({ 40, 40 }, 1, 5000, 1), (Numbers { 40, 800 }));
    // Rows follow the same rule with limits of 28 and 800: 30 / 2 = 15 on top of 40 gives 55.
    EXPECT_EQ(TableResize::draggedRowHeights({ 40, 40 }, 1, 30, 2), (Numbers { 40, 55 }));

    // The first drag on a table without stored widths stores every column's width.
    const TableLayoutSnapshot s = snapshot(table({ .columns = { "A", "B" }, .rows = { { std::string(20, 'x'), "" } } }));
    CardData card = table({ .columns = { "A", "B" }, .rows = { { std::string(20, 'x'), "" } } });
    // The drag starts from the snapshot's raw widths, not the card's empty list, so column A gets
    // stored at its present width too. Dereferencing is fine because edge 1 exists.
    card.setTableColumnWidths(*TableResize::draggedColumnWidths(s.rawColumnWidths, 1, 20, s.layoutScale.width));
    EXPECT_EQ(card.tableColumnWidths(), (Numbers { s.rawColumnWidths[0], s.rawColumnWidths[1] + 20 / s.layoutScale.width }));
}

TEST(TableCardResize, HighlightLines)
{
    const TableLayoutSnapshot s = snapshot(table({ .columns = { "A", "B", "C", "D" }, .rows = { { "" }, { "" } }, .heights = { 40, 50 } }));
    using Line = TableResize::HighlightLine;
    const double right1 = s.columnOffsets[1] + s.columnWidths[1];
    // The line is 2 wide and centred on the column's right edge, hence the offset of -1. An index
    // in the last position draws it at 0.4.
    EXPECT_EQ(TableResize::columnHighlight(s, std::nullopt, std::nullopt, 1), (Line { Rect(right1 - 1, 0, 2, s.tableHeight), 0.4 }));
    EXPECT_EQ(TableResize::columnHighlight(s, std::nullopt, 1, 2)->opacity, 0.85);
    // When several indexes are given, the first one wins over the second, and the second over the
    // third, as the check before this shows.
    EXPECT_EQ(TableResize::columnHighlight(s, 0, 1, 2)->frame.origin.x, s.columnOffsets[0] + s.columnWidths[0] - 1);
    EXPECT_EQ(TableResize::columnHighlight(s, std::nullopt, std::nullopt, std::nullopt), std::nullopt);
    // Four columns have indexes 0 to 3, so 4 gives no line instead of reading past the offsets.
    EXPECT_EQ(TableResize::columnHighlight(s, std::nullopt, 4, std::nullopt), std::nullopt);
    EXPECT_EQ(TableResize::rowHighlight(s, std::nullopt, 0, std::nullopt), (Line { Rect(0, 30 + 40 - 1, s.contentWidth, 2), 0.85 }));
    EXPECT_EQ(TableResize::rowHighlight(s, std::nullopt, std::nullopt, 1)->opacity, 0.4);
    EXPECT_EQ(TableResize::rowHighlight(s, std::nullopt, std::nullopt, 2), std::nullopt);
}

TEST(TableCardReorder, Slots)
{
    // Rows A to D, each 40 high below a 30-point header; columns behind a 24-point leading column.
    const TableLayoutSnapshot s = snapshot(table({ .columns = { "x", "y" }, .rows = { { "A" }, { "B" }, { "C" }, { "D" } }, .heights = { 40, 40, 40, 40 } }));
    struct Case {
        const char* name;
        int64_t row;
        double translation;
        // The slot is a gap between rows, from 0 above the first to 4 below the last. The target
        // is the row's index once it has been taken out, so a slot behind the dragged row is one
        // less as a target.
        int64_t slot;
        int64_t target;
    };
    const Case cases[] = {
        { "B past the middle of C", 1, 41, 3, 2 },
        { "B to just short of the middle of C", 1, 39, 2, 1 },
        { "B a little up", 1, -5, 1, 1 },
        { "C above the middle of A", 2, -81, 0, 0 },
        { "C exactly on the middle of A", 2, -80, 1, 1 },
        { "D below the table", 3, 500, 4, 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The probe is the dragged row's middle after the move. B spans 70 to 110, so a drag of 41
        // puts it at 131, past C's middle at 130, and the slot is 3. With 39 it stops at 129 and
        // the slot is 2.
        const auto probe = TableReorder::rowProbe(s, c.row, c.translation);
        ASSERT_TRUE(probe);
        // A middle reached exactly counts as passed: C moved by -80 lands on 50, A's middle, and
        // gets slot 1, while -81 gives slot 0.
        const int64_t slot = TableReorder::rowInsertionIndex(s, *probe);
        EXPECT_EQ(slot, c.slot);
        EXPECT_EQ(TableReorder::moveTarget(c.row, slot), c.target);
    }
    EXPECT_EQ(TableReorder::rowProbe(s, 4, 0), std::nullopt);
    EXPECT_EQ(TableReorder::rowProbe(s, -1, 0), std::nullopt);

    EXPECT_DOUBLE_EQ(TableReorder::rowBoundaryY(s, 0), 30);
    // The top of row 3 is 30 + 3 * 40 = 150. Indexes outside the table are clamped to its first
    // and last boundary.
    EXPECT_DOUBLE_EQ(TableReorder::rowBoundaryY(s, 3), 150);
    EXPECT_DOUBLE_EQ(TableReorder::rowBoundaryY(s, 9), s.tableHeight);
    EXPECT_DOUBLE_EQ(TableReorder::rowBoundaryY(s, -2), 30);
    EXPECT_DOUBLE_EQ(TableReorder::columnBoundaryX(s, 0), s.scaledRowHeaderColumnWidth);
    EXPECT_DOUBLE_EQ(TableReorder::columnBoundaryX(s, 2), s.contentWidth);
    EXPECT_EQ(TableReorder::columnInsertionIndex(s, s.columnOffsets[1] + s.columnWidths[1] * 0.5), 2);
    EXPECT_EQ(TableReorder::columnInsertionIndex(s, 0), 0);

    // The move through the card's own edit.
    CardData card = table({ .columns = { "x" }, .rows = { { "A" }, { "B" }, { "C" }, { "D" } } });
    // Slot 3 from row 1 becomes target 2. Passing the slot itself would put B behind D.
    card.tableMoveRow(1, TableReorder::moveTarget(1, 3));
    EXPECT_EQ(card.tableRows(), (Rows { { "A" }, { "C" }, { "B" }, { "D" } }));

    // One column: any drag ends at target 0.
    const TableLayoutSnapshot one = snapshot(table({ .columns = { "x" }, .rows = { { "" } } }));
    // The slot can be 0 or 1 here, and both become target 0, so dragging a single column leaves it
    // in place.
    for (const double dx : { -500.0, 0.0, 500.0 })
        EXPECT_EQ(TableReorder::moveTarget(0, TableReorder::columnInsertionIndex(one, *TableReorder::columnProbe(one, 0, dx))), 0);
}

} // namespace
} // namespace tolvin::desktop
