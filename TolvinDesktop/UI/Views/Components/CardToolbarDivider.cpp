/*
 * Draws a line of fixed size that takes no part in pointer input. Measuring and drawing use the
 * same two metrics, so the space asked for matches what is painted.
 */
#include "UI/Views/Components/CardToolbarDivider.hpp"

#include "Model/Components/CardToolbarMetrics.hpp"

namespace tolvin::desktop {

CardToolbarDivider::CardToolbarDivider()
    : Glib::ObjectBase("TolvinCardToolbarDivider")
{
    set_valign(Gtk::Align::CENTER);
    set_can_target(false);
}

// Neither dimension depends on the other, so GTK can measure each without a size for the other.
Gtk::SizeRequestMode CardToolbarDivider::get_request_mode_vfunc() const
{
    return Gtk::SizeRequestMode::CONSTANT_SIZE;
}

void CardToolbarDivider::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural, int& minimumBaseline,
    int& naturalBaseline) const
{
    const double size = orientation == Gtk::Orientation::HORIZONTAL ? CardToolbarMetrics::dividerWidth : CardToolbarMetrics::dividerHeight;
    minimum = natural = static_cast<int>(size);
    // A baseline of -1 tells GTK that there is none to align to.
    minimumBaseline = naturalBaseline = -1;
}

void CardToolbarDivider::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot)
{
    const Rgba& color = CardToolbarMetrics::dividerColor;
    const Gdk::RGBA rgba(float(color.red), float(color.green), float(color.blue), float(color.alpha));
    snapshot->append_color(rgba, Gdk::Rectangle(0, 0, int(CardToolbarMetrics::dividerWidth), int(CardToolbarMetrics::dividerHeight)));
}

} // namespace tolvin::desktop
