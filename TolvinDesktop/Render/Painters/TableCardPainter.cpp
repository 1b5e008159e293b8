/*
 * Paints a table card from a layout snapshot, which holds the offsets, sizes and texts, and from
 * decorations, which hold what varies with selection and editing. paintCard() draws the surface
 * and title, clips to the table's viewport, shifts the origin by the scroll position and hands
 * over to the cell painting. paintCells() and paintOverlays() work in grid coordinates with 0, 0
 * at the table's top-left corner, so a caller has to set the translation and clip first. The
 * canvas painter fills in just the row colours, while TableGridDecorations::of() takes the rest
 * from a live view model.
 */
#include "Render/Painters/TableCardPainter.hpp"

#include "Model/Components/CardToolbarColorPalette.hpp"
#include "Model/Components/TableReorder.hpp"
#include "Model/Kit/GObjectPtr.hpp"
#include "Model/Kit/PangoFonts.hpp"
#include "Model/Markdown/InlineMarkdown.hpp"
#include "Model/Utilities/TableLayout.hpp"
#include "Render/Controls/ContinuousCorners.hpp"
#include "Platform/Unicode.hpp"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tolvin::desktop {

namespace {

using Colors = TableCardColors;
using Metrics = TableCardMetrics;

void fillRect(cairo_t* cr, const Rect& rect, const Rgba& color)
{
    // Fully transparent colours add nothing, so callers can pass one without a check of their own.
    if (color.alpha <= 0)
        return;
    setSourceColor(cr, color);
    cairo_rectangle(cr, rect.origin.x, rect.origin.y, rect.width(), rect.height());
    cairo_fill(cr);
}

// A stroke centred on the rectangle's outline, as the grid's cells are outlined.
void strokeRect(cairo_t* cr, const Rect& rect, double lineWidth, const Rgba& color)
{
    setSourceColor(cr, color);
    cairo_set_line_width(cr, lineWidth);
    cairo_rectangle(cr, rect.origin.x, rect.origin.y, rect.width(), rect.height());
    cairo_stroke(cr);
}

// Releases the creator's reference. A layout that was given the list keeps its own, so the list
// lives on as long as the layout needs it.
struct AttributeListDeleter {
    void operator()(PangoAttrList* list) const { pango_attr_list_unref(list); }
};

// One text wrapped at `width` in the system font, its inline markdown applied when it has
// any, drawn with its top-left corner at `origin`.
void drawText(cairo_t* cr, const std::string& text, const TextFont& font, Rgba color, double width, Point origin, bool appliesMarkdown,
    std::optional<double> centredInHeight = std::nullopt, bool centredHorizontally = false)
{
    // Pango requires valid UTF-8, so invalid text is left out altogether. Empty text returns
    // before any layout is built, which keeps blank cells cheap.
    if (text.empty() || !unicode::isValidUTF8(text))
        return;
    const GObjectPtr<PangoLayout> layout(pango_cairo_create_layout(cr));
    configurePangoContext(pango_layout_get_context(layout.get()));
    pango_layout_context_changed(layout.get());
    const PangoFontDescriptionPtr description = makePangoFontDescription(font);
    pango_layout_set_font_description(layout.get(), description.get());
    // A width of 0 sets no limit, so the text runs on without wrapping. The column headers and the
    // card title use this and rely on a clip to cut the text.
    if (width > 0 && width * PANGO_SCALE < double(std::numeric_limits<int>::max()))
        pango_layout_set_width(layout.get(), int(width * PANGO_SCALE));
    pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
    // Centring is relative to the layout's width, so it goes together with a positive width.
    if (centredHorizontally)
        pango_layout_set_alignment(layout.get(), PANGO_ALIGN_CENTER);
    if (appliesMarkdown) {
        // Parsing removes the markup characters and yields spans over the remaining text. The
        // plain text therefore has to be what is laid out, or the spans would style the wrong
        // characters.
        const InlineMarkdown parsed = InlineMarkdown::parse(text);
        pango_layout_set_text(layout.get(), parsed.plainText.data(), int(parsed.plainText.size()));
        std::unique_ptr<PangoAttrList, AttributeListDeleter> attributes(pango_attr_list_new());
        for (const InlineMarkdown::Span& span : parsed.spans) {
            PangoAttribute* attribute = nullptr;
            switch (span.style) {
            case InlineMarkdown::Style::emphasis:
                attribute = pango_attr_style_new(PANGO_STYLE_ITALIC);
                break;
            case InlineMarkdown::Style::strong:
                attribute = pango_attr_weight_new(PANGO_WEIGHT_BOLD);
                break;
            case InlineMarkdown::Style::code:
                attribute = pango_attr_family_new("ui-monospace");
                break;
            case InlineMarkdown::Style::link:
                attribute = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
                break;
            }
            // Pango counts these positions in bytes of the laid-out text, with the end not
            // included. They are set before the insert because the list orders its attributes by
            // start index; the insert also hands the attribute's ownership to the list.
            attribute->start_index = unsigned(span.start);
            attribute->end_index = unsigned(span.end);
            pango_attr_list_insert(attributes.get(), attribute);
        }
        pango_layout_set_attributes(layout.get(), attributes.get());
    } else {
        pango_layout_set_text(layout.get(), text.data(), int(text.size()));
    }
    double y = origin.y;
    if (centredInHeight) {
        PangoRectangle logical;
        pango_layout_get_extents(layout.get(), nullptr, &logical);
        // The offset is half the free height: text 16 points high in a 28-point row moves down by
        // 6. Text taller than the space gives a negative offset and sticks out equally above and
        // below.
        y += (*centredInHeight - double(logical.height) / PANGO_SCALE) / 2;
    }
    setSourceColor(cr, color);
    cairo_move_to(cr, origin.x, y);
    pango_cairo_show_layout(cr, layout.get());
}

// Dots of `diameter` in `columns` × `rows`, `spacing` apart, centred in `frame`.
void drawDots(cairo_t* cr, const Rect& frame, int columns, int rows, double diameter, double spacing)
{
    // There is one gap fewer than there are dots. The grip's 2 × 3 dots, 3 wide and 3 apart,
    // measure 9 by 15 points, so in a 20 by 30 frame they start 5.5 points in and 7.5 down.
    const double width = columns * diameter + (columns - 1) * spacing;
    const double height = rows * diameter + (rows - 1) * spacing;
    const double x0 = frame.origin.x + (frame.width() - width) / 2;
    const double y0 = frame.origin.y + (frame.height() - height) / 2;
    setSourceColor(cr, Colors::grip);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const double cx = x0 + column * (diameter + spacing) + diameter / 2;
            const double cy = y0 + row * (diameter + spacing) + diameter / 2;
            // Without a new sub-path cairo would join this circle to the end of the previous one
            // with a straight line.
            cairo_new_sub_path(cr);
            cairo_arc(cr, cx, cy, diameter / 2, 0, 2 * M_PI);
        }
    }
    // The circles are collected into one path and filled together.
    cairo_fill(cr);
}

void drawGrip(cairo_t* cr, const Rect& frame)
{
    drawDots(cr, frame, 2, 3, 3, 3);
}

void drawInsertDisc(cairo_t* cr, Point topLeft)
{
    constexpr double diameter = 14;
    setSourceColor(cr, Colors::insertIndicator);
    cairo_new_sub_path(cr);
    cairo_arc(cr, topLeft.x + diameter / 2, topLeft.y + diameter / 2, diameter / 2, 0, 2 * M_PI);
    cairo_fill(cr);
    // The disc's diameter serves as both the text width and the height to centre in, which puts
    // the plus sign in the middle of the disc.
    drawText(cr, "+", TextFont::system(10, TextFont::bold), { 1, 1, 1, 1 }, diameter, topLeft, false, diameter, true);
}

} // namespace

TableGridDecorations TableGridDecorations::of(const TableCardViewModel& model, const TableLayoutSnapshot& layout, bool titleFieldsShown)
{
    // Selection, active cell and row colours are taken over in either mode. The editing cell,
    // highlight lines and insert slots are filled in just for an editable table, so a read-only
    // one shows none of them even if the state holds some.
    TableGridDecorations decorations;
    decorations.isEditable = model.isEditable();
    decorations.selectedRows = model.selectedRowSet();
    decorations.selectedColumns = model.selectedColumnSet();
    decorations.activeCell = model.selectedCell();
    if (model.isEditable())
        decorations.editingCell = model.state().editingCell;
    // While text fields stand in for the titles, painting them too would show each title twice.
    decorations.drawsColumnTitles = !titleFieldsShown;
    decorations.rowColors = model.card().tableRowColors();
    if (model.isEditable()) {
        // The highlights are worked out from the same layout that will be painted, so their frames
        // fit its columns and rows.
        decorations.columnHighlight = model.columnHighlight(layout);
        decorations.rowHighlight = model.rowHighlight(layout);
        decorations.insertRowSlot = model.state().dragInsertRowIndex;
        decorations.insertColumnSlot = model.state().dragInsertColumnIndex;
    }
    return decorations;
}

Point TableCardPainting::viewportOrigin()
{
    // The table starts below the title row and the gap under it, whether or not the title is
    // drawn.
    return { Metrics::cardPadding, Metrics::cardPadding + Metrics::titleRowHeight + Metrics::titleTableSpacing };
}

std::string TableCardPainting::displayedColumnTitle(const TableLayoutSnapshot& layout, int64_t column)
{
    // at() throws for a column outside the layout, so the index has to come from this same
    // snapshot. An empty title is replaced by the column's spreadsheet-style label.
    const std::string& title = layout.columns.at(size_t(column));
    return title.empty() ? TableLayout::excelColumnLabel(column) : title;
}

void TableCardPainting::paintGrid(cairo_t* cr, const TableLayoutSnapshot& layout, const TableGridDecorations& decorations)
{
    // Cells go first: the overlays have to lie on top of their fills and lines.
    paintCells(cr, layout, decorations);
    paintOverlays(cr, layout, decorations);
}

void TableCardPainting::paintCells(cairo_t* cr, const TableLayoutSnapshot& layout, const TableGridDecorations& decorations)
{
    cairo_save(cr);
    const double leading = layout.scaledRowHeaderColumnWidth;
    const double header = layout.scaledHeaderHeight;
    const double padH = layout.scaledCellPaddingH;
    const double padV = layout.scaledCellPaddingV;
    const TextFont headerFont = TextFont::system(layout.headerFontSize, TextFont::semibold);
    const TextFont cellFont = TextFont::system(layout.cellFontSize);
    const TextFont rowNumberFont = TextFont::system(layout.rowHeaderFontSize, TextFont::semibold);

    // The header row: white, the corner, then one header cell per column.
    fillRect(cr, { 0, 0, layout.contentWidth, header }, { 1, 1, 1, 1 });
    const Rect corner { 0, 0, leading, header };
    fillRect(cr, corner, Colors::headerBackground);
    strokeRect(cr, corner, 1, Colors::gridLine);
    for (size_t column = 0; column < layout.columns.size(); ++column) {
        const Rect cell { layout.columnOffsets[column], 0, layout.columnWidths[column], header };
        // The fill comes before the title, the grip and the grid line, or it would cover them.
        if (decorations.selectedColumns.contains(int64_t(column)))
            fillRect(cr, cell, Colors::selectedFill);
        if (decorations.drawsColumnTitles) {
            // An editable table shows the stored title as it is, so an untitled column stays
            // blank; a read-only one shows the label in its place.
            const std::string title = decorations.isEditable ? layout.columns[column] : displayedColumnTitle(layout, int64_t(column));
            // The title of an editable column starts after the handle, which leaves room for the
            // grip.
            const double inset = padH + (decorations.isEditable ? layout.scaledColumnHandleWidth : 0);
            // The title is not wrapped, so this clip is what stops a long one from running into
            // the next column. It is undone before the grid line, whose outer half lies outside
            // the cell.
            cairo_save(cr);
            cairo_rectangle(cr, cell.origin.x, cell.origin.y, cell.width(), cell.height());
            cairo_clip(cr);
            drawText(cr, title, headerFont, Colors::cellText.withAlpha(0.85), 0, { cell.origin.x + inset, cell.origin.y }, false, header);
            cairo_restore(cr);
        }
        if (decorations.isEditable)
            drawGrip(cr, { cell.origin.x + 4, 0, layout.scaledColumnHandleWidth - 4, header });
        strokeRect(cr, cell, 1, Colors::gridLine);
    }

    // The rows: the row colour behind everything, the row header, the cells. Rows and
    // cells outside the clip are not laid out at all (a long table shows a few of them).
    double clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;
    // Cairo gives the clip in the current coordinates, after the scroll translation, so it can be
    // compared directly with the row and column offsets.
    cairo_clip_extents(cr, &clipLeft, &clipTop, &clipRight, &clipBottom);
    for (size_t row = 0; row < layout.rows.size(); ++row) {
        const double top = layout.rowOffsets[row];
        const double height = layout.rowHeights[row];
        // The margin of 2 points leaves room for lines that reach past a row's edge. With the clip
        // starting at 33, a row ending at 30 is skipped since 30 < 31; with the clip at 31 it is
        // still painted.
        if (top > clipBottom + 2 || top + height < clipTop - 2)
            continue;
        // The colour list may be shorter than the rows, and an empty entry means no colour, so
        // both cases keep the white ground.
        if (row < decorations.rowColors.size() && !decorations.rowColors[row].empty())
            fillRect(cr, { 0, top, layout.contentWidth, height }, CardToolbarColorPalette::parseColor(decorations.rowColors[row]));
        const Rect rowHeader { 0, top, leading, height };
        // This covers the row's colour in the header column, which keeps row numbers and grips on
        // the same background for coloured rows.
        fillRect(cr, rowHeader, decorations.selectedRows.contains(int64_t(row)) ? Colors::selectedFill : Colors::rowHeaderBackground);
        // Numbers count from 1, so row index 0 shows "1". The grip appears just when the numbers
        // are off and the table is editable.
        if (layout.showsRowHeaders)
            drawText(cr, std::to_string(row + 1), rowNumberFont, { 0, 0, 0, 1 }, leading, { 0, top }, false, height, true);
        else if (decorations.isEditable)
            drawGrip(cr, rowHeader);
        // With a width of 0 there is no header column, and a stroke would still leave a line down
        // the left edge.
        if (leading > 0)
            strokeRect(cr, rowHeader, 1, Colors::gridLine);
        for (size_t column = 0; column < layout.columns.size(); ++column) {
            const Rect cell { layout.columnOffsets[column], top, layout.columnWidths[column], height };
            // The same test as for rows, sideways: columns scrolled out of view cost no text
            // layout.
            if (cell.origin.x > clipRight + 2 || cell.origin.x + cell.width() < clipLeft - 2)
                continue;
            const CellCoordinate coordinate { int64_t(row), int64_t(column) };
            // The active cell's fill replaces the selection fill, so the cell stands out inside a
            // selected row or column.
            const bool active = decorations.activeCell == coordinate;
            if (active)
                fillRect(cr, cell, Colors::activeCellFill);
            else if (decorations.selectedRows.contains(int64_t(row)) || decorations.selectedColumns.contains(int64_t(column)))
                fillRect(cr, cell, Colors::selectedFill);
            // The text of the cell being edited is left out because an editor shows it, but its
            // fill and outline are still painted. With no editing cell set, the comparison holds
            // for every cell.
            if (decorations.editingCell != coordinate) {
                const std::string& text = layout.rows[row][column];
                cairo_save(cr);
                cairo_rectangle(cr, cell.origin.x, cell.origin.y, cell.width(), cell.height());
                cairo_clip(cr);
                // Padding comes off both sides: a 120-point cell with 8 points of padding wraps at
                // 104. The minimum of 1 matters because drawText() takes a width of 0 or less as
                // no wrapping.
                drawText(cr, text, cellFont, Colors::cellText, std::max(cell.width() - 2 * padH, 1.0), { cell.origin.x + padH, cell.origin.y + padV },
                    TableCardViewModel::containsMarkdownOrLink(text));
                cairo_restore(cr);
            }
            // The outline is stroked after the text clip is lifted, since half of its width falls
            // outside the cell.
            if (active)
                strokeRect(cr, cell, 2, Colors::insertIndicator);
            else
                strokeRect(cr, cell, 1, Colors::gridLine);
        }
    }

    cairo_restore(cr);
}

void TableCardPainting::paintOverlays(cairo_t* cr, const TableLayoutSnapshot& layout, const TableGridDecorations& decorations)
{
    cairo_save(cr);
    // The insert indicator, then the highlight lines.
    if (decorations.insertRowSlot) {
        // A slot is a boundary between rows, not a row, so it is turned into the y position of
        // that boundary.
        const double y = TableReorder::rowBoundaryY(layout, *decorations.insertRowSlot);
        drawInsertDisc(cr, { 0, y });
        // The disc is 14 points across with its middle at y + 7, and the 2-point bar from y + 6 to
        // y + 8 runs through that middle. It starts at 20, 6 points after the disc, and its length
        // is kept from going negative in a narrow table.
        fillRect(cr, { 20, y + 6, std::max(layout.contentWidth - 20, 0.0), 2 }, Colors::insertIndicator);
    }
    if (decorations.insertColumnSlot) {
        const double x = TableReorder::columnBoundaryX(layout, *decorations.insertColumnSlot);
        drawInsertDisc(cr, { x, 0 });
        // The same marker turned upright: the bar runs down from 20 through the disc's middle at x
        // + 7.
        fillRect(cr, { x + 6, 20, 2, std::max(layout.tableHeight - 20, 0.0) }, Colors::insertIndicator);
    }
    // Either line may be absent. Each has its own opacity, applied to the shared indicator colour.
    for (const auto& line : { decorations.columnHighlight, decorations.rowHighlight })
        if (line)
            fillRect(cr, line->frame, Colors::insertIndicator.withAlpha(line->opacity));
    cairo_restore(cr);
}

void TableCardPainting::paintCard(cairo_t* cr, const TableLayoutSnapshot& layout, const std::string& title, const TableGridDecorations& decorations,
    bool drawsTitle, Point scroll, bool withOverlays)
{
    cairo_save(cr);
    const Size size = layout.effectiveSize;
    // The tint marks the card as editable; the table's viewport is filled white again below, so
    // the tint shows around it.
    fillContinuousRoundedRect(cr, { 0, 0, size.width, size.height }, Colors::cornerRadius, decorations.isEditable ? Colors::editTint : Rgba { 1, 1, 1, 1 });
    if (drawsTitle) {
        cairo_save(cr);
        // The title is a single unwrapped line, cut at the right padding by this clip. The width
        // is kept at 0 or more, since a negative one would extend the rectangle to the left.
        cairo_rectangle(cr, Metrics::cardPadding, Metrics::cardPadding, std::max(size.width - 2 * Metrics::cardPadding, 0.0), Metrics::titleRowHeight);
        cairo_clip(cr);
        drawText(cr, displayedTitle(title), TextFont::system(15, TextFont::semibold), Colors::titleText, 0,
            { Metrics::cardPadding, Metrics::cardPadding }, false, Metrics::titleRowHeight);
        cairo_restore(cr);
    }
    const Point origin = viewportOrigin();
    const Size viewport = layout.tableViewportSize;
    // This clip lasts until the final restore. It keeps the scrolled grid inside its viewport, and
    // it is also the area paintCells() uses to decide which rows and columns to skip.
    cairo_rectangle(cr, origin.x, origin.y, viewport.width, viewport.height);
    cairo_clip(cr);
    fillRect(cr, { origin.x, origin.y, viewport.width, viewport.height }, { 1, 1, 1, 1 });
    // The shift comes after the clip, so the viewport stays put while the grid moves: with a
    // vertical scroll of 40, the grid's y 40 lands on the viewport's top edge.
    cairo_translate(cr, origin.x - scroll.x, origin.y - scroll.y);
    // Without overlays the insert markers and highlight lines are left out, so that the caller can
    // paint them separately.
    if (withOverlays)
        paintGrid(cr, layout, decorations);
    else
        paintCells(cr, layout, decorations);
    cairo_restore(cr);
}

void TableCardPainter::paint(cairo_t* cr, const CanvasCard& card, Size size) const
{
    // One measurer per painting thread keeps repeated snapshots of a board cheap.
    thread_local TableTextMeasurer measurer;
    // The given size is passed to the layout just for a table with a manual size. For other tables
    // it has no effect, and the card is painted at the layout's own effective size.
    const std::optional<Size> frame = card.card.tableUsesManualSize() ? std::optional<Size>(size) : std::nullopt;
    const TableLayoutSnapshot layout = TableLayoutSnapshot::make(card.card, false, frame, measurer);
    TableGridDecorations decorations;
    // No selection, editing cell or insert slot is set, so the canvas picture does not depend on
    // what is being edited.
    decorations.rowColors = card.card.tableRowColors();
    TableCardPainting::paintCard(cr, layout, card.card.title, decorations);
}

} // namespace tolvin::desktop
