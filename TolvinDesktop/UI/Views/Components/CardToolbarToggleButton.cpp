/*
 * Joins an icon and a title in a CardToolbarControl and recolours them when the on state changes.
 * The constructor and later changes share one path, update, which compares the new values with the
 * old. clicked runs the stored action and leaves m_isActive alone, so a new look has to come in
 * through update.
 */
#include "UI/Views/Components/CardToolbarToggleButton.hpp"

#include "Model/Components/CardToolbarMetrics.hpp"
#include "UI/Kit/TextAttributes.hpp"

namespace tolvin::desktop {

namespace {

constexpr int iconSpacing = 4;

TextFont labelFont()
{
    return TextFont::system(CardToolbarMetrics::labelFontSize, TextFont::medium);
}

} // namespace

// m_isActive starts as the opposite of the requested state so that the first update sees a change:
// asked for true, it starts false, gets past the early return and applies the accessible state,
// colours and font.
CardToolbarToggleButton::CardToolbarToggleButton(std::string icon, std::string title, bool isActive, std::function<void()> action)
    : Glib::ObjectBase("TolvinCardToolbarToggleButton")
    , CardToolbarControl(CardToolbarMetrics::buttonHorizontalPadding, iconSpacing)
    , m_icon(std::move(icon), CardToolbarMetrics::labelFontSize, CardToolbarMetrics::toggleForegroundColor(isActive))
    , m_isActive(!isActive)
{
    content().append(m_icon);
    content().append(m_title);
    update(m_icon.symbolName(), std::move(title), isActive, std::move(action));
}

void CardToolbarToggleButton::update(std::string icon, std::string title, bool isActive, std::function<void()> action)
{
    m_icon.setSymbol(std::move(icon));
    if (m_title.get_text().raw() != title) {
        m_title.set_text(title);
        setAccessibleName(title);
    }
    // Replaced before the early return, so a new callback takes effect even when the state is
    // unchanged.
    m_action = std::move(action);
    if (isActive == m_isActive)
        return;
    m_isActive = isActive;
    gtk_accessible_update_state(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_STATE_CHECKED, isActive ? GTK_ACCESSIBLE_TRISTATE_TRUE : GTK_ACCESSIBLE_TRISTATE_FALSE, -1);
    const Rgba foreground = CardToolbarMetrics::toggleForegroundColor(isActive);
    m_icon.setColor(foreground);
    styleLabel(m_title, labelFont(), foreground);
    queue_draw();
}

Rgba CardToolbarToggleButton::backgroundColor() const
{
    return CardToolbarMetrics::toggleBackgroundColor(m_isActive, isHovered());
}

void CardToolbarToggleButton::clicked(double, double)
{
    if (m_action)
        m_action();
}

} // namespace tolvin::desktop
