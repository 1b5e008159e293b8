/*
 * Builds chips of one shared shape and lets one of them switch its look. The base constructor sets
 * the size, shadow, names and resting look; setLook changes the symbol's colour and the white fill
 * together, and the action button calls it when its active state flips. The status indicators set
 * no onClick and keep the resting look.
 */
#include "UI/Views/Components/CanvasChromeChip.hpp"

namespace tolvin::desktop {

namespace {

constexpr double restingFillOpacity = 0.9;
constexpr double activeFillOpacity = 0.96;

} // namespace

CanvasChromeChip::CanvasChromeChip(std::string symbolName, const std::string& tooltip)
    : m_symbol(std::move(symbolName), 12, CanvasChromeStyle::secondaryLabel)
{
    m_symbol.set_size_request(14, 14);
    m_symbol.set_margin_start(10);
    m_symbol.set_margin_end(10);
    m_symbol.set_margin_top(8);
    m_symbol.set_margin_bottom(8);
    append(m_symbol);
    set_halign(Gtk::Align::START);
    set_valign(Gtk::Align::END);
    setShadow(ChromeShadow::chip());
    set_tooltip_text(tooltip);
    // The -1 ends the variadic list of property and value pairs.
    gtk_accessible_update_property(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, tooltip.c_str(), -1);
    setLook(CanvasChromeStyle::secondaryLabel, restingFillOpacity);
}

void CanvasChromeChip::setLook(const Rgba& symbolColor, double fillOpacity)
{
    m_symbol.setColor(symbolColor);
    setFill({ 1, 1, 1, fillOpacity });
}

CanvasActionMenuButton::CanvasActionMenuButton(bool isActive, std::function<void()> action)
    : Glib::ObjectBase("TolvinCanvasActionMenuButton")
    , CanvasChromeChip("keyboard", "Open Action Menu")
{
    onClick = std::move(action);
    // The opposite state is stored first, because setActive returns early when nothing changes and
    // would then skip the look.
    m_isActive = !isActive;
    setActive(isActive);
}

void CanvasActionMenuButton::setActive(bool isActive)
{
    if (isActive == m_isActive)
        return;
    m_isActive = isActive;
    setLook(isActive ? CanvasChromeStyle::primaryLabel : CanvasChromeStyle::secondaryLabel, isActive ? activeFillOpacity : restingFillOpacity);
}

CanvasAgentGuideStatusIndicator::CanvasAgentGuideStatusIndicator()
    : Glib::ObjectBase("TolvinCanvasAgentGuideStatusIndicator")
    , CanvasChromeChip("book.and.wrench", "Board Agent Guide Active")
{
}

CanvasShareStatusIndicator::CanvasShareStatusIndicator()
    : Glib::ObjectBase("TolvinCanvasShareStatusIndicator")
    , CanvasChromeChip("globe", "Shared to Web")
{
}

} // namespace tolvin::desktop
