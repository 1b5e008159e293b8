/*
 * Computes a table card's geometry in one pass, from raw sizes to displayed ones. `make` first
 * settles the effective cells and the layout font, then the raw column widths, then the row
 * heights, which depend on those widths through text wrapping. Raw totals give the card's size and
 * viewport, the viewport gives the scales, and the scales give the displayed fonts, sizes and
 * offsets, so these stages must keep their order. The helpers for column widths and row heights
 * work in raw units, before any scale.
 */
#include "Model/Components/TableLayoutSnapshot.hpp"

#include "Model/Kit/FontService.hpp"
#include "Model/Kit/TextFont.hpp"
#include "Model/Utilities/TableLayout.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace tolvin::desktop {

namespace {

using M = TableCardMetrics;

double sum(const std::vector<double>& values)
{
    return std::accumulate(values.begin(), values.end(), 0.0);
}

// Each entry is the start of its item: sizes 30 and 40 from 10 give 10 and 40. The final end, 80,
// is not included.
std::vector<double> runningOffsets(const std::vector<double>& sizes, double start)
{
    std::vector<double> offsets;
    offsets.reserve(sizes.size());
    double position = start;
    for (const double size : sizes) {
        offsets.push_back(position);
        position += size;
    }
    return offsets;
}

// Font size 13 gives 16.9; at 10 the product 13 is raised to 14.
double lineHeight(double fontSize)
{
    return std::max(fontSize * 1.3, 14.0);
}

// Calls `piece(column, text, width)` for each line of each cell of `row` (an empty cell
// is one space), with the width its column wraps at.
template <typename Piece>
void forEachPiece(const std::vector<std::string>& row, const std::vector<double>& rawColumnWidths, Piece&& piece)
{
    for (size_t column = 0; column < row.size(); ++column) {
        const std::string_view text = row[column].empty() ? std::string_view(" ") : std::string_view(row[column]);
        const double width = TableLayoutSnapshot::measuringWidth(column < rawColumnWidths.size() ? std::optional(rawColumnWidths[column]) : std::nullopt);
        size_t start = 0;
        while (true) {
            // Without a further newline `find` returns npos, which is cut to the text's end and
            // stops the loop after this piece. Text ending in a newline still yields a last, empty
            // piece, so it counts as one line more.
            const size_t end = std::min(text.find('\n', start), text.size());
            piece(column, text.substr(start, end - start), width);
            if (end == text.size())
                break;
            start = end + 1;
        }
    }
}

} // namespace

std::vector<std::string> TableLayoutSnapshot::effectiveColumns(const CardData& card)
{
    std::vector<std::string> columns = card.tableColumns();
    if (columns.empty())
        columns.push_back(TableLayout::excelColumnLabel(0));
    return columns;
}

TableLayoutSnapshot::Rows TableLayoutSnapshot::effectiveRows(const CardData& card)
{
    const size_t columnCount = std::max<size_t>(card.tableColumns().size(), 1);
    Rows rows = card.tableRows();
    if (rows.empty())
        rows.emplace_back(columnCount);
    // Short rows are padded with empty cells and long ones are cut, so a column index within the
    // count is valid in each row.
    for (auto& row : rows)
        row.resize(columnCount);
    return rows;
}

double TableLayoutSnapshot::leadingColumnWidth(const CardData& card, bool isEditable)
{
    if (card.tableShowsRowHeaders())
        return M::rowHeaderWidth;
    return isEditable ? M::rowHandleWidth : 0;
}

bool TableLayoutSnapshot::usesManualSizeFor(const CardData& card, std::optional<Size> frameSize)
{
    // The flag alone isn't enough: without a frame the card keeps its natural size, and `make`
    // relies on this when it dereferences `frameSize`.
    return card.tableUsesManualSize() && frameSize.has_value();
}

double TableLayoutSnapshot::layoutFontSizeFor(const CardData& card, std::optional<Size> frameSize)
{
    return usesManualSizeFor(card, frameSize) ? M::manualLayoutFontSize : std::max(card.tableFontSize(), 10.0);
}

std::vector<double> TableLayoutSnapshot::rawColumnWidthsFor(const CardData& card, const std::vector<std::string>& columns,
    const Rows& rows, double layoutFontSize)
{
    const double k = layoutFontSize / M::manualLayoutFontSize;
    std::vector<double> widths = TableLayout::columnWidths(columns, rows);
    // A count of characters leaves a title ("Column 1") in the header's semibold font cut
    // off beside the grip; the column takes the title's width where that is wider.
    const TextFont headerFont = TextFont::system(0.9 * layoutFontSize, TextFont::semibold);
    // Room needed next to the title: 18 + 20 + 6 = 44 points, so a title 100 wide asks for 144.
    // This part is not scaled by `k`.
    const double beside = M::columnHandleWidth + 2 * M::cellPaddingH + M::resizeHitThickness;
    for (size_t index = 0; index < widths.size(); ++index) {
        widths[index] *= k;
        if (index < columns.size() && !columns[index].empty()) {
            const double title = std::ceil(FontService::shared().textWidth(columns[index], headerFont) + beside);
            widths[index] = std::max(widths[index], std::min(title, M::fallbackColumnWidth * k));
        }
    }
    const std::vector<double> stored = card.tableColumnWidths();
    // A stored width replaces the computed one, title room included. Only the lower bound scales:
    // with a layout font of 26, `k` is 2 and a stored 50 becomes 180, while 2000 becomes 1200.
    // Columns past the stored list keep their computed width.
    for (size_t index = 0; index < widths.size() && index < stored.size(); ++index)
        widths[index] = std::max(std::min(stored[index], M::maxManualColumnWidth), M::minColumnWidth * k);
    return widths;
}

double TableLayoutSnapshot::measuringWidth(std::optional<double> rawColumnWidth)
{
    const double column = !rawColumnWidth ? M::fallbackColumnWidth : std::max(*rawColumnWidth, M::minColumnWidth);
    return std::max(column - 2 * M::cellPaddingH, 1.0);
}

double TableLayoutSnapshot::cellRowHeight(const std::vector<std::string>& row, const std::vector<double>& rawColumnWidths,
    double fontSize, TableTextMeasurer& measurer)
{
    const double line = lineHeight(fontSize);
    std::vector<int64_t> cellLines(row.size(), 0);
    forEachPiece(row, rawColumnWidths, [&](size_t column, std::string_view piece, double width) {
        // An empty piece is a blank line and adds one line without asking the measurer.
        cellLines[column] += piece.empty() ? 1 : measurer.lineCount(piece, width, fontSize);
    });
    int64_t rowLines = 1;
    for (const int64_t lines : cellLines)
        rowLines = std::max(rowLines, lines);
    // The tallest cell sets the height: at font size 13, three lines need 3 * 16.9 + 16 = 66.7
    // points.
    return std::max(line * double(rowLines) + 2 * M::cellPaddingV, M::minRowHeight);
}

TableLayoutSnapshot TableLayoutSnapshot::make(const CardData& card, bool isEditable, std::optional<Size> frameSize, TableTextMeasurer& measurer)
{
    TableLayoutSnapshot s;
    // The table.
    s.columns = effectiveColumns(card);
    s.rows = effectiveRows(card);
    s.showsRowHeaders = card.tableShowsRowHeaders();
    s.rowHeaderColumnWidth = leadingColumnWidth(card, isEditable);
    s.usesManualSize = usesManualSizeFor(card, frameSize);
    const double leading = s.rowHeaderColumnWidth;

    // Fonts, then the raw sizes: widths once for the whole table, each row's height from them.
    s.baseFontSize = std::max(card.tableFontSize(), 10.0);
    s.layoutFontSize = s.usesManualSize ? M::manualLayoutFontSize : s.baseFontSize;
    s.rawColumnWidths = rawColumnWidthsFor(card, s.columns, s.rows, s.layoutFontSize);
    const std::vector<double> storedHeights = card.tableRowHeights();
    // Every text the rows without a stored height need, measured ahead as one batch.
    std::vector<TableTextMeasurer::Request> requests;
    // Starts at the first row without a stored height. Widths and font size are the ones
    // `cellRowHeight` uses below, so its lookups match the batch; empty pieces are left out
    // because it counts them itself.
    for (size_t index = storedHeights.size(); index < s.rows.size(); ++index)
        forEachPiece(s.rows[index], s.rawColumnWidths, [&](size_t, std::string_view piece, double width) {
            if (!piece.empty())
                requests.push_back({ piece, width, s.layoutFontSize });
        });
    measurer.prefetch(requests);
    s.rawRowHeights.reserve(s.rows.size());
    for (size_t index = 0; index < s.rows.size(); ++index) {
        if (index < storedHeights.size())
            s.rawRowHeights.push_back(std::max(std::min(storedHeights[index], M::maxManualRowHeight), M::minRowHeight));
        else
            s.rawRowHeights.push_back(cellRowHeight(s.rows[index], s.rawColumnWidths, s.layoutFontSize, measurer));
    }

    // The card.
    s.nonTableHeight = 2 * M::cardPadding + M::titleRowHeight + M::titleTableSpacing;
    const double naturalTableWidth = leading + sum(s.rawColumnWidths);
    const double naturalTableHeight = M::headerHeight + sum(s.rawRowHeights);
    // With the metrics as they stand the fixed floors win: at most 42 + 120 + 24 = 186 against
    // 240, and 62 + 30 + 16 + 40 = 148 against 180.
    s.minCardWidth = std::max(leading + 120 + 2 * M::cardPadding, 240.0);
    s.minCardHeight = std::max(s.nonTableHeight + M::headerHeight + 2 * M::cellPaddingV + 40, 180.0);
    s.naturalWidth = std::max(2 * M::cardPadding + naturalTableWidth, 360.0);
    s.naturalHeight = s.nonTableHeight + naturalTableHeight;
    s.effectiveSize = s.usesManualSize ? Size { std::max(frameSize->width, s.minCardWidth), std::max(frameSize->height, s.minCardHeight) }
                                       : Size { s.naturalWidth, s.naturalHeight };
    s.tableViewportSize = { std::max(s.effectiveSize.width - 2 * M::cardPadding, 1.0), std::max(s.effectiveSize.height - s.nonTableHeight, 1.0) };

    // Scales: natural size only ever widens the grid to the card; manual size fits it exactly.
    const Size viewport = s.tableViewportSize;
    if (s.usesManualSize) {
        s.layoutScale = { naturalTableWidth > 0 ? viewport.width / naturalTableWidth : 1, naturalTableHeight > 0 ? viewport.height / naturalTableHeight : 1 };
        // Text has one size for both axes, so the tighter axis sets it: factors of 2 and 1.5 give
        // 1.5.
        s.fontScale = std::min(s.layoutScale.width, s.layoutScale.height);
    } else {
        // One 90-point column with no leading column needs 114 points, but the card is 360 wide
        // and its viewport 336, so the column is widened by 336 / 90, about 3.73. Heights stay
        // unscaled in this branch.
        s.layoutScale = { naturalTableWidth > 0 ? std::max(viewport.width / naturalTableWidth, 1.0) : 1, 1 };
        s.fontScale = 1;
    }

    // Displayed sizes. Fonts scale from the table's own size, also in manual size.
    const double f = s.fontScale;
    const double sx = s.layoutScale.width;
    const double sy = s.layoutScale.height;
    // These floors stop text and paddings from shrinking further in a small frame, but columns and
    // rows have none: size 15 at a factor of 0.5 gives 7.5 and is shown at 8, while the cells
    // shrink by the full factor.
    s.cellFontSize = std::max(s.baseFontSize * f, 8.0);
    s.headerFontSize = std::max(0.9 * s.baseFontSize * f, 8.0);
    s.rowHeaderFontSize = std::max(0.85 * s.baseFontSize * f, 8.0);
    s.scaledCellPaddingH = std::max(M::cellPaddingH * f, 4.0);
    s.scaledCellPaddingV = std::max(M::cellPaddingV * f, 3.0);
    s.scaledColumnHandleWidth = std::max(M::columnHandleWidth * f, 12.0);
    s.scaledRowHeaderColumnWidth = leading * sx;
    s.scaledHeaderHeight = M::headerHeight * sy;
    s.columnWidths.reserve(s.rawColumnWidths.size());
    for (const double width : s.rawColumnWidths)
        s.columnWidths.push_back(width * sx);
    s.rowHeights.reserve(s.rawRowHeights.size());
    for (const double height : s.rawRowHeights)
        s.rowHeights.push_back(height * sy);
    // Rows start below the scaled header and columns after the scaled leading column, so the first
    // offsets are those sizes.
    s.rowOffsets = runningOffsets(s.rowHeights, s.scaledHeaderHeight);
    s.columnOffsets = runningOffsets(s.columnWidths, s.scaledRowHeaderColumnWidth);
    s.contentWidth = s.scaledRowHeaderColumnWidth + sum(s.columnWidths);
    s.tableHeight = s.scaledHeaderHeight + sum(s.rowHeights);
    s.needsScroll = s.usesManualSize && (viewport.width + 0.5 < s.contentWidth || viewport.height + 0.5 < s.tableHeight);
    return s;
}

} // namespace tolvin::desktop
