/*
 * Shows a loading card at the fixed size its layout was given at construction. While mapped with
 * animations on, a tick callback stores each frame's time and queues a redraw, and the snapshot
 * turns that time into the seconds the painter gets. Unmapping ends the ticking, so a hidden card
 * asks for no frames.
 */
#include "UI/Views/Canvas/SkeletonCardWidget.hpp"

#include "Render/Painters/SkeletonCardPainter.hpp"
#include "UI/Kit/CairoSnapshot.hpp"

#include <cmath>

namespace tolvin::desktop {

SkeletonCardWidget::SkeletonCardWidget(SkeletonVariant variant, double cardWidth, Rgba borderColor)
    : Glib::ObjectBase("TolvinSkeletonCard")
    , m_layout(SkeletonCardLayout::make(variant, cardWidth))
    , m_borderColor(borderColor)
{
    set_can_target(false);
    // The border is painted past the widget's own bounds, and hidden overflow would cut it off.
    set_overflow(Gtk::Overflow::VISIBLE);
}

SkeletonCardWidget::~SkeletonCardWidget()
{
    // The callback holds a bare pointer to this object, so it must not outlive it.
    if (m_tick)
        gtk_widget_remove_tick_callback(GTK_WIDGET(gobj()), m_tick);
}

void SkeletonCardWidget::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural, int& minimumBaseline,
    int& naturalBaseline) const
{
    minimumBaseline = naturalBaseline = -1;
    const double extent = orientation == Gtk::Orientation::HORIZONTAL ? m_layout.size.width : m_layout.size.height;
    minimum = natural = int(std::ceil(extent));
}

bool SkeletonCardWidget::animates() const
{
    gboolean enabled = TRUE;
    g_object_get(gtk_widget_get_settings(GTK_WIDGET(const_cast<GtkWidget*>(GTK_WIDGET(gobj())))), "gtk-enable-animations", &enabled, nullptr);
    return enabled;
}

void SkeletonCardWidget::on_map()
{
    Gtk::Widget::on_map();
    if (!animates() || m_tick)
        return;
    // Each mapping starts the sweep anew from its first tick. The animation setting is read just
    // here, so a change made while the card is shown waits for the next mapping.
    m_shownAt.reset();
    m_tick = gtk_widget_add_tick_callback(
        GTK_WIDGET(gobj()),
        [](GtkWidget* widget, GdkFrameClock* clock, gpointer data) -> gboolean {
            auto* self = static_cast<SkeletonCardWidget*>(data);
            self->m_frameTime = gdk_frame_clock_get_frame_time(clock);
            if (!self->m_shownAt)
                self->m_shownAt = self->m_frameTime;
            gtk_widget_queue_draw(widget);
            return G_SOURCE_CONTINUE;
        },
        this, nullptr);
}

void SkeletonCardWidget::on_unmap()
{
    if (m_tick) {
        gtk_widget_remove_tick_callback(GTK_WIDGET(gobj()), m_tick);
        m_tick = 0;
    }
    Gtk::Widget::on_unmap();
}

void SkeletonCardWidget::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot)
{
    std::optional<double> elapsed;
    // Frame times are in microseconds: a first tick at 5,000,000 and a latest at 6,500,000 give
    // 1.5 seconds. Before the first tick the painter gets no time at all.
    if (m_tick && m_shownAt)
        elapsed = double(m_frameTime - *m_shownAt) / 1e6;
    // The border's outer half lies outside the card.
    const double outset = SkeletonCardLayout::borderWidth;
    const Rect bounds(-outset, -outset, m_layout.size.width + 2 * outset, m_layout.size.height + 2 * outset);
    drawWithCairo(snapshot, bounds, [&](cairo_t* cr) { paintSkeletonCard(cr, m_layout, m_borderColor, elapsed); });
}

} // namespace tolvin::desktop
