/*
 * Places a trigger, a stacked panel and floating panels as children of one custom widget.
 * measure_vfunc asks for room for the visible trigger and stacked panel; size_allocate_vfunc then
 * works upwards from the bottom edge, records both frames in m_frames and hands them to the
 * placement of each visible floating panel. Children must stay alive until detachAll has
 * unparented them.
 */
#include "UI/Views/Components/ChromeMenuLayout.hpp"

#include <algorithm>

namespace tolvin::desktop {

namespace {

Size naturalSize(Gtk::Widget& widget)
{
    Gtk::Requisition minimum;
    Gtk::Requisition natural;
    widget.get_preferred_size(minimum, natural);
    return { double(natural.get_width()), double(natural.get_height()) };
}

void allocate(Gtk::Widget& widget, const Rect& frame)
{
    widget.size_allocate(Gtk::Allocation(int(frame.minX()), int(frame.minY()), int(frame.width()), int(frame.height())), -1);
}

} // namespace

ChromeMenuLayout::ChromeMenuLayout() = default;

ChromeMenuLayout::~ChromeMenuLayout()
{
    detachAll();
}

// Clears the pointers as it goes, so the base destructor's second call, after a subclass has made
// the first, finds nothing and touches no destroyed member.
void ChromeMenuLayout::detachAll()
{
    for (const auto& floating : m_floating)
        floating.widget->unparent();
    m_floating.clear();
    if (m_stacked)
        m_stacked->unparent();
    m_stacked = nullptr;
    if (m_trigger)
        m_trigger->unparent();
    m_trigger = nullptr;
}

void ChromeMenuLayout::setTrigger(Gtk::Widget& trigger)
{
    m_trigger = &trigger;
    trigger.set_parent(*this);
}

void ChromeMenuLayout::setStackedPanel(Gtk::Widget& panel)
{
    m_stacked = &panel;
    panel.set_parent(*this);
}

void ChromeMenuLayout::addFloatingPanel(Gtk::Widget& panel, Placement placement)
{
    m_floating.push_back({ &panel, std::move(placement) });
    // Later children are drawn, and picked, above earlier ones.
    panel.set_parent(*this);
}

Gtk::SizeRequestMode ChromeMenuLayout::get_request_mode_vfunc() const
{
    return Gtk::SizeRequestMode::CONSTANT_SIZE;
}

void ChromeMenuLayout::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural, int& minimumBaseline,
    int& naturalBaseline) const
{
    minimumBaseline = naturalBaseline = -1;
    Size trigger;
    if (m_trigger && m_trigger->get_visible())
        trigger = naturalSize(*m_trigger);
    Size stacked;
    const bool hasStacked = m_stacked && m_stacked->get_visible();
    if (hasStacked)
        stacked = naturalSize(*m_stacked);
    // The wider of the two sets the width, while heights add up: a trigger 30 high under a panel
    // 100 high gives 30 + 100 + 4 = 134. A hidden panel drops the gap too.
    const double extent = orientation == Gtk::Orientation::HORIZONTAL
        ? std::max(trigger.width, stacked.width)
        : trigger.height + (hasStacked ? stacked.height + stackedPanelGap : 0);
    minimum = natural = int(extent);
}

void ChromeMenuLayout::size_allocate_vfunc(int width, int height, int)
{
    m_frames = {};
    if (m_trigger && m_trigger->get_visible()) {
        const Size size = naturalSize(*m_trigger);
        m_frames.trigger = Rect(0, height - size.height, std::min<double>(size.width, width), size.height);
        allocate(*m_trigger, m_frames.trigger);
    }
    if (m_stacked && m_stacked->get_visible()) {
        const Size size = naturalSize(*m_stacked);
        // Measured up from the trigger's top edge: in a height of 134 with a trigger of 30, the
        // trigger starts at 104 and a panel of 100 at 104 - 4 - 100 = 0.
        m_frames.stacked = Rect(0, m_frames.trigger.minY() - stackedPanelGap - size.height, size.width, size.height);
        allocate(*m_stacked, m_frames.stacked);
    }
    // Runs last, since a placement reads the frames filled in above. The origin is not clamped, so
    // it may be negative.
    for (const auto& floating : m_floating) {
        if (!floating.widget->get_visible())
            continue;
        const Size size = naturalSize(*floating.widget);
        const Point origin = floating.placement(m_frames, size);
        allocate(*floating.widget, Rect(origin.x, origin.y, size.width, size.height));
    }
}

} // namespace tolvin::desktop
