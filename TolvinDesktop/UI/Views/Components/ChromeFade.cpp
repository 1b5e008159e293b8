/*
 * Drives a widget's opacity from a frame-clock tick callback. setShown records the target, then
 * either calls finish at once or starts step, which runs once per frame and ends in finish too.
 * The widget is held by reference and must outlive this object, whose destructor removes a running
 * tick.
 */
#include "UI/Views/Components/ChromeFade.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

namespace {

bool animationsEnabled(Gtk::Widget& widget)
{
    gboolean enabled = TRUE;
    g_object_get(gtk_widget_get_settings(widget.gobj()), "gtk-enable-animations", &enabled, nullptr);
    return enabled;
}

double easeInOut(double t)
{
    return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
}

} // namespace

ChromeFade::ChromeFade(Gtk::Widget& widget, std::chrono::milliseconds duration)
    : m_widget(widget)
    , m_duration(duration)
    , m_isShown(widget.get_visible())
{
}

ChromeFade::~ChromeFade()
{
    if (m_tick)
        m_widget.remove_tick_callback(m_tick);
}

void ChromeFade::setShown(bool shown)
{
    if (shown == m_isShown)
        return;
    m_isShown = shown;
    // A hidden widget counts as opacity 0, because finish leaves it at opacity 1 and reading that
    // would start the fade-in fully opaque.
    const double current = m_widget.get_visible() ? m_widget.get_opacity() : 0;
    if (m_tick) {
        m_widget.remove_tick_callback(m_tick);
        m_tick = 0;
    }
    // Frames come only while the panel's parent is on screen.
    const Gtk::Widget* parent = m_widget.get_parent();
    if (!parent || !parent->get_mapped() || !animationsEnabled(m_widget)) {
        finish();
        return;
    }
    m_from = shown ? std::min(current, 1.0) : current;
    m_start = -1;
    m_widget.set_visible(true);
    m_widget.set_opacity(m_from);
    m_widget.set_can_target(shown);
    m_tick = m_widget.add_tick_callback([this](const Glib::RefPtr<Gdk::FrameClock>& clock) { return step(clock->get_frame_time()); });
}

bool ChromeFade::step(int64_t frameTime)
{
    if (m_start < 0)
        m_start = frameTime;
    // Both times are in microseconds: 150 ms is held as 150000, so 75000 after the first frame
    // gives 0.5, which the easing keeps at 0.5.
    const double progress = std::clamp(double(frameTime - m_start) / double(m_duration.count()), 0.0, 1.0);
    const double target = m_isShown ? 1 : 0;
    m_widget.set_opacity(m_from + (target - m_from) * easeInOut(progress));
    if (progress < 1)
        return G_SOURCE_CONTINUE;
    // G_SOURCE_REMOVE drops the callback, so the id is cleared to keep setShown and the destructor
    // from removing it again.
    m_tick = 0;
    finish();
    return G_SOURCE_REMOVE;
}

void ChromeFade::finish()
{
    m_widget.set_opacity(1);
    m_widget.set_can_target(true);
    m_widget.set_visible(m_isShown);
}

} // namespace tolvin::desktop
