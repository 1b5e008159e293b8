// Every size a table card is drawn with, as one value computed from the card, whether it is
// editable and the frame its host imposes (if any). The live grid, the table painter and
// the card's height report all read it, so they agree to the point. A pure function: it
// keeps nothing and writes nothing back to the card.
//
// Natural size: columns as wide as their longest text (7 points a character, 90...280,
// scaled by the font), rows as tall as their tallest wrapped cell, the card as large as the
// grid. Manual size (the card stores the flag and the host gives a frame): laid out at 13
// points, then stretched or shrunk along each axis to fill the frame exactly; fonts and
// paddings follow the smaller factor.
#pragma once

#include "Model/Components/TableTextMeasurer.hpp"
#include "Model/Models/CardData.hpp"
#include "Platform/Geometry.hpp"

#include <optional>
#include <string>
#include <vector>

namespace tolvin::desktop {

struct TableCardMetrics {
    TableCardMetrics() = delete;

    static constexpr double rowHeaderWidth = 42;
    // The leading column when row numbers are hidden on an editable card (room for grips).
    static constexpr double rowHandleWidth = 24;
    static constexpr double columnHandleWidth = 18;
    // The strip along a column's right edge that resizes it.
    static constexpr double resizeHitThickness = 6;
    static constexpr double headerHeight = 30;
    static constexpr double cellPaddingH = 10;
    static constexpr double cellPaddingV = 8;
    static constexpr double cardPadding = 12;
    static constexpr double titleRowHeight = 28;
    static constexpr double titleTableSpacing = 10;
    static constexpr double minColumnWidth = 90;
    static constexpr double minRowHeight = 28;
    static constexpr double maxManualColumnWidth = 1200;
    static constexpr double maxManualRowHeight = 800;
    // The width a cell wraps at when its column has no width.
    static constexpr double fallbackColumnWidth = 280;
    // The font size manual size lays out at.
    static constexpr double manualLayoutFontSize = 13;
};

struct TableLayoutSnapshot {
    using Rows = std::vector<std::vector<std::string>>;

    std::vector<std::string> columns;
    Rows rows;
    bool showsRowHeaders = false;
    double rowHeaderColumnWidth = 0;
    std::vector<double> rawColumnWidths;
    std::vector<double> rawRowHeights;
    // Width and height factors from raw to displayed sizes.
    Size layoutScale { 1, 1 };
    double fontScale = 1;
    double baseFontSize = 15;
    double layoutFontSize = 15;
    double cellFontSize = 15;
    double headerFontSize = 13.5;
    double rowHeaderFontSize = 12.75;
    double scaledCellPaddingH = 0;
    double scaledCellPaddingV = 0;
    double scaledColumnHandleWidth = 0;
    double scaledRowHeaderColumnWidth = 0;
    double scaledHeaderHeight = 0;
    std::vector<double> columnWidths;
    std::vector<double> rowHeights;
    // From the grid's top left corner (the header row's leading cell): each row's top and
    // each column's left edge.
    std::vector<double> rowOffsets;
    std::vector<double> columnOffsets;
    double contentWidth = 0;
    double tableHeight = 0;
    double naturalWidth = 0;
    double naturalHeight = 0;
    // The card's height less the grid: paddings, title row and its spacing.
    double nonTableHeight = 0;
    double minCardWidth = 0;
    double minCardHeight = 0;
    bool usesManualSize = false;
    Size effectiveSize;
    Size tableViewportSize;
    // Only in manual size, when rounding leaves the grid over half a point larger than its
    // viewport.
    bool needsScroll = false;

    bool operator==(const TableLayoutSnapshot&) const = default;

    // The snapshot of `card` (a card of another kind lays out as an empty one-cell table).
    // Raw column widths are computed once and each distinct cell text is measured once
    // (and not at all when `measurer` has it already).
    static TableLayoutSnapshot make(const CardData& card, bool isEditable, std::optional<Size> frameSize, TableTextMeasurer& measurer);

    // The pieces of the snapshot other code needs on their own.
    // The card's column titles; a single "A" when it has none.
    static std::vector<std::string> effectiveColumns(const CardData& card);
    // The card's rows squared to the effective columns; one empty row when it has none.
    static Rows effectiveRows(const CardData& card);
    // 42 with row numbers; 24 without them on an editable card; 0 otherwise.
    static double leadingColumnWidth(const CardData& card, bool isEditable);
    static bool usesManualSizeFor(const CardData& card, std::optional<Size> frameSize);
    static double layoutFontSizeFor(const CardData& card, std::optional<Size> frameSize);
    // Stored widths within 90...1200 (both scaled by the layout font; the lower bound wins),
    // natural widths where none are stored, each wide enough for its column title beside
    // the grip and the resize strip (up to 280, scaled).
    static std::vector<double> rawColumnWidthsFor(const CardData& card, const std::vector<std::string>& columns, const Rows& rows,
        double layoutFontSize);
    // The natural height of one row at `fontSize`, its cells wrapped at their columns'
    // widths less the padding.
    static double cellRowHeight(const std::vector<std::string>& row, const std::vector<double>& rawColumnWidths, double fontSize,
        TableTextMeasurer& measurer);
    // The width a cell of a column `rawColumnWidth` wide (absent: a column past the list)
    // wraps at.
    static double measuringWidth(std::optional<double> rawColumnWidth);
};

} // namespace tolvin::desktop
