/*
 * Borrows a page's widget as its only child, allocates it at the host's size and content scale,
 * and reports size changes to the owner. attach() and each allocation lead to
 * reportCurrentBounds(), which posts the callback to the main loop rather than calling it during
 * layout.
 */
#include "UI/Kit/PageViewHost.hpp"

#include "Platform/MainExecutor.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

PageViewHost::PageViewHost()
{
    set_overflow(Gtk::Overflow::HIDDEN);
}

PageViewHost::~PageViewHost()
{
    *m_isAlive = false;
    detach();
}

GtkWidget* PageViewHost::pageWidget() const
{
    return m_embedded ? static_cast<GtkWidget*>(m_embedded->widgetHandle()) : nullptr;
}

bool PageViewHost::isHosting() const
{
    // False once another host has taken the widget, even though m_embedded still names the page.
    GtkWidget* page = pageWidget();
    return page && gtk_widget_get_parent(page) == GTK_WIDGET(gobj());
}

void PageViewHost::attach(const std::shared_ptr<PageView>& view, OnBoundsSizeChange onBoundsSizeChange)
{
    m_onBoundsSizeChange = std::move(onBoundsSizeChange);
    // Attaching the page already shown keeps it in place; only the callback is replaced and the
    // size reported again.
    if (m_embedded != view || !isHosting()) {
        detach();
        m_embedded = view;
        if (GtkWidget* widget = pageWidget()) {
            // GTK requires a widget to have no parent before it gets a new one.
            if (gtk_widget_get_parent(widget))
                gtk_widget_unparent(widget);
            gtk_widget_set_parent(widget, GTK_WIDGET(gobj()));
        }
        queue_allocate();
    }
    reportCurrentBounds(true);
}

void PageViewHost::detach()
{
    // A page that another host has taken is only forgotten; its zoom and parent are no longer this
    // host's to change.
    if (isHosting()) {
        if (m_embedded->zoomLevel() != 1)
            m_embedded->setZoomLevel(1);
        m_embedded->park();
    }
    m_embedded.reset();
}

void PageViewHost::setContentScale(double scale)
{
    // 8 becomes 5, and a value that is not finite becomes 1.
    const double clamped = std::isfinite(scale) ? std::clamp(scale, 0.25, 5.0) : 1.0;
    if (clamped == m_contentScale)
        return;
    m_contentScale = clamped;
    queue_allocate();
}

void PageViewHost::measure_vfunc(Gtk::Orientation, int, int& minimum, int& natural, int& minimumBaseline, int& naturalBaseline) const
{
    // Asks for no space, so the container alone decides the size.
    minimum = natural = 0;
    minimumBaseline = naturalBaseline = -1;
}

void PageViewHost::size_allocate_vfunc(int width, int height, int baseline)
{
    if (isHosting()) {
        // Set on every allocation: a snapshot of the page puts its zoom back to 1.
        if (m_embedded->zoomLevel() != m_contentScale)
            m_embedded->setZoomLevel(m_contentScale);
        if (m_contentScale == 1) {
            gtk_widget_allocate(pageWidget(), width, height, baseline, nullptr);
        } else {
            // At scale 2 a 300 by 200 host gives the page 600 by 400 at zoom 2 and draws it at
            // half size. Rounding up avoids an uncovered edge.
            const float down = float(1 / m_contentScale);
            gtk_widget_allocate(pageWidget(), int(std::ceil(width * m_contentScale)), int(std::ceil(height * m_contentScale)), -1,
                gsk_transform_scale(nullptr, down, down));
        }
    }
    reportCurrentBounds(false);
}

void PageViewHost::reportCurrentBounds(bool force)
{
    if (!m_onBoundsSizeChange || !m_embedded)
        return;
    const auto size = m_reporter.sizeToReport(Size { double(get_width()), double(get_height()) }, force);
    if (!size)
        return;
    // Dropped when the host is gone or shows another page by the time it runs.
    MainExecutor::instance().post([alive = std::weak_ptr<bool>(m_isAlive), this, view = m_embedded, size = *size] {
        // The flag is checked before `this` is touched, since the host may have been destroyed
        // meanwhile.
        const auto isAlive = alive.lock();
        if (isAlive && *isAlive && m_embedded == view && m_onBoundsSizeChange)
            m_onBoundsSizeChange(size);
    });
}

} // namespace tolvin::desktop
