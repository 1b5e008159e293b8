/*
 * Puts a symbol and a title into the row inherited from `CardToolbarControl` and runs a stored
 * action on a click. The constructor passes its arguments to `update`, so first values and later
 * ones take the same path.
 */
#include "UI/Views/Components/CardToolbarButton.hpp"

#include "Model/Components/CardToolbarMetrics.hpp"
#include "UI/Kit/TextAttributes.hpp"

namespace tolvin::desktop {

namespace {

// Between the symbol and the title.
constexpr int iconSpacing = 4;

} // namespace

CardToolbarButton::CardToolbarButton(std::string icon, std::string title, std::function<void()> action)
    : Glib::ObjectBase("TolvinCardToolbarButton")
    , CardToolbarControl(CardToolbarMetrics::buttonHorizontalPadding, iconSpacing)
    , m_icon(std::move(icon), CardToolbarMetrics::labelFontSize, CardToolbarMetrics::primaryForegroundColor)
{
    styleLabel(m_title, TextFont::system(CardToolbarMetrics::labelFontSize, TextFont::medium), CardToolbarMetrics::primaryForegroundColor);
    content().append(m_icon);
    content().append(m_title);
    // `icon` was moved into the symbol above, so its name is read back from there.
    update(m_icon.symbolName(), std::move(title), std::move(action));
}

void CardToolbarButton::update(std::string icon, std::string title, std::function<void()> action)
{
    m_icon.setSymbol(std::move(icon));
    if (m_title.get_text().raw() != title) {
        m_title.set_text(title);
        setAccessibleName(title);
    }
    m_action = std::move(action);
}

void CardToolbarButton::clicked(double, double)
{
    // Calling an empty `std::function` would throw.
    if (m_action)
        m_action();
}

} // namespace tolvin::desktop
