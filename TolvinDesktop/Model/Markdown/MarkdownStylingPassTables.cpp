/*
 * Turns a table into an overlay model and hides its source lines, which stay in the text to
 * reserve room for the overlay. The cell contents are read from the source text, or from the
 * syntax tree if that fails. Each source line then gets a fixed height, chosen so that together
 * they reach at least about the overlay's estimated height.
 */
#include "Model/Markdown/MarkdownEditorStyler.hpp"
#include "Model/Markdown/MarkdownMarkerScanning.hpp"
#include "Model/Markdown/MarkdownStylingPass.hpp"
#include "Model/Models/SystemColors.hpp"
#include "Model/Utilities/MarkdownTableParser.hpp"
#include "Model/Utilities/TableLayout.hpp"
#include "Platform/Substrings.hpp"
#include "Platform/Unicode.hpp"

namespace tolvin::desktop {

namespace {

// The attributes of a table's source line: invisible, at the given fixed height.
TextAttributes tableLineAttributes(double height)
{
    // Equal minimum and maximum heights fix the line, which the 1 point font would otherwise let
    // collapse.
    return TextAttributes {
        .font = TextFont::system(1),
        .foregroundColor = clearColor,
        .kern = -0.9,
        .paragraphStyle = TextParagraphStyle { .lineSpacing = 0, .minimumLineHeight = height, .maximumLineHeight = height },
        .markdownHiddenSource = true,
    };
}

std::string oneLine(std::string_view text)
{
    // Pairs of "\r\n" are replaced first so that each becomes one space; "a\r\nb" gives "a b".
    std::string result = substrings::replacingAll(text, "\r\n", "\n");
    result = substrings::replacingAll(result, "\r", "\n");
    return unicode::trimmingWhitespace(substrings::replacingAll(result, "\n", " "));
}

} // namespace

void MarkdownStylingPass::applyTableStyle(
    MarkdownNode table, TextRange range, int64_t blockIndex, const TableContext& context, std::vector<MarkdownTableOverlayModel>& overlays)
{
    const std::vector<TextRange> lines = MarkdownMarkerScanning::tableLineRanges(range, m_source);
    if (lines.empty())
        return;

    std::optional<TableData> data;
    if (auto parsed = MarkdownTableParser::extractStandaloneTable(utf8Text(range)); parsed && !parsed->columns.empty()) {
        // Taken before the columns are moved away on the next line.
        const auto columnCount = static_cast<int64_t>(parsed->columns.size());
        data = TableData { std::move(parsed->columns), TableLayout::normalizeRows(parsed->rows, columnCount) };
    } else {
        data = parseTableOverlayData(table);
    }
    // Without data no overlay is added, so the source lines must keep their visible style.
    if (!data)
        return;

    const MarkdownTableTypography& typography = context.typography;
    // Read here because the rows are moved into the overlay below, while the height estimate still
    // needs their count.
    const auto rowCount = static_cast<int64_t>(data->rows.size());
    overlays.push_back(MarkdownTableOverlayModel {
        MarkdownTableOverlaySignature {
            .range = range,
            .columns = std::move(data->columns),
            .rows = std::move(data->rows),
            .theme = context.theme,
            .displayPolicy = context.displayPolicy,
            .typography = typography,
        },
        blockIndex,
    });

    std::vector<double> heights;
    bool hasHeader = false;
    for (const TextRange& line : lines) {
        const std::string text = unicode::trimmingWhitespace(utf8Text(line));
        // Blank and separator lines get the separator height. The first other line counts as the
        // header and the rest as body rows.
        if (text.empty() || MarkdownEditorStyler::isTableSeparatorLine(text)) {
            heights.push_back(typography.separatorRowHeight);
        } else {
            heights.push_back(hasHeader ? typography.bodyRowHeight : typography.headerRowHeight);
            hasHeader = true;
        }
    }
    double total = 0;
    for (const double height : heights)
        total += height;
    // The first line takes whatever the overlay needs beyond the rows (its chrome).
    const double estimated = MarkdownTableMetrics::estimatedHeight(rowCount, typography, context.isOverlayEditable);
    // If the lines add up to 90 and the estimate is 102, the first line grows by 12. Differences
    // up to 0.5 are ignored, and a smaller estimate never shrinks a line.
    if (estimated - total > 0.5)
        heights.front() += estimated - total;

    for (size_t index = 0; index < lines.size(); ++index)
        m_storage.addAttributes(lines[index], tableLineAttributes(heights[index]));
}

// Reads the table from its syntax nodes, ignoring children that are not rows or cells. Returns
// nothing when no header row supplies a column.
std::optional<MarkdownStylingPass::TableData> MarkdownStylingPass::parseTableOverlayData(MarkdownNode table) const
{
    TableData data;
    bool hasHeader = false;
    for (const MarkdownNode row : table.children()) {
        if (row.kind() != MarkdownNodeKind::tableRow)
            continue;
        std::vector<std::string> cells;
        for (const MarkdownNode cell : row.children()) {
            if (cell.kind() == MarkdownNodeKind::tableCell)
                cells.push_back(tableCellSourceText(cell));
        }
        // Only the first header row is used; a further one is dropped rather than added to the
        // body.
        if (row.isTableHeaderRow() && !hasHeader) {
            data.columns = std::move(cells);
            hasHeader = true;
        } else if (!row.isTableHeaderRow()) {
            data.rows.push_back(std::move(cells));
        }
    }
    if (data.columns.empty())
        return std::nullopt;
    data.rows = TableLayout::normalizeRows(data.rows, static_cast<int64_t>(data.columns.size()));
    return data;
}

// Prefers the source so that markup in the cell, such as "**a**", is kept for the overlay. The
// node's plain text serves when the cell has no range or its source is blank.
std::string MarkdownStylingPass::tableCellSourceText(MarkdownNode cell) const
{
    if (const auto range = m_mapper.nsRange(cell); range && !range->isEmpty()) {
        std::string text = oneLine(utf8Text(*range));
        if (!text.empty())
            return text;
    }
    return oneLine(cell.plainText());
}

} // namespace tolvin::desktop
