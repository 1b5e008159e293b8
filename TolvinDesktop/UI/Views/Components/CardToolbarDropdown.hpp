// A toolbar caption with a value that opens a menu of choices at the pointer: one item
// per option in order, titled by its label, checked when its value is the selected one
// (none when nothing matches, every one whose value does). Choosing an item hands its
// value to `onSelect`. The control keeps its ideal size: a long value widens it.
#pragma once

#include "UI/Kit/AfterNextFrame.hpp"
#include "UI/Views/Components/CardToolbarControl.hpp"
#include "UI/Views/Components/SymbolView.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tolvin::desktop {

class CardToolbarDropdown final : public CardToolbarControl {
public:
    struct Option {
        std::string value;
        std::string label;

        bool operator==(const Option&) const = default;
    };

    CardToolbarDropdown(std::string label, std::string displayValue, std::vector<Option> options, std::string selectedValue,
        std::function<void(const std::string&)> onSelect);
    ~CardToolbarDropdown() override;

    // An open menu takes the new options and checks in place.
    void update(std::string label, std::string displayValue, std::vector<Option> options, std::string selectedValue,
        std::function<void(const std::string&)> onSelect);

    // Pops the menu up at (x, y) in the control's coordinates.
    void showMenu(double x, double y);

    // The open menu; null while none is.
    Gtk::PopoverMenu* menu() const { return m_menu.get(); }
    // The open menu's items as (label, checked), in order; empty while none is open.
    std::vector<std::pair<std::string, bool>> menuItems() const;
    // Chooses item `index` of the open menu, as a click on it does.
    void chooseMenuItem(size_t index);

    std::string displayValue() const { return m_value.get_text(); }

protected:
    void clicked(double x, double y) override;

private:
    struct MenuTarget;

    void rebuildMenu();
    void closeMenu();
    void dropClosedMenu();

    Gtk::Label m_caption;
    Gtk::Label m_value;
    SymbolView m_chevron;
    std::vector<Option> m_options;
    std::string m_selectedValue;
    std::function<void(const std::string&)> m_onSelect;

    Glib::RefPtr<Gio::SimpleActionGroup> m_menuActions;
    std::unique_ptr<Gtk::PopoverMenu> m_menu;
    AfterNextFrame m_closedMenuLeaving;
};

} // namespace tolvin::desktop
