/*
 * Shows a caption and a value, and opens a menu of options at the point of the click. The menu is
 * a model whose items name actions in a group placed on the control; each action carries its
 * option's value and a copy of the callback. `showMenu` makes the popover and fills it, `update`
 * refills it if the options or the selection change meanwhile, and closing schedules the removal
 * of popover and actions together. A choice is reported to the callback, and the selection shown
 * here changes when `update` brings it back.
 */
#include "UI/Views/Components/CardToolbarDropdown.hpp"

#include "Model/Components/CardToolbarMetrics.hpp"
#include "UI/Kit/TextAttributes.hpp"

#include <gtk/gtk.h>

namespace tolvin::desktop {

namespace {

constexpr const char* actionGroupName = "dropdown";

// Named by position, so two options cannot share an action even if their values are equal. Index 2
// gives "option-2", which the menu refers to as "dropdown.option-2".
std::string optionActionName(size_t index)
{
    return "option-" + std::to_string(index);
}

} // namespace

// What one menu item runs: the option's value handed to the drop-down's choice. Each
// item's action holds its own, for as long as the menu is open.
struct CardToolbarDropdown::MenuTarget {
    // Both members are copies, so a later `update` does not alter what an existing item runs.
    std::string value;
    std::function<void(const std::string&)> onSelect;

    void menuItemSelected() const
    {
        if (onSelect)
            onSelect(value);
    }
};

CardToolbarDropdown::CardToolbarDropdown(std::string label, std::string displayValue, std::vector<Option> options,
    std::string selectedValue, std::function<void(const std::string&)> onSelect)
    : Glib::ObjectBase("TolvinCardToolbarDropdown")
    , CardToolbarControl(CardToolbarMetrics::dropdownHorizontalPadding, static_cast<int>(CardToolbarMetrics::dropdownSpacing))
    , m_chevron("chevron.up.chevron.down", CardToolbarMetrics::chevronFontSize, CardToolbarMetrics::secondaryForegroundColor)
{
    styleLabel(m_caption, TextFont::system(CardToolbarMetrics::captionFontSize, TextFont::medium), CardToolbarMetrics::secondaryForegroundColor);
    styleLabel(m_value, TextFont::monospaced(CardToolbarMetrics::labelFontSize, TextFont::medium), CardToolbarMetrics::primaryForegroundColor);
    content().append(m_caption);
    content().append(m_value);
    content().append(m_chevron);
    update(std::move(label), std::move(displayValue), std::move(options), std::move(selectedValue), std::move(onSelect));
}

// A popover attached with `set_parent` must be detached before its parent is finalized.
CardToolbarDropdown::~CardToolbarDropdown()
{
    if (m_menu)
        m_menu->unparent();
}

void CardToolbarDropdown::update(std::string label, std::string displayValue, std::vector<Option> options,
    std::string selectedValue, std::function<void(const std::string&)> onSelect)
{
    if (m_caption.get_text().raw() != label) {
        m_caption.set_text(label);
        setAccessibleName(label);
    }
    if (m_value.get_text().raw() != displayValue)
        m_value.set_text(displayValue);
    // The comparison has to come before the moves below, which overwrite the old values.
    const bool menuChanged = options != m_options || selectedValue != m_selectedValue;
    m_options = std::move(options);
    m_selectedValue = std::move(selectedValue);
    m_onSelect = std::move(onSelect);
    if (m_menu && menuChanged)
        rebuildMenu();
}

void CardToolbarDropdown::clicked(double x, double y)
{
    showMenu(x, y);
}

void CardToolbarDropdown::showMenu(double x, double y)
{
    if (!m_menu) {
        m_menu = std::make_unique<Gtk::PopoverMenu>();
        m_menu->set_parent(*this);
        m_menu->set_has_arrow(false);
        m_menu->set_position(Gtk::PositionType::BOTTOM);
        m_menu->signal_closed().connect([this] { closeMenu(); });
    }
    // Refilled on each opening, which also brings in a callback that `update` stored without
    // rebuilding.
    rebuildMenu();
    // The menu hangs from a one-point rectangle at the click, in the control's coordinates: (30.6,
    // 12.2) becomes (30, 12).
    m_menu->set_pointing_to(Gdk::Rectangle(static_cast<int>(x), static_cast<int>(y), 1, 1));
    m_menu->popup();
}

void CardToolbarDropdown::rebuildMenu()
{
    auto model = Gio::Menu::create();
    m_menuActions = Gio::SimpleActionGroup::create();
    for (size_t index = 0; index < m_options.size(); ++index) {
        const Option& option = m_options[index];
        const std::string name = optionActionName(index);
        // The boolean state is what GTK draws as a check mark. With a handler connected,
        // activation does not toggle it, so the mark stays until a rebuild.
        auto action = Gio::SimpleAction::create_bool(name, option.value == m_selectedValue);
        action->signal_activate().connect(
            [target = MenuTarget { option.value, m_onSelect }](const Glib::VariantBase&) { target.menuItemSelected(); });
        m_menuActions->add_action(action);
        model->append(option.label, std::string(actionGroupName) + "." + name);
    }
    // The popover is a child of the control and finds the group by looking up through its parents.
    // A group already there under this name is replaced.
    insert_action_group(actionGroupName, m_menuActions);
    m_menu->set_menu_model(model);
}

void CardToolbarDropdown::closeMenu()
{
    // The menu and its actions go once it has closed, after the item's action has run and
    // the frame that lets go of the menu.
    m_closedMenuLeaving.schedule(*this, [this] { dropClosedMenu(); });
}

void CardToolbarDropdown::dropClosedMenu()
{
    // The menu may have been opened again between the closing and this call, and is then left
    // alone.
    if (!m_menu || m_menu->get_visible())
        return;
    m_menu->unparent();
    m_menu.reset();
    gtk_widget_insert_action_group(GTK_WIDGET(gobj()), actionGroupName, nullptr);
    m_menuActions.reset();
}

// Reads the check marks back from the actions' states, not from `m_selectedValue`, so it reports
// what the menu shows. Without a menu the list is empty.
std::vector<std::pair<std::string, bool>> CardToolbarDropdown::menuItems() const
{
    std::vector<std::pair<std::string, bool>> items;
    if (!m_menu || !m_menuActions)
        return items;
    for (size_t index = 0; index < m_options.size(); ++index) {
        bool checked = false;
        auto action = std::dynamic_pointer_cast<Gio::SimpleAction>(m_menuActions->lookup_action(optionActionName(index)));
        if (action)
            action->get_state(checked);
        items.emplace_back(m_options[index].label, checked);
    }
    return items;
}

void CardToolbarDropdown::chooseMenuItem(size_t index)
{
    // The actions exist only while the popover does, since both are dropped together, so this test
    // covers `m_menu` too.
    if (!m_menuActions || index >= m_options.size())
        return;
    m_menuActions->activate_action(optionActionName(index));
    m_menu->popdown();
}

} // namespace tolvin::desktop
