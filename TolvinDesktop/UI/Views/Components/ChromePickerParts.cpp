/*
 * Builds the shared picker from a trigger and a floating options panel, both handed to
 * ChromeMenuLayout. A click goes through changeExpanded, which calls setExpanded and then tells
 * the host; setExpanded does not call onExpandedChange, so a host can pass its own state in
 * without hearing it back. Subclasses fill the rows and supply clearHover and refreshRows.
 */
#include "UI/Views/Components/ChromePickerParts.hpp"

namespace tolvin::desktop {

namespace {

constexpr int dividerInset = 8;

} // namespace

ChromePicker::ChromePicker()
    : m_trigger(Gtk::Orientation::HORIZONTAL, 6)
    , m_chevron("chevron.up", 9, CanvasChromeStyle::secondaryLabel)
{
    m_chevron.set_margin_end(10);
    m_chevron.set_valign(Gtk::Align::CENTER);
    m_trigger.append(m_chevron);
    m_trigger.setFill({ 1, 1, 1, 0.9 });
    m_trigger.setShadow(ChromeShadow::chip());
    m_trigger.onClick = [this] { changeExpanded(!m_isExpanded); };
    setTrigger(m_trigger);

    m_panel.setFill({ 1, 1, 1, 1 });
    m_panel.setShadow(ChromeShadow::panel());
    m_panel.setClipsChildren(true);
    // Hidden before the fade is made, because ChromeFade takes its starting state from the
    // widget's visibility; otherwise the first setShown(true) would return early.
    m_panel.set_visible(false);
    m_panelFade = std::make_unique<ChromeFade>(m_panel, std::chrono::milliseconds(150));
    addFloatingPanel(m_panel, [](const Frames& frames, const Size& size) {
        // A trigger 120 wide at the top-left corner and a panel 200 by 100 give x = 120 - 200 =
        // -80 and y = 0 - 4 - 100 = -104.
        return Point { frames.trigger.maxX() - size.width, frames.trigger.minY() - stackedPanelGap - size.height };
    });
}

void ChromePicker::setLeading(Gtk::Widget& leading)
{
    leading.set_margin_start(10);
    leading.set_margin_top(8);
    leading.set_margin_bottom(8);
    leading.set_valign(Gtk::Align::CENTER);
    m_trigger.prepend(leading);
}

// The trigger and the panel are members of this class and die before the base destructor runs, so
// they are unparented here.
ChromePicker::~ChromePicker()
{
    detachAll();
}

ChromeButtonBox& ChromePicker::addRow(bool hasDividerAfter)
{
    auto& row = keep(std::make_unique<ChromeButtonBox>(Gtk::Orientation::HORIZONTAL, 8));
    row.setCornerRadius(0);
    m_panel.append(row);
    m_rows.push_back(&row);
    if (hasDividerAfter) {
        auto& divider = keep(std::make_unique<Gtk::Separator>(Gtk::Orientation::HORIZONTAL));
        divider.set_margin_start(dividerInset);
        divider.set_margin_end(dividerInset);
        m_panel.append(divider);
        ++m_dividers;
    }
    return row;
}

void ChromePicker::setExpanded(bool isExpanded)
{
    if (isExpanded == m_isExpanded)
        return;
    m_isExpanded = isExpanded;
    if (!isExpanded)
        clearHover();
    m_chevron.setSymbol(isExpanded ? "chevron.down" : "chevron.up");
    m_panelFade->setShown(isExpanded);
    refreshRows();
    queue_resize();
}

void ChromePicker::changeExpanded(bool isExpanded)
{
    setExpanded(isExpanded);
    if (onExpandedChange)
        onExpandedChange(isExpanded);
}

} // namespace tolvin::desktop
