#include "UI/Views/Markdown/MarkdownTableGridView.hpp"

#include "Model/Kit/PangoFonts.hpp"
#include "Model/Utilities/TableLayout.hpp"
#include "Render/Painters/MarkdownTableGridPainter.hpp"
#include "UI/Kit/CairoSnapshot.hpp"

#include <pango/pango.h>

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

namespace {

guint16 channel(double value)
{
    return guint16(std::lround(std::clamp(value, 0.0, 1.0) * 65535));
}

// The cell's font and colour as label attributes.
Pango::AttrList cellAttributes(const TextFont& font, const Rgba& color)
{
    PangoAttrList* list = pango_attr_list_new();
    const PangoFontDescriptionPtr description = makePangoFontDescription(font);
    pango_attr_list_insert(list, pango_attr_font_desc_new(description.get()));
    pango_attr_list_insert(list, pango_attr_foreground_new(channel(color.red), channel(color.green), channel(color.blue)));
    pango_attr_list_insert(list, pango_attr_foreground_alpha_new(std::max<guint16>(channel(color.alpha), 1)));
    return Pango::AttrList(list, false);
}

} // namespace

MarkdownTableGridView::MarkdownTableGridView(MarkdownTableOverlayModel table)
    : Glib::ObjectBase("TolvinMarkdownTableGridView")
    , m_table(std::move(table))
{
    const MarkdownTableTypography& type = m_table.typography;
    const std::vector<std::string> columns = m_table.columns.empty() ? std::vector<std::string> { "Column" } : m_table.columns;
    std::vector<std::vector<std::string>> rows { columns };
    for (auto& row : TableLayout::normalizeRows(m_table.rows, int64_t(columns.size())))
        rows.push_back(std::move(row));
    const bool intrinsic = m_table.displayPolicy == MarkdownTableDisplayPolicy::intrinsicScrollableHorizontal;
    const std::vector<double> widths = intrinsic ? MarkdownTableGridPainter::columnWidths(m_table, 0) : std::vector<double>();

    set_column_spacing(1);
    set_row_spacing(guint(std::lround(type.separatorRowHeight)));
    set_column_homogeneous(!intrinsic);
    set_overflow(Gtk::Overflow::HIDDEN);
    for (size_t row = 0; row < rows.size(); ++row) {
        const bool header = row == 0;
        auto& labels = m_cells.emplace_back();
        for (size_t column = 0; column < columns.size(); ++column) {
            auto label = std::make_unique<Gtk::Label>(rows[row][column]);
            Pango::AttrList attributes = cellAttributes(header ? type.headerFont : type.bodyFont, header ? m_table.theme.headerText : m_table.theme.text);
            label->set_attributes(attributes);
            label->set_xalign(0);
            label->set_ellipsize(Pango::EllipsizeMode::END);
            label->set_single_line_mode(true);
            label->set_selectable(false);
            label->set_hexpand(!intrinsic);
            label->set_margin_start(int(std::lround(type.cellHorizontalPadding)));
            label->set_margin_end(int(std::lround(type.cellHorizontalPadding)));
            const double width = intrinsic ? widths[column] - 2 * type.cellHorizontalPadding : -1;
            label->set_size_request(width > 0 ? int(std::lround(width)) : -1, int(std::lround(header ? type.headerRowHeight : type.bodyRowHeight)));
            attach(*label, int(column), int(row));
            labels.push_back(std::move(label));
        }
    }
}

MarkdownTableGridView::~MarkdownTableGridView()
{
    for (auto& row : m_cells) {
        for (auto& label : row)
            remove(*label);
    }
}

Gtk::Label* MarkdownTableGridView::cell(int row, int column)
{
    if (row < 0 || size_t(row) >= m_cells.size() || column < 0 || size_t(column) >= m_cells[size_t(row)].size())
        return nullptr;
    return m_cells[size_t(row)][size_t(column)].get();
}

void MarkdownTableGridView::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot)
{
    const Rect bounds { 0, 0, double(get_width()), double(get_height()) };
    drawWithCairo(snapshot, bounds, [&](cairo_t* cr) { MarkdownTableGridPainter::paint(cr, m_table, bounds, false); });
    Gtk::Grid::snapshot_vfunc(snapshot);
}

} // namespace tolvin::desktop
