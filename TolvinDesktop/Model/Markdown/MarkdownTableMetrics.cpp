/*
 * Turns a base font and the editor's scale into the sizes a markdown table is laid out with, and
 * from those sizes works out column widths and the height of the whole block. typography has to
 * come first, because intrinsicColumnWidths and estimatedHeight read the values it returns.
 * Nothing is kept between calls, and line heights are measured through the shared font service.
 */
#include "Model/Markdown/MarkdownTableMetrics.hpp"

#include "Model/Kit/FontService.hpp"
#include "Model/Utilities/TableLayout.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

namespace {

constexpr double tolerance = 0.001;

bool nearlyEqual(double a, double b)
{
    // A NaN on either side makes this false, so a typography holding NaN does not even equal
    // itself.
    return std::abs(a - b) < tolerance;
}

bool sameFont(const TextFont& a, const TextFont& b)
{
    return a.family == b.family && a.weight == b.weight && a.italic == b.italic && nearlyEqual(a.size, b.size);
}

double rowHeight(const TextFont& font, double verticalInset)
{
    // The line height is rounded up so that a fraction of a point is not cut off, and no row is
    // lower than 28. A line height of 15.2 with insets of 4 gives 8 + 16 = 24, which is raised to
    // 28.
    return std::max(2 * verticalInset + std::ceil(FontService::shared().metrics(font).lineHeight()), 28.0);
}

} // namespace

bool MarkdownTableTypography::operator==(const MarkdownTableTypography& other) const
{
    return sameFont(bodyFont, other.bodyFont) && sameFont(headerFont, other.headerFont) && nearlyEqual(bodyRowHeight, other.bodyRowHeight)
        && nearlyEqual(headerRowHeight, other.headerRowHeight) && nearlyEqual(controlsRowHeight, other.controlsRowHeight)
        && nearlyEqual(separatorRowHeight, other.separatorRowHeight) && nearlyEqual(cellHorizontalPadding, other.cellHorizontalPadding)
        && nearlyEqual(cellVerticalPadding, other.cellVerticalPadding) && nearlyEqual(controlButtonHeight, other.controlButtonHeight);
}

MarkdownTableTypography MarkdownTableMetrics::typography(const TextFont& baseFont, double editorScale, bool isEditable)
{
    // std::clamp lets NaN through, so a scale that is not finite becomes 1 before the limits
    // apply.
    const double scale = std::isfinite(editorScale) ? std::clamp(editorScale, 0.3, 12.0) : 1.0;
    const double size = std::clamp(scale * baseFont.size, 6.0, 240.0);
    MarkdownTableTypography typography;
    typography.bodyFont = baseFont.withSize(size);
    typography.headerFont = typography.bodyFont;
    // Taking the larger weight keeps a base font that is already heavier than bold as it is.
    typography.headerFont.weight = std::max(typography.headerFont.weight, TextFont::bold);
    const double verticalInset = std::max(std::round(0.28 * size), 4.0);
    const double buttonHeight = std::max(std::round(1.18 * size), 22.0);
    typography.bodyRowHeight = rowHeight(typography.bodyFont, verticalInset);
    typography.headerRowHeight = rowHeight(typography.headerFont, verticalInset);
    // At size 16 the button height is 18.88 rounded to 19, then raised to 22, so this row is at
    // least 32 high.
    typography.controlsRowHeight = isEditable ? std::max(buttonHeight + 10, 0.9 * typography.headerRowHeight) : 0;
    typography.separatorRowHeight = 1;
    typography.cellHorizontalPadding = std::max(std::round(0.52 * size), 8.0);
    typography.cellVerticalPadding = verticalInset;
    typography.controlButtonHeight = buttonHeight;
    return typography;
}

std::vector<double> MarkdownTableMetrics::intrinsicColumnWidths(
    const std::vector<std::string>& columns, const std::vector<std::vector<std::string>>& rows, const MarkdownTableTypography& typography)
{
    const auto rowsSquared = TableLayout::normalizeRows(rows, static_cast<int64_t>(columns.size()));
    std::vector<double> widths = TableLayout::columnWidths(columns, rowsSquared);
    // The estimate and the 90 point minimum grow together with the font: size 26 gives a factor of
    // 2 and a minimum of 180. Below size 7.15 the factor stays at 0.55, a minimum of 49.5.
    const double factor = std::max(typography.bodyFont.size / 13, 0.55);
    for (double& width : widths)
        width = std::max(std::ceil(2 * typography.cellHorizontalPadding + factor * width), 90 * factor);
    return widths;
}

double MarkdownTableMetrics::estimatedHeight(int64_t rowCount, const MarkdownTableTypography& typography, bool isEditable)
{
    const double controls = isEditable ? typography.controlsRowHeight + typography.separatorRowHeight : 0;
    const auto bodyRows = static_cast<double>(std::max<int64_t>(rowCount, 0));
    // A table without body rows still has the rule under its header. Three rows give three rules.
    const auto rules = static_cast<double>(std::max<int64_t>(rowCount, 1));
    return controls + typography.headerRowHeight + bodyRows * typography.bodyRowHeight + rules * typography.separatorRowHeight;
}

} // namespace tolvin::desktop
