/*
 * Turns the list from ZoomControlMenuItem::menuItems() into panel rows, matching rows, items and
 * actions by their position in it. A click goes through run(), which calls the host's callback and
 * then collapses the panel. Pointer movement goes through m_hover, and refreshRows() derives the
 * row fills from it.
 */
#include "UI/Views/Components/ZoomControlPicker.hpp"

#include "UI/Kit/TextAttributes.hpp"

namespace tolvin::desktop {

namespace {

constexpr int panelMinimumWidth = 190;
constexpr int shortcutMinimumGap = 12;

} // namespace

ZoomControlPicker::ZoomControlPicker(double zoomLevel, Actions actions)
    : Glib::ObjectBase("TolvinZoomControlPicker")
    , m_actions(std::move(actions))
{
    styleLabel(m_zoomText, TextFont::monospaced(12, TextFont::medium), CanvasChromeStyle::secondaryLabel);
    setLeading(m_zoomText);
    setZoomLevel(zoomLevel);
    trigger().set_tooltip_text("Zoom");
    optionsPanel().set_size_request(panelMinimumWidth, -1);

    const auto& items = ZoomControlMenuItem::menuItems();
    for (size_t index = 0; index < items.size(); ++index) {
        const ZoomControlMenuItem& item = items[index];
        ChromeButtonBox& row = addRow(index + 1 < items.size());
        auto& icon = keep(std::make_unique<SymbolView>(item.iconName, 12, CanvasChromeStyle::primaryLabel));
        icon.set_size_request(16, 16);
        icon.set_margin_start(10);
        icon.set_margin_top(8);
        icon.set_margin_bottom(8);
        row.append(icon);
        auto& title = keep(std::make_unique<Gtk::Label>(item.title));
        styleLabel(title, TextFont::system(12, TextFont::medium), CanvasChromeStyle::primaryLabel);
        title.set_xalign(0);
        row.append(title);
        auto& gap = keep(std::make_unique<Gtk::Box>());
        gap.set_size_request(shortcutMinimumGap, -1);
        gap.set_hexpand(true);
        row.append(gap);
        if (item.shortcut) {
            auto& shortcut = keep(std::make_unique<Gtk::Label>(*item.shortcut));
            styleLabel(shortcut, TextFont::monospaced(12, TextFont::medium), CanvasChromeStyle::secondaryLabel);
            shortcut.set_margin_end(10);
            row.append(shortcut);
        } else {
            // Without a shortcut label the gap is the row's last child, so it carries the 10 point
            // end margin instead.
            gap.set_margin_end(10);
        }
        // Chosen by index, not by id: reordering the menu items means reordering this chain, and a
        // fifth item would get onFocusContent. The pointer refers to the member m_actions, so it
        // stays valid as long as the picker.
        const std::function<void()>* action = index == 0 ? &m_actions.onZoomIn
            : index == 1                                 ? &m_actions.onZoomOut
            : index == 2                                 ? &m_actions.onZoomToActualSize
                                                         : &m_actions.onFocusContent;
        row.onClick = [this, action] { run(*action); };
        row.onHover = [this, id = item.id](bool isHovering) {
            m_hover.update(id, isHovering);
            refreshRows();
        };
    }
}

void ZoomControlPicker::setZoomLevel(double zoomLevel)
{
    const std::string text = zoomPercentageText(zoomLevel);
    // Levels that give the same text leave the label untouched.
    if (m_zoomText.get_text().raw() != text)
        m_zoomText.set_text(text);
}

void ZoomControlPicker::clearHover()
{
    m_hover.clear();
}

void ZoomControlPicker::refreshRows()
{
    const auto& items = ZoomControlMenuItem::menuItems();
    // Stops at the shorter list, so a call made before all rows exist stays in bounds.
    for (size_t index = 0; index < rows().size() && index < items.size(); ++index)
        rows()[index]->setFill(m_hover.isHovered(items[index].id) ? CanvasChromeStyle::rowHighlight : Rgba { 0, 0, 0, 0 });
}

void ZoomControlPicker::run(const std::function<void()>& action)
{
    // Calls a copy, which lives until the call returns; an empty action is skipped, yet the panel
    // still collapses.
    if (auto run = action)
        run();
    // Uses the picker after the action, so the action must not destroy it.
    changeExpanded(false);
}

} // namespace tolvin::desktop
