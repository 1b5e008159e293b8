/*
 * Builds a row of toolbar widgets from a list of control descriptions and replaces the whole row
 * each time new values arrive. The constructor and `update` both end in `rebuild`, which empties
 * the row, sets the old widgets aside and makes one new widget per description. The row box shows
 * the widgets while `m_controls` owns them, so the two are filled and emptied together. Widgets
 * set aside are destroyed later by one scheduled callback.
 */
#include "UI/Views/Cards/TableCardToolbarView.hpp"

#include "Model/Components/CardToolbarMetrics.hpp"
#include "UI/Kit/CairoSnapshot.hpp"
#include "UI/Kit/ToolkitColor.hpp"
#include "UI/Views/Components/CardToolbarButton.hpp"
#include "UI/Views/Components/CardToolbarColorPaletteButton.hpp"
#include "UI/Views/Components/CardToolbarDivider.hpp"
#include "UI/Views/Components/CardToolbarDropdown.hpp"
#include "UI/Views/Components/CardToolbarPanel.hpp"
#include "UI/Views/Components/CardToolbarToggleButton.hpp"

namespace tolvin::desktop {

namespace {

constexpr int padding = 4;
constexpr int rowSpacing = 2;

} // namespace

TableCardToolbarView::TableCardToolbarView(TableCardToolbarValues values)
    : Glib::ObjectBase("TolvinTableCardToolbarView")
    , Gtk::Box(Gtk::Orientation::HORIZONTAL, 0)
    , m_values(std::move(values))
    , m_row(Gtk::Orientation::HORIZONTAL, rowSpacing)
{
    // Start alignment without expansion holds the toolbar at its natural size instead of letting
    // the parent stretch it.
    set_halign(Gtk::Align::START);
    set_valign(Gtk::Align::START);
    set_hexpand(false);
    set_vexpand(false);
    m_row.set_margin(padding);
    m_row.set_valign(Gtk::Align::CENTER);
    append(m_row);
    rebuild();
}

TableCardToolbarView::~TableCardToolbarView()
{
    // The scheduled callback captures `this`, so it is cancelled before the members it clears are
    // destroyed.
    m_retiring.cancel();
}

void TableCardToolbarView::update(TableCardToolbarValues values)
{
    m_values = std::move(values);
    rebuild();
}

void TableCardToolbarView::rebuild()
{
    // The next sibling is read before the removal, because a removed child has no siblings left to
    // follow.
    for (Gtk::Widget* child = m_row.get_first_child(); child;) {
        Gtk::Widget* next = child->get_next_sibling();
        m_row.remove(*child);
        child = next;
    }
    for (auto& control : m_controls)
        m_retired.push_back(std::move(control));
    m_controls.clear();
    // If a second update comes before the callback has run, its widgets join the same list and the
    // one pending callback clears both batches.
    if (!m_retired.empty() && !m_retiring.isScheduled())
        m_retiring.schedule(*this, [this] { m_retired.clear(); });

    for (const TableToolbarControl& control : m_values.controls()) {
        std::unique_ptr<Gtk::Widget> widget;
        switch (control.kind) {
        case TableToolbarControl::Kind::button:
            widget = std::make_unique<CardToolbarButton>(control.icon, control.title, control.action);
            break;
        case TableToolbarControl::Kind::toggle:
            widget = std::make_unique<CardToolbarToggleButton>(control.icon, control.title, control.isActive, control.action);
            break;
        case TableToolbarControl::Kind::dropdown: {
            std::vector<CardToolbarDropdown::Option> options;
            for (const auto& [value, label] : control.options)
                options.push_back({ value, label });
            widget = std::make_unique<CardToolbarDropdown>(control.title, control.displayValue, std::move(options), control.selectedValue, control.choose);
            break;
        }
        case TableToolbarControl::Kind::colorPalette:
            widget = std::make_unique<CardToolbarColorPaletteButton>(control.title, control.displayValue, control.choose);
            break;
        case TableToolbarControl::Kind::divider:
            widget = std::make_unique<CardToolbarDivider>();
            break;
        }
        m_row.append(*widget);
        // The move leaves `widget` null, so it has to be appended to the row first.
        m_controls.push_back(std::move(widget));
    }
}

std::vector<Gtk::Widget*> TableCardToolbarView::rowControls() const
{
    std::vector<Gtk::Widget*> controls;
    for (Gtk::Widget* child = const_cast<Gtk::Box&>(m_row).get_first_child(); child; child = child->get_next_sibling())
        controls.push_back(child);
    return controls;
}

void TableCardToolbarView::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot)
{
    // The panel is drawn first so that the controls lie on top of it.
    CardToolbarPanel::append(snapshot, get_width(), get_height());
    Gtk::Box::snapshot_vfunc(snapshot);
}

} // namespace tolvin::desktop
