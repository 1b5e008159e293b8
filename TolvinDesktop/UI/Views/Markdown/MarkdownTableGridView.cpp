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
    : MarkdownTableGridView(std::move(table), Editing())
{
}

MarkdownTableGridView::MarkdownTableGridView(MarkdownTableOverlayModel table, Editing editing)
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
    const bool editable = editing.mode == Mode::editableOverlay;

    set_column_spacing(1);
    set_row_spacing(guint(std::lround(type.separatorRowHeight)));
    set_column_homogeneous(!intrinsic);
    set_overflow(Gtk::Overflow::HIDDEN);
    for (size_t row = 0; row < rows.size(); ++row) {
        const bool header = row == 0;
        auto& widgets = m_cells.emplace_back();
        for (size_t column = 0; column < columns.size(); ++column) {
            Pango::AttrList attributes = cellAttributes(header ? type.headerFont : type.bodyFont, header ? m_table.theme.headerText : m_table.theme.text);
            std::unique_ptr<Gtk::Widget> widget;
            if (editable && header && editing.headerBinding)
                widget = makeField(editing.headerBinding(int(column)), editing.onCommit);
            else if (editable && !header && editing.cellBinding)
                widget = makeField(editing.cellBinding(int(row) - 1, int(column)), editing.onCommit);
            if (auto* field = dynamic_cast<Gtk::Entry*>(widget.get())) {
                field->set_attributes(attributes);
            } else {
                auto label = std::make_unique<Gtk::Label>(rows[row][column]);
                label->set_attributes(attributes);
                label->set_xalign(0);
                label->set_ellipsize(Pango::EllipsizeMode::END);
                label->set_single_line_mode(true);
                label->set_selectable(false);
                widget = std::move(label);
            }
            widget->set_hexpand(!intrinsic);
            widget->set_margin_start(int(std::lround(type.cellHorizontalPadding)));
            widget->set_margin_end(int(std::lround(type.cellHorizontalPadding)));
            const double width = intrinsic ? widths[column] - 2 * type.cellHorizontalPadding : -1;
            widget->set_size_request(width > 0 ? int(std::lround(width)) : -1, int(std::lround(header ? type.headerRowHeight : type.bodyRowHeight)));
            attach(*widget, int(column), int(row));
            widgets.push_back(std::move(widget));
        }
    }
}

std::unique_ptr<Gtk::Widget> MarkdownTableGridView::makeField(StringBinding binding, const std::function<void()>& onCommit)
{
    auto field = std::make_unique<Gtk::Entry>();
    field->set_has_frame(false);
    field->set_text(binding.get ? binding.get() : std::string());
    field->set_width_chars(1);
    field->set_valign(Gtk::Align::CENTER);
    auto shared = std::make_shared<StringBinding>(std::move(binding));
    // Whether something was typed since the last end of editing: only then does ending
    // the edit write and commit, so moving through cells commits nothing.
    auto editing = std::make_shared<bool>(false);
    Gtk::Entry* text = field.get();
    field->signal_changed().connect([shared, editing, text] {
        *editing = true;
        if (shared->set)
            shared->set(text->get_text());
    });
    const auto endEditing = [shared, editing, text, onCommit] {
        if (!*editing)
            return;
        *editing = false;
        if (shared->set)
            shared->set(text->get_text());
        if (onCommit)
            onCommit();
    };
    field->signal_activate().connect(endEditing);
    auto focus = Gtk::EventControllerFocus::create();
    focus->signal_leave().connect(endEditing);
    field->add_controller(focus);
    return field;
}

MarkdownTableGridView::~MarkdownTableGridView()
{
    for (auto& row : m_cells) {
        for (auto& widget : row)
            remove(*widget);
    }
}

Gtk::Widget* MarkdownTableGridView::cell(int row, int column)
{
    if (row < 0 || size_t(row) >= m_cells.size() || column < 0 || size_t(column) >= m_cells[size_t(row)].size())
        return nullptr;
    return m_cells[size_t(row)][size_t(column)].get();
}

std::string MarkdownTableGridView::cellText(int row, int column)
{
    Gtk::Widget* widget = cell(row, column);
    if (auto* label = dynamic_cast<Gtk::Label*>(widget))
        return label->get_text();
    if (auto* field = dynamic_cast<Gtk::Entry*>(widget))
        return field->get_text();
    return {};
}

bool MarkdownTableGridView::isCellEditable(int row, int column)
{
    auto* field = dynamic_cast<Gtk::Entry*>(cell(row, column));
    return field && field->get_editable();
}

void MarkdownTableGridView::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot)
{
    const Rect bounds { 0, 0, double(get_width()), double(get_height()) };
    drawWithCairo(snapshot, bounds, [&](cairo_t* cr) { MarkdownTableGridPainter::paint(cr, m_table, bounds, false); });
    Gtk::Grid::snapshot_vfunc(snapshot);
}

} // namespace tolvin::desktop
