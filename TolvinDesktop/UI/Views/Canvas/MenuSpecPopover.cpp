#include "UI/Views/Canvas/MenuSpecPopover.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

namespace {

// Entries whose command shows a state: they are drawn as check items, marked or not.
bool isCheckable(const MenuEntry& entry)
{
    using A = CanvasMenuAction;
    switch (entry.action) {
    case A::toggleCardShadow:
    case A::toggleLinkCardTemplateFromMenu:
    case A::toggleBoardAgentGuideFromMenu:
    case A::toggleFieldVisibility:
    case A::setGroupPresentationMode:
    case A::setGridGroupColumnCountFromMenu:
    case A::setGroupLayoutFromMenu:
        return true;
    default:
        return entry.marked;
    }
}

const MenuEntry* entryAt(const MenuSpec& spec, const std::vector<size_t>& path)
{
    const std::vector<MenuEntry>* level = &spec.entries;
    const MenuEntry* found = nullptr;
    for (size_t index : path) {
        if (index >= level->size())
            return nullptr;
        found = &(*level)[index];
        level = &found->children;
    }
    return found;
}

} // namespace

MenuSpecPopover::MenuSpecPopover(Gtk::Widget& parent, MenuSpec spec, Choose choose)
    : m_parent(parent)
    , m_spec(std::move(spec))
    , m_choose(std::move(choose))
    , m_actions(Gio::SimpleActionGroup::create())
{
    const Glib::RefPtr<Gio::Menu> menu = buildMenu(m_spec.entries, {});
    m_parent.insert_action_group(actionGroupName, m_actions);
    m_popover = std::make_unique<Gtk::PopoverMenu>(menu);
    for (const auto& [id, widget] : m_customRows)
        m_popover->add_child(*widget, id);
    m_popover->set_parent(m_parent);
    m_popover->set_has_arrow(false);
    showWholeMenu();
    // A closed menu gives the keyboard back to the widget it was opened on, so that the
    // keys that follow (Ctrl+Z, Delete, arrows) still act there; GTK 4.8 moves it to the
    // window's menu bar instead. A command that takes the keyboard runs after this.
    m_popover->signal_closed().connect([this] {
        if (m_parent.get_root() && m_parent.get_focusable())
            m_parent.grab_focus();
    });
}

MenuSpecPopover::~MenuSpecPopover()
{
    m_wholeMenu.disconnect();
    m_popover->unparent();
    // The actions call into this menu: they go with it.
    gtk_widget_insert_action_group(m_parent.gobj(), actionGroupName, nullptr);
}

std::string MenuSpecPopover::actionNameFor(const std::vector<size_t>& path) const
{
    for (const auto& slot : m_slots) {
        if (slot.path == path)
            return std::string(actionGroupName) + "." + slot.action;
    }
    return {};
}

void MenuSpecPopover::popupAt(Point inParent)
{
    m_popover->set_pointing_to(Gdk::Rectangle(int(inParent.x), int(inParent.y), 1, 1));
    m_popover->popup();
}

void MenuSpecPopover::showWholeMenu()
{
    // GTK sizes the menu before it is styled in its surface, where its rows grow taller:
    // the menu scrolled with its last rows out of sight. Its scrolled page is held to the
    // height of what it shows, up to the monitor's, and the menu presented again.
    GtkWidget* widget = GTK_WIDGET(m_popover->gobj());
    while (widget && !GTK_IS_SCROLLED_WINDOW(widget))
        widget = gtk_widget_get_first_child(widget);
    if (!widget)
        return;
    Gtk::ScrolledWindow* scrolled = Glib::wrap(GTK_SCROLLED_WINDOW(widget));
    const Glib::RefPtr<Gtk::Adjustment> adjustment = scrolled->get_vadjustment();
    adjustment->signal_changed().connect([this, scrolled, adjustment = adjustment.get()] {
        int needed = int(std::ceil(adjustment->get_upper()));
        if (needed <= scrolled->get_min_content_height() || needed <= int(std::ceil(adjustment->get_page_size())))
            return;
        if (GdkSurface* surface = gtk_native_get_surface(gtk_widget_get_native(GTK_WIDGET(scrolled->gobj())))) {
            if (GdkMonitor* monitor = gdk_display_get_monitor_at_surface(gdk_surface_get_display(surface), surface)) {
                GdkRectangle geometry;
                gdk_monitor_get_geometry(monitor, &geometry);
                needed = std::min(needed, geometry.height - 2 * screenMargin);
            }
        }
        // Not inside the allocation that reported it.
        m_wholeMenu.disconnect();
        m_wholeMenu = Glib::signal_idle().connect(
            [this, scrolled, needed] {
                scrolled->set_min_content_height(needed);
                if (m_popover->get_visible())
                    gtk_popover_present(GTK_POPOVER(m_popover->gobj()));
                return false;
            },
            Glib::PRIORITY_HIGH_IDLE);
    });
}

Glib::RefPtr<Gio::Menu> MenuSpecPopover::buildMenu(const std::vector<MenuEntry>& entries, std::vector<size_t> path)
{
    Glib::RefPtr<Gio::Menu> menu = Gio::Menu::create();
    Glib::RefPtr<Gio::Menu> section = Gio::Menu::create();
    const auto closeSection = [&] {
        if (section->get_n_items() > 0)
            menu->append_section(section);
        section = Gio::Menu::create();
    };
    for (size_t index = 0; index < entries.size(); ++index) {
        const MenuEntry& entry = entries[index];
        std::vector<size_t> here = path;
        here.push_back(index);
        if (entry.isSeparator) {
            closeSection();
            continue;
        }
        if (entry.hasSubmenu()) {
            section->append_submenu(entry.title, buildMenu(entry.children, here));
            continue;
        }
        const std::string name = "e" + std::to_string(m_slots.size());
        m_slots.push_back({ here, name });
        Glib::RefPtr<Gio::SimpleAction> action = isCheckable(entry) ? Gio::SimpleAction::create_bool(name, entry.marked) : Gio::SimpleAction::create(name);
        action->set_enabled(entry.enabled);
        action->signal_activate().connect([this, here](const Glib::VariantBase&) {
            const MenuEntry* chosen = entryAt(m_spec, here);
            if (!chosen || !m_choose)
                return;
            // The command runs once the menu has closed, with its own copy of the entry:
            // it may replace this menu.
            Glib::signal_idle().connect_once([choose = m_choose, entry = *chosen] { choose(entry); });
        });
        m_actions->add_action(action);
        const std::string detailed = std::string(actionGroupName) + "." + name;
        if (entry.swatch || (!entry.enabled && entry.tooltip)) {
            const std::string id = "row" + std::to_string(m_customRows.size());
            Glib::RefPtr<Gio::MenuItem> item = Gio::MenuItem::create(entry.title, "");
            item->set_attribute_value("custom", Glib::Variant<Glib::ustring>::create(id));
            section->append_item(item);
            addCustomRow(entry, id, detailed);
            continue;
        }
        section->append(entry.title, detailed);
    }
    closeSection();
    return menu;
}

void MenuSpecPopover::addCustomRow(const MenuEntry& entry, const std::string& id, const std::string& action)
{
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 6);
    if (entry.swatch) {
        const Rgba color = entry.swatch->resolvedNSColor();
        auto* swatch = Gtk::make_managed<Gtk::DrawingArea>();
        swatch->set_content_width(12);
        swatch->set_content_height(12);
        swatch->set_valign(Gtk::Align::CENTER);
        swatch->set_draw_func([color](const Cairo::RefPtr<Cairo::Context>& cr, int width, int height) {
            cr->arc(width / 2.0, height / 2.0, std::min(width, height) / 2.0 - 0.5, 0, 2 * M_PI);
            cr->set_source_rgba(color.red, color.green, color.blue, color.alpha);
            cr->fill_preserve();
            cr->set_source_rgba(0, 0, 0, 0.25);
            cr->set_line_width(1);
            cr->stroke();
        });
        row->append(*swatch);
    }
    auto* label = Gtk::make_managed<Gtk::Label>(entry.title);
    label->set_xalign(0);
    label->set_hexpand(true);
    row->append(*label);
    if (entry.marked)
        row->append(*Gtk::make_managed<Gtk::Image>(Glib::ustring("object-select-symbolic")));

    if (!entry.enabled) {
        // An insensitive row shows no tooltip: the row stays sensitive and only looks dim.
        label->add_css_class("dim-label");
        if (entry.tooltip)
            row->set_tooltip_text(*entry.tooltip);
        m_customRows.emplace_back(id, row);
        return;
    }
    auto* button = Gtk::make_managed<Gtk::Button>();
    button->set_has_frame(false);
    button->set_child(*row);
    button->set_action_name(action);
    if (entry.tooltip)
        button->set_tooltip_text(*entry.tooltip);
    button->signal_clicked().connect([this] { m_popover->popdown(); });
    m_customRows.emplace_back(id, button);
}

} // namespace tolvin::desktop
