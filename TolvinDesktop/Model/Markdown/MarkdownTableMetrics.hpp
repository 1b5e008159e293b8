// The fonts, row heights and cell insets of a markdown table, from the text's base font
// and the editor's scale, and the tables' intrinsic column widths. Heights come from the
// font service's metrics, so the space the styler reserves for a table is the space the
// table's drawing takes.
#pragma once

#include "Model/Kit/TextFont.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace tolvin::desktop {

struct MarkdownTableTypography {
    TextFont bodyFont;
    TextFont headerFont;
    double bodyRowHeight = 0;
    double headerRowHeight = 0;
    // The row of editing controls of an editable table; 0 when not editable.
    double controlsRowHeight = 0;
    // The thickness of the rules between rows.
    double separatorRowHeight = 0;
    double cellHorizontalPadding = 0;
    // Included in the row heights, above and below the text.
    double cellVerticalPadding = 0;
    double controlButtonHeight = 0;

    // Fonts equal in face and within 0.001 in size, and every number within 0.001.
    bool operator==(const MarkdownTableTypography& other) const;
};

struct MarkdownTableMetrics {
    MarkdownTableMetrics() = delete;

    static MarkdownTableTypography typography(const TextFont& baseFont, double editorScale, bool isEditable);
    // One width per column: the text-length estimate (`TableLayout::columnWidths`) scaled
    // to the body font and padded, at least 90 points scaled.
    static std::vector<double> intrinsicColumnWidths(
        const std::vector<std::string>& columns, const std::vector<std::vector<std::string>>& rows, const MarkdownTableTypography& typography);
    // The height of a table block with `rowCount` body rows: the controls row and its rule
    // when editable, the header row, the body rows, and a rule per body row (at least one).
    static double estimatedHeight(int64_t rowCount, const MarkdownTableTypography& typography, bool isEditable);
};

} // namespace tolvin::desktop
