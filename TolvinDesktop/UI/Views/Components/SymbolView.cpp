/*
 * Shows one symbol as a widget that takes no pointer input. The setters keep the name, colour and
 * angle, and each queues a redraw only when its value changes; `snapshot_vfunc` then draws from
 * the stored values. The point size is fixed at construction, so no setter needs a new layout.
 */
#include "UI/Views/Components/SymbolView.hpp"

#include "Render/Controls/SymbolImages.hpp"
#include "UI/Kit/CairoSnapshot.hpp"

#include <cmath>

namespace tolvin::desktop {

SymbolView::SymbolView(std::string symbolName, double pointSize, const Rgba& color)
    : Glib::ObjectBase("TolvinSymbolView")
    , m_symbolName(std::move(symbolName))
    , m_pointSize(pointSize)
    , m_color(color)
{
    set_can_target(false);
    set_valign(Gtk::Align::CENTER);
    set_halign(Gtk::Align::CENTER);
}

void SymbolView::setSymbol(std::string symbolName)
{
    if (symbolName == m_symbolName)
        return;
    m_symbolName = std::move(symbolName);
    queue_draw();
}

void SymbolView::setColor(const Rgba& color)
{
    if (color == m_color)
        return;
    m_color = color;
    queue_draw();
}

void SymbolView::setRotation(double radians)
{
    if (radians == m_rotation)
        return;
    m_rotation = radians;
    queue_draw();
}

Gtk::SizeRequestMode SymbolView::get_request_mode_vfunc() const
{
    return Gtk::SizeRequestMode::CONSTANT_SIZE;
}

void SymbolView::measure_vfunc(Gtk::Orientation, int, int& minimum, int& natural, int& minimumBaseline, int& naturalBaseline) const
{
    // A square rounded up to whole pixels: a size of 16.5 asks for 17 by 17.
    minimum = natural = static_cast<int>(std::ceil(m_pointSize));
    minimumBaseline = naturalBaseline = -1;
}

void SymbolView::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot)
{
    const double width = get_width();
    const double height = get_height();
    // Centred with the exact size, not the rounded one: 16.5 in 17 pixels leaves 0.25 on each
    // side.
    const Rect box { (width - m_pointSize) / 2, (height - m_pointSize) / 2, m_pointSize, m_pointSize };
    drawWithCairo(snapshot, { 0, 0, width, height },
        [&](cairo_t* cr) { SymbolImages::draw(cr, m_symbolName, box, m_color, m_rotation); });
}

} // namespace tolvin::desktop
