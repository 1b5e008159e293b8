/*
 * Builds a trigger, a top-level panel of rows and a floating panel per submenu, then drives them
 * from two pieces of state: m_isExpanded here, and the hovered rows and active submenu held by
 * m_controller. Row callbacks report to the controller, whose changed signal runs refresh, and
 * refresh sets the chevron, the fades and the row fills from that state. Choosing an action resets
 * the controller, collapses the menu and only then calls the host.
 */
#include "UI/Views/Components/CanvasQuickAddMenu.hpp"

#include "Platform/MainExecutor.hpp"

namespace tolvin::desktop {

namespace {

// The row's text and icons: 12-point medium; the trigger's plus 14-point and its chevron
// 9-point semibold; a submenu row's chevron 10-point semibold.
constexpr double rowFontSize = 12;
constexpr double rowIconFrame = 16;
constexpr int rowPadding = 10;
constexpr int rowSpacing = 8;
constexpr int dividerInset = 8;

} // namespace

CanvasQuickAddMenu::CanvasQuickAddMenu(CanvasQuickAddMenuConfiguration configuration, OnSelect onSelect)
    : CanvasQuickAddMenu(std::move(configuration), std::move(onSelect), MainExecutor::instance())
{
}

CanvasQuickAddMenu::CanvasQuickAddMenu(CanvasQuickAddMenuConfiguration configuration, OnSelect onSelect, Executor& mainExecutor)
    : Glib::ObjectBase("TolvinCanvasQuickAddMenu")
    , m_configuration(std::move(configuration))
    , m_onSelect(std::move(onSelect))
    , m_controller(mainExecutor)
    , m_trigger(Gtk::Orientation::HORIZONTAL, 6)
    , m_plus("plus", 14, CanvasChromeStyle::secondaryLabel)
    , m_chevron("chevron.up", 9, CanvasChromeStyle::secondaryLabel)
{
    // The order matters: build creates the widgets and fills the maps that refresh walks, so it
    // comes before the signal can call refresh. The last call sets the first look.
    build();
    m_controllerChanged = m_controller.changed.connect([this] { refresh(); });
    refresh();
}

CanvasQuickAddMenu::~CanvasQuickAddMenu()
{
    // Detaching happens in the destructor's body, while the member widgets are still alive.
    detachAll();
}

void CanvasQuickAddMenu::build()
{
    m_trigger.set_tooltip_text("Add");
    // Its plus is a picture: screen readers need the word.
    gtk_accessible_update_property(GTK_ACCESSIBLE(m_trigger.gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, "Add", -1);
    m_trigger.setFill({ 1, 1, 1, 0.9 });
    m_trigger.setCornerRadius(m_configuration.cornerRadius);
    m_trigger.setShadow(ChromeShadow::chip());
    m_plus.set_size_request(14, 14);
    m_plus.set_margin_start(10);
    m_plus.set_margin_top(8);
    m_plus.set_margin_bottom(8);
    m_chevron.set_margin_end(10);
    m_chevron.set_valign(Gtk::Align::CENTER);
    m_trigger.append(m_plus);
    m_trigger.append(m_chevron);
    m_trigger.onClick = [this] { changeExpanded(!m_isExpanded); };
    setTrigger(m_trigger);

    m_topLevelPanel.setFill({ 1, 1, 1, 1 });
    m_topLevelPanel.setCornerRadius(m_configuration.cornerRadius);
    m_topLevelPanel.setShadow(ChromeShadow::panel());
    // The rows have square corners, so without the clip their highlight would show past the
    // panel's rounded ones.
    m_topLevelPanel.setClipsChildren(true);
    m_topLevelPanel.set_size_request(int(m_configuration.panelWidth), -1);
    m_topLevelPanel.set_halign(Gtk::Align::START);
    const auto& entries = m_configuration.entries;
    for (size_t index = 0; index < entries.size(); ++index) {
        const CanvasQuickAddEntry& entry = entries[index];
        const bool isLast = index + 1 == entries.size();
        ChromeButtonBox& row = addRow(m_topLevelPanel, m_topLevelParts, entry.title(), entry.iconName(), entry.submenu() != nullptr, isLast);
        // The callbacks below capture copies of the ids, not references to the loop's locals.
        const std::string entryID = entry.id();
        m_topLevelRows[entryID] = &row;
        if (const auto* submenu = entry.submenu()) {
            const std::string submenuID = submenu->id;
            // A click here only tells the controller. Unlike an action row it doesn't go through
            // select, so the menu stays expanded.
            row.onClick = [this, submenuID] { m_controller.toggleSubmenu(submenuID); };
            row.onHover = [this, entryID, submenuID](bool isHovering) {
                m_controller.handleTopLevelHover(entryID, submenuID, isHovering, m_isExpanded, m_configuration.hoverOpenDelay);
            };
        } else {
            // An entry with no submenu must carry an action; the callback keeps its own copy.
            const CanvasQuickAddAction action = *entry.action();
            row.onClick = [this, action] { select(action); };
            row.onHover = [this, entryID](bool isHovering) {
                m_controller.handleTopLevelHover(entryID, std::nullopt, isHovering, m_isExpanded, m_configuration.hoverOpenDelay);
            };
        }
        if (!isLast)
            ++m_topLevelDividers;
    }
    setStackedPanel(m_topLevelPanel);

    for (const auto& entry : entries) {
        const auto* submenu = entry.submenu();
        // Entries may share a submenu ID: the first one makes the panel and the later ones use it
        // too.
        if (!submenu || m_submenuPanels.contains(submenu->id))
            continue;
        Panel& panel = m_submenuPanels[submenu->id];
        panel.box = std::make_unique<ChromeSurfaceBox>(Gtk::Orientation::VERTICAL);
        panel.box->setFill({ 1, 1, 1, 1 });
        panel.box->setCornerRadius(m_configuration.cornerRadius);
        panel.box->setShadow(ChromeShadow::panel());
        panel.box->setClipsChildren(true);
        panel.box->set_size_request(int(m_configuration.panelWidth), -1);
        // Starts hidden; from here on refresh shows and hides it through its fade.
        panel.box->set_visible(false);
        panel.fade = std::make_unique<ChromeFade>(*panel.box, std::chrono::milliseconds(120));
        for (size_t index = 0; index < submenu->actions.size(); ++index) {
            const CanvasQuickAddAction action = submenu->actions[index];
            ChromeButtonBox& row = addRow(*panel.box, panel.parts, action.title, action.iconName, false, index + 1 == submenu->actions.size());
            // Action IDs need to be unique across all submenus: a repeat would replace the earlier
            // row here, and refresh would no longer set that row's fill.
            m_submenuRows[action.id] = &row;
            row.onClick = [this, action] { select(action); };
            row.onHover = [this, id = action.id](bool isHovering) { m_controller.handleSubmenuHover(id, isHovering); };
        }
        const double offset = m_configuration.submenuOffset(submenu->id);
        // The place is worked out from the stacked panel's frame at each call: with that panel's
        // top at y 100 and an offset of 68, the submenu starts at y 168.
        addFloatingPanel(*panel.box, [this, offset](const Frames& frames, const Size&) {
            return Point { frames.stacked.minX() + m_configuration.submenuX(), frames.stacked.minY() + offset };
        });
    }
}

ChromeButtonBox& CanvasQuickAddMenu::addRow(Gtk::Box& box, std::vector<std::unique_ptr<Gtk::Widget>>& parts, const std::string& title, const std::string& iconName, bool showsChevron, bool isLast)
{
    auto row = std::make_unique<ChromeButtonBox>(Gtk::Orientation::HORIZONTAL, rowSpacing);
    row->setCornerRadius(0);
    row->set_size_request(int(m_configuration.minItemWidth), int(m_configuration.rowHeight));
    row->set_hexpand(true);

    auto icon = std::make_unique<SymbolView>(iconName, rowFontSize, CanvasChromeStyle::primaryLabel);
    icon->set_size_request(int(rowIconFrame), int(rowIconFrame));
    icon->set_valign(Gtk::Align::CENTER);
    icon->set_margin_start(rowPadding);
    row->append(*icon);
    auto label = std::make_unique<Gtk::Label>(title);
    styleChromeLabel(*label, TextFont::system(rowFontSize, TextFont::medium), CanvasChromeStyle::primaryLabel);
    label->set_hexpand(true);
    label->set_xalign(0);
    // A chevron brings its own end margin; without one the label supplies it, so both kinds of row
    // end with the same padding.
    if (!showsChevron)
        label->set_margin_end(rowPadding);
    row->append(*label);
    // These widgets aren't managed by GTK's containers, so `parts` owns them. Moving a unique_ptr
    // doesn't move the widget, and the pointers held elsewhere stay valid.
    parts.push_back(std::move(icon));
    parts.push_back(std::move(label));
    if (showsChevron) {
        auto chevron = std::make_unique<SymbolView>("chevron.right", 10, CanvasChromeStyle::secondaryLabel);
        chevron->set_valign(Gtk::Align::CENTER);
        chevron->set_margin_end(rowPadding);
        row->append(*chevron);
        parts.push_back(std::move(chevron));
    }
    // The reference is taken before the row's pointer moves into `parts`, and is good for as long
    // as `parts` keeps the row.
    ChromeButtonBox& made = *row;
    box.append(made);
    parts.push_back(std::move(row));
    if (!isLast) {
        auto divider = std::make_unique<Gtk::Separator>(Gtk::Orientation::HORIZONTAL);
        divider->set_margin_start(dividerInset);
        divider->set_margin_end(dividerInset);
        box.append(*divider);
        parts.push_back(std::move(divider));
    }
    return made;
}

Gtk::Widget* CanvasQuickAddMenu::submenuPanel(const std::string& submenuID)
{
    const auto found = m_submenuPanels.find(submenuID);
    return found == m_submenuPanels.end() ? nullptr : found->second.box.get();
}

ChromeButtonBox* CanvasQuickAddMenu::topLevelRow(const std::string& entryID)
{
    const auto found = m_topLevelRows.find(entryID);
    return found == m_topLevelRows.end() ? nullptr : found->second;
}

ChromeButtonBox* CanvasQuickAddMenu::submenuRow(CanvasQuickAddActionID actionID)
{
    const auto found = m_submenuRows.find(actionID);
    return found == m_submenuRows.end() ? nullptr : found->second;
}

void CanvasQuickAddMenu::setExpanded(bool isExpanded)
{
    if (isExpanded == m_isExpanded)
        return;
    // The flag is set before the reset, so a refresh caused by the controller already sees the
    // menu collapsed.
    m_isExpanded = isExpanded;
    if (!isExpanded)
        m_controller.reset();
    refresh();
}

void CanvasQuickAddMenu::changeExpanded(bool isExpanded)
{
    // setExpanded reports nothing. Changes made by the menu's own clicks come through here, so the
    // host hears of them once the look is up to date.
    setExpanded(isExpanded);
    if (onExpandedChange)
        onExpandedChange(isExpanded);
}

void CanvasQuickAddMenu::select(const CanvasQuickAddAction& action)
{
    // setExpanded resets the controller only when the menu was expanded; this call also covers a
    // selection made while it is collapsed.
    m_controller.reset();
    changeExpanded(false);
    // The callback may replace the menu; nothing of it is touched afterwards.
    if (auto onSelect = m_onSelect)
        onSelect(action);
}

void CanvasQuickAddMenu::refresh()
{
    m_chevron.setSymbol(m_isExpanded ? "chevron.down" : "chevron.up");
    m_topLevelFade.setShown(m_isExpanded);
    // With no active submenu this is null, and the test below hides every submenu panel. That test
    // needs m_isExpanded as well, so a collapsed menu shows none whatever the controller holds.
    const CanvasQuickAddSubmenu* active = m_configuration.submenu(m_controller.activeSubmenuID());
    for (auto& [id, panel] : m_submenuPanels)
        panel.fade->setShown(m_isExpanded && active && active->id == id);
    const Rgba highlight = CanvasChromeStyle::rowHighlight.withAlpha(m_configuration.rowHoverOpacity);
    for (auto& [id, row] : m_topLevelRows)
        row->setFill(m_controller.hoveredTopLevelEntryID() == id ? highlight : Rgba { 0, 0, 0, 0 });
    for (auto& [id, row] : m_submenuRows)
        row->setFill(m_controller.hoveredSubmenuActionID() == id ? highlight : Rgba { 0, 0, 0, 0 });
    queue_resize();
}

} // namespace tolvin::desktop
