// A MenuSpec shown as a Gtk::PopoverMenu. Every entry gets an action of the popover's own
// action group ("canvasmenu"), stateful where the entry can carry a check mark, disabled
// where the entry is; choosing one hands the entry back. GTK 4.8 draws no image or
// tooltip on a menu item, so colour entries (their 12-point swatch) and disabled entries
// with a reason (shown as the row's tooltip) are custom rows.
// The menu is shown whole where the monitor has room: it scrolls only when it is taller.
#pragma once

#include "Model/ViewModels/ContextMenus/MenuSpec.hpp"

#include "Platform/Geometry.hpp"

#include <gtkmm.h>

#include <functional>
#include <vector>

namespace tolvin::desktop {

class MenuSpecPopover {
public:
    static constexpr const char* actionGroupName = "canvasmenu";

    using Choose = std::function<void(const MenuEntry&)>;

    // Inserts the action group on `parent` (replacing an earlier menu's) and parents the
    // popover to it.
    MenuSpecPopover(Gtk::Widget& parent, MenuSpec spec, Choose choose);
    ~MenuSpecPopover();
    MenuSpecPopover(const MenuSpecPopover&) = delete;
    MenuSpecPopover& operator=(const MenuSpecPopover&) = delete;

    Gtk::PopoverMenu& popover() { return *m_popover; }
    const Glib::RefPtr<Gio::SimpleActionGroup>& actions() const { return m_actions; }
    // The name of the entry's action ("canvasmenu.e3"), for tests; empty for none.
    std::string actionNameFor(const std::vector<size_t>& path) const;
    void popupAt(Point inParent);

private:
    // What the menu keeps clear at the monitor's top and bottom.
    static constexpr int screenMargin = 8;

    void showWholeMenu();
    Glib::RefPtr<Gio::Menu> buildMenu(const std::vector<MenuEntry>& entries, std::vector<size_t> path);
    void addCustomRow(const MenuEntry& entry, const std::string& id, const std::string& action);

    Gtk::Widget& m_parent;
    MenuSpec m_spec;
    Choose m_choose;
    Glib::RefPtr<Gio::SimpleActionGroup> m_actions;
    std::unique_ptr<Gtk::PopoverMenu> m_popover;
    struct Slot {
        std::vector<size_t> path;
        std::string action;
    };
    std::vector<Slot> m_slots;
    std::vector<std::pair<std::string, Gtk::Widget*>> m_customRows;
    sigc::connection m_wholeMenu;
};

} // namespace tolvin::desktop
