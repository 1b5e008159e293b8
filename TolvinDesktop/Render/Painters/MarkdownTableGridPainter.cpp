/*
 * Paints a markdown table as a rounded grid with a header, body rows and one-unit rules between
 * columns. The paint method takes its column widths from columnWidths and its row heights from the
 * typography, then fills surfaces, cells and rules from top to bottom and strokes the border last.
 * Both methods replace an empty column list with a single column named "Column", and that
 * substitution must stay the same in both, or widths and cells would no longer match.
 */
#include "Render/Painters/MarkdownTableGridPainter.hpp"

#include "Model/Kit/GObjectPtr.hpp"
#include "Model/Kit/PangoFonts.hpp"
#include "Model/Utilities/TableLayout.hpp"
#include "Render/Controls/ContinuousCorners.hpp"

#include <pango/pangocairo.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <string>

namespace tolvin::desktop {

namespace {

constexpr double cornerRadius = 6;

void fill(cairo_t* cr, const Rgba& color, double x, double y, double width, double height)
{
    setSourceColor(cr, color);
    cairo_rectangle(cr, x, y, width, height);
    cairo_fill(cr);
}

// One line of a cell, cut at its tail, centred vertically in the row.
void drawCell(cairo_t* cr, const std::string& text, const TextFont& font, const Rgba& color, double x, double y, double width,
    double height, double padding)
{
    const GObjectPtr<PangoLayout> layout(pango_cairo_create_layout(cr));
    configurePangoContext(pango_layout_get_context(layout.get()));
    // A layout caches what it derives from its context, so it must be told after the context has
    // been altered.
    pango_layout_context_changed(layout.get());
    const PangoFontDescriptionPtr description = makePangoFontDescription(font);
    pango_layout_set_font_description(layout.get(), description.get());
    // Pango measures in 1/1024 units: a width of 100 with padding 8 gives 84 * 1024 = 86016. The
    // minimum of 1 matters because a negative width would mean no limit, and the text would not be
    // cut.
    pango_layout_set_width(layout.get(), int(std::max(width - 2 * padding, 1.0) * PANGO_SCALE));
    pango_layout_set_ellipsize(layout.get(), PANGO_ELLIPSIZE_END);
    // Line breaks in the text do not start a new line, which keeps the cell to one row.
    pango_layout_set_single_paragraph_mode(layout.get(), true);
    pango_layout_set_text(layout.get(), text.c_str(), int(text.size()));
    PangoRectangle logical;
    pango_layout_get_extents(layout.get(), nullptr, &logical);
    setSourceColor(cr, color);
    // The current point is the top left of the text: a logical height of 18 in a row of 30 leaves
    // 6 above it.
    cairo_move_to(cr, x + padding, y + (height - double(logical.height) / PANGO_SCALE) / 2);
    pango_cairo_show_layout(cr, layout.get());
}

} // namespace

std::vector<double> MarkdownTableGridPainter::columnWidths(const MarkdownTableOverlayModel& table, double width)
{
    const std::vector<std::string> columns = table.columns.empty() ? std::vector<std::string> { "Column" } : table.columns;
    // Under this policy the widths follow the contents and ignore the given width.
    if (table.displayPolicy == MarkdownTableDisplayPolicy::intrinsicScrollableHorizontal)
        return MarkdownTableMetrics::intrinsicColumnWidths(columns, TableLayout::normalizeRows(table.rows, int64_t(columns.size())), table.typography);
    // Three columns have two rules between them, so a width of 302 leaves 300, or 100 each. A
    // width smaller than the rules gives zero, not a negative value.
    const double rules = double(columns.size() - 1);
    return std::vector<double>(columns.size(), std::max(width - rules, 0.0) / double(columns.size()));
}

void MarkdownTableGridPainter::paint(cairo_t* cr, const MarkdownTableOverlayModel& table, Rect frame, bool drawsText)
{
    const MarkdownTableTypography& type = table.typography;
    const MarkdownTableTheme& theme = table.theme;
    const std::vector<std::string> columns = table.columns.empty() ? std::vector<std::string> { "Column" } : table.columns;
    const auto rows = TableLayout::normalizeRows(table.rows, int64_t(columns.size()));
    const std::vector<double> widths = columnWidths(table, frame.width());
    // The sum starts at the number of rules, each one unit wide. Columns wider than the frame are
    // cut by the clip and not shrunk.
    const double gridWidth = std::min(frame.width(), std::accumulate(widths.begin(), widths.end(), double(widths.size() - 1)));
    const double gridHeight = std::min(frame.height(), MarkdownTableMetrics::estimatedHeight(int64_t(rows.size()), type, false));
    // Written as a negated test so that a size that is not a number also returns here.
    if (!(gridWidth > 0 && gridHeight > 0))
        return;

    cairo_save(cr);
    cairo_translate(cr, frame.minX(), frame.minY());
    appendContinuousRoundedRect(cr, Rect { 0, 0, gridWidth, gridHeight }, cornerRadius);
    cairo_clip(cr);
    fill(cr, theme.surface, 0, 0, gridWidth, gridHeight);

    // Cells left to right, a rule after every column but the last.
    const auto drawRow = [&](const std::vector<std::string>& cells, double y, double height, bool header) {
        double x = 0;
        for (size_t column = 0; column < widths.size(); ++column) {
            // A row with too few cells is filled up with empty text; the reference keeps the
            // temporary string alive for this pass.
            const std::string& text = column < cells.size() ? cells[column] : std::string();
            // Without text, the surfaces and rules are still drawn.
            if (drawsText)
                drawCell(cr, text, header ? type.headerFont : type.bodyFont, header ? theme.headerText : theme.text, x, y, widths[column],
                height, type.cellHorizontalPadding);
            x += widths[column];
            if (column + 1 < widths.size()) {
                fill(cr, theme.divider, x, y, 1, height);
                x += 1;
            }
        }
    };
    fill(cr, theme.headerSurface, 0, 0, gridWidth, type.headerRowHeight);
    drawRow(columns, 0, type.headerRowHeight, true);
    double y = type.headerRowHeight;
    fill(cr, theme.divider, 0, y, gridWidth, type.separatorRowHeight);
    y += type.separatorRowHeight;
    for (size_t row = 0; row < rows.size(); ++row) {
        drawRow(rows[row], y, type.bodyRowHeight, false);
        y += type.bodyRowHeight;
        // No rule follows the last row, where the border closes the grid.
        if (row + 1 < rows.size()) {
            fill(cr, theme.divider, 0, y, gridWidth, type.separatorRowHeight);
            y += type.separatorRowHeight;
        }
    }
    cairo_reset_clip(cr);
    // Stroked after all fills so that no cell surface covers it.
    strokeContinuousRoundedRectInside(cr, Rect { 0, 0, gridWidth, gridHeight }, cornerRadius, 1, theme.border);
    cairo_restore(cr);
}

} // namespace tolvin::desktop
