/*
 * Wraps a table grid in a rounded frame and, when editable, a row of buttons that change its
 * shape. `m_table` is the working copy: the grid's cells read and write it through bindings, while
 * `m_model` goes on supplying theme and typography. Each button changes `m_table`, and
 * `showChanged` then rebuilds the grid, refreshes the buttons and queues the commit. Finished cell
 * edits skip the rebuild and go from `commitIfNeeded` to `scheduleCommit`.
 */
#include "UI/Views/Markdown/MarkdownEditableTableBlockView.hpp"

#include "Model/Kit/PangoFonts.hpp"
#include "Render/Controls/ContinuousCorners.hpp"
#include "UI/Kit/CairoSnapshot.hpp"

#include <gsk/gsk.h>
#include <pango/pango.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tolvin::desktop {

namespace {

// Channels are clamped to 0...1 before scaling to 0...255, so a value out of range cannot produce
// an invalid number: 0.5 gives 128 and 1.2 gives 255.
std::string cssColor(const Rgba& color)
{
    const auto channel = [](double value) { return int(std::lround(std::clamp(value, 0.0, 1.0) * 255)); };
    char text[64];
    std::snprintf(text, sizeof text, "rgba(%d,%d,%d,%.4f)", channel(color.red), channel(color.green), channel(color.blue),
        std::clamp(color.alpha, 0.0, 1.0));
    return text;
}

// The controls row and its buttons in the theme's colours.
std::string styleSheet(const MarkdownTableTheme& theme, const MarkdownTableTypography& type)
{
    // Three quarters of the cell padding, but at least 8: a cell padding of 16 gives 12, one of 8
    // would give 6 and is raised to 8.
    const double padding = std::max(type.cellHorizontalPadding * 0.75, 8.0);
    char sizes[160];
    std::snprintf(sizes, sizeof sizes, "min-height: %dpx; padding: 0 %dpx; border-radius: 5px;", int(std::lround(type.controlButtonHeight)),
        int(std::lround(padding)));
    // The rule's height is rounded and then kept at 1 pixel or more, so a separator height of 0.4,
    // which rounds to 0, still shows a line.
    return ".tolvin-table-controls { background: " + cssColor(theme.controlsSurface) + "; padding: 0 8px; }"
        + ".tolvin-table-control { background: " + cssColor(theme.controlButtonFill) + "; border: none; box-shadow: none; " + sizes + " }"
        + ".tolvin-table-control:disabled { background: " + cssColor(theme.controlButtonDisabledFill) + "; }"
        + ".tolvin-table-rule { background: " + cssColor(theme.divider) + "; min-height: " + std::to_string(std::max(1L, std::lround(type.separatorRowHeight)))
        + "px; }";
}

// The button's title: the system font at max(body size × 0.52, 11) points, semibold, in
// the control text colour (its disabled colour while disabled).
void setControlTitle(Gtk::Button& button, const std::string& title, const MarkdownTableTheme& theme, const MarkdownTableTypography& type)
{
    // `title` is used only when the button has no label yet. Later calls keep the label and its
    // text and replace just its attributes.
    auto* label = dynamic_cast<Gtk::Label*>(button.get_child());
    if (!label) {
        button.set_child(*Gtk::make_managed<Gtk::Label>(title));
        label = dynamic_cast<Gtk::Label*>(button.get_child());
    }
    // The colour is picked from the button's state at this moment, so this has to run again after
    // each change of sensitivity.
    const Rgba color = button.get_sensitive() ? theme.controlButtonText : theme.controlButtonDisabledText;
    const auto channel = [](double value) { return guint16(std::lround(std::clamp(value, 0.0, 1.0) * 65535)); };
    PangoAttrList* attributes = pango_attr_list_new();
    // An absolute size is in device units times PANGO_SCALE. A body size of 25 gives 13; a body
    // size of 16 gives 8.32 and is raised to 11.
    pango_attr_list_insert(attributes, pango_attr_size_new_absolute(int(std::max(type.bodyFont.size * 0.52, 11.0) * PANGO_SCALE)));
    pango_attr_list_insert(attributes, pango_attr_weight_new(PANGO_WEIGHT_SEMIBOLD));
    pango_attr_list_insert(attributes, pango_attr_foreground_new(channel(color.red), channel(color.green), channel(color.blue)));
    // Pango's renderer takes an alpha of 0 as no alpha set, so a fully transparent colour is
    // passed as 1, the lowest value that still counts.
    pango_attr_list_insert(attributes, pango_attr_foreground_alpha_new(std::max<guint16>(channel(color.alpha), 1)));
    // With `false` the wrapper adopts the list instead of copying it and releases it at the end,
    // so there is no unref here.
    Pango::AttrList list(attributes, false);
    label->set_attributes(list);
}

} // namespace

MarkdownEditableTableBlockView::MarkdownEditableTableBlockView(const MarkdownTableOverlayModel& table, bool isEditable, CommitHandler onCommit)
    : Glib::ObjectBase("TolvinMarkdownEditableTableBlockView")
    , Gtk::Box(Gtk::Orientation::VERTICAL, 0)
    , m_model(table)
    , m_table(table.columns, table.rows, isEditable)
    , m_onCommit(std::move(onCommit))
    , m_css(Gtk::CssProvider::create())
{
    set_overflow(Gtk::Overflow::HIDDEN);
    m_css->load_from_data(styleSheet(m_model.theme, m_model.typography));
    // The controls are appended before the grid, which puts them on top. Later rebuilds take only
    // the grid out and append it again, so it stays last.
    if (isEditable)
        buildControls();
    rebuildGrid();
}

// The children belong to unique_ptr members and are not managed, so each is taken out of its
// parent here, before the members destroy it. The buttons and the divider leave the controls row
// before the row leaves this box.
MarkdownEditableTableBlockView::~MarkdownEditableTableBlockView()
{
    if (m_grid)
        remove(*m_grid);
    if (m_controlsRule)
        remove(*m_controlsRule);
    if (m_controls) {
        for (auto& widget : m_controlWidgets)
            m_controls->remove(*widget);
        remove(*m_controls);
    }
}

void MarkdownEditableTableBlockView::buildControls()
{
    m_controls = std::make_unique<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 6);
    m_controls->add_css_class("tolvin-table-controls");
    // A provider added to a style context styles that one widget and not its children, so the row,
    // each button and the rule get it separately.
    m_controls->get_style_context()->add_provider(m_css, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    m_controls->set_size_request(-1, int(std::lround(m_model.typography.controlsRowHeight)));
    const auto addButton = [&](const char* title, void (MarkdownEditableTableBlockView::*action)()) {
        auto button = std::make_unique<Gtk::Button>();
        button->set_has_frame(false);
        button->add_css_class("tolvin-table-control");
        button->get_style_context()->add_provider(m_css, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
        button->set_valign(Gtk::Align::CENTER);
        // `action` is captured by value because the click handler outlives this function, unlike
        // the enclosing lambda, which may capture by reference.
        button->signal_clicked().connect([this, action] { (this->*action)(); });
        setControlTitle(*button, title, m_model.theme, m_model.typography);
        // `m_buttons` only points at the buttons; `m_controlWidgets` owns them. Their order here
        // is the order `updateControls` indexes.
        m_buttons.push_back(button.get());
        m_controls->append(*button);
        m_controlWidgets.push_back(std::move(button));
    };
    addButton("+ Row", &MarkdownEditableTableBlockView::addRow);
    addButton("- Row", &MarkdownEditableTableBlockView::removeLastRow);
    auto divider = std::make_unique<Gtk::Separator>(Gtk::Orientation::VERTICAL);
    divider->set_size_request(-1, 16);
    divider->set_valign(Gtk::Align::CENTER);
    m_controls->append(*divider);
    // The divider goes into the owning list alone, so it does not shift the button indices: "+
    // Col" stays 2 and "- Col" stays 3.
    m_controlWidgets.push_back(std::move(divider));
    addButton("+ Col", &MarkdownEditableTableBlockView::addColumn);
    addButton("- Col", &MarkdownEditableTableBlockView::removeLastColumn);
    append(*m_controls);

    m_controlsRule = std::make_unique<Gtk::Separator>(Gtk::Orientation::HORIZONTAL);
    m_controlsRule->add_css_class("tolvin-table-rule");
    m_controlsRule->get_style_context()->add_provider(m_css, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    append(*m_controlsRule);
    updateControls();
}

std::vector<Gtk::Button*> MarkdownEditableTableBlockView::controls()
{
    return m_buttons;
}

void MarkdownEditableTableBlockView::updateControls()
{
    // A read-only table builds no controls, so the list is empty and the fixed indices below must
    // not be used.
    if (m_buttons.size() != 4)
        return;
    const char* titles[] = { "+ Row", "- Row", "+ Col", "- Col" };
    // Sensitivity is set before the titles are restyled, because `setControlTitle` reads it to
    // choose between the normal and the disabled colour.
    m_buttons[1]->set_sensitive(m_table.canRemoveRow());
    m_buttons[3]->set_sensitive(m_table.canRemoveColumn());
    for (size_t index = 0; index < m_buttons.size(); ++index)
        setControlTitle(*m_buttons[index], titles[index], m_model.theme, m_model.typography);
}

void MarkdownEditableTableBlockView::rebuildGrid()
{
    // The old grid must leave the box while it still exists; assigning the new one to `m_grid`
    // further down destroys it.
    if (m_grid)
        remove(*m_grid);
    // `m_model` still holds the table as it was first given, so its columns and rows are replaced
    // by the working ones in this copy.
    MarkdownTableOverlayModel shown = m_model;
    shown.columns = m_table.columns();
    shown.rows = m_table.rows();
    MarkdownTableGridView::Editing editing;
    if (m_table.isEditable()) {
        editing.mode = MarkdownTableGridView::Mode::editableOverlay;
        // The bindings look cells up in `m_table` by index each time they run, so typed text lands
        // in the working table directly. The indices belong to the grid's shape when it was built,
        // which is why a change of shape needs a new grid.
        editing.headerBinding = [this](int column) {
            return MarkdownTableGridView::StringBinding { [this, column] { return m_table.header(column); },
                [this, column](std::string text) { m_table.setHeader(column, std::move(text)); } };
        };
        editing.cellBinding = [this](int row, int column) {
            return MarkdownTableGridView::StringBinding { [this, row, column] { return m_table.cell(row, column); },
                [this, row, column](std::string text) { m_table.setCell(row, column, std::move(text)); } };
        };
        editing.onCommit = [this] { commitIfNeeded(); };
    }
    m_grid = std::make_unique<MarkdownTableGridView>(std::move(shown), std::move(editing));
    append(*m_grid);
}

// Without content or without a handler nothing is queued. Each other call queues its own delivery,
// so two changes made before the loop is idle reach the handler as two tables, in order.
void MarkdownEditableTableBlockView::scheduleCommit(const std::optional<MarkdownEditableTable::Content>& content)
{
    if (!content || !m_onCommit)
        return;
    // The handler and the table go by value: the view may be gone by then.
    Glib::signal_idle().connect_once([handler = m_onCommit, content = *content] { handler(content.columns, content.rows); });
}

// An empty `content` means the table was left as it was, so the grid and any editing in it are not
// disturbed.
void MarkdownEditableTableBlockView::showChanged(const std::optional<MarkdownEditableTable::Content>& content)
{
    if (!content)
        return;
    rebuildGrid();
    updateControls();
    scheduleCommit(content);
}

void MarkdownEditableTableBlockView::addRow()
{
    showChanged(m_table.addRow());
}

void MarkdownEditableTableBlockView::removeLastRow()
{
    showChanged(m_table.removeLastRow());
}

void MarkdownEditableTableBlockView::addColumn()
{
    showChanged(m_table.addColumn());
}

void MarkdownEditableTableBlockView::removeLastColumn()
{
    showChanged(m_table.removeLastColumn());
}

void MarkdownEditableTableBlockView::commitIfNeeded()
{
    scheduleCommit(m_table.commitIfNeeded());
}

void MarkdownEditableTableBlockView::on_unmap()
{
    commitIfNeeded();
    Gtk::Box::on_unmap();
}

// Paints in three layers: the surface, the children clipped to the same radius, then the border.
// The border comes after the pop, outside the clip, so the grid cannot cover it. The push and the
// pop have to stay paired around the base class's drawing.
void MarkdownEditableTableBlockView::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot)
{
    const Rect bounds { 0, 0, double(get_width()), double(get_height()) };
    constexpr double radius = 6;
    drawWithCairo(snapshot, bounds, [&](cairo_t* cr) { fillContinuousRoundedRect(cr, bounds, radius, m_model.theme.surface); });
    GskRoundedRect clip;
    const graphene_rect_t area = GRAPHENE_RECT_INIT(0, 0, float(bounds.width()), float(bounds.height()));
    gsk_rounded_rect_init_from_rect(&clip, &area, float(radius));
    gtk_snapshot_push_rounded_clip(snapshot->gobj(), &clip);
    Gtk::Box::snapshot_vfunc(snapshot);
    gtk_snapshot_pop(snapshot->gobj());
    drawWithCairo(snapshot, bounds, [&](cairo_t* cr) { strokeContinuousRoundedRectInside(cr, bounds, radius, 1, m_model.theme.border); });
}

} // namespace tolvin::desktop
