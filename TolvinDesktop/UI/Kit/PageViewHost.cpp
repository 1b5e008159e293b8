#include "UI/Kit/PageViewHost.hpp"

#include "Platform/MainExecutor.hpp"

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
    GtkWidget* page = pageWidget();
    return page && gtk_widget_get_parent(page) == GTK_WIDGET(gobj());
}

void PageViewHost::attach(const std::shared_ptr<PageView>& view, OnBoundsSizeChange onBoundsSizeChange)
{
    m_onBoundsSizeChange = std::move(onBoundsSizeChange);
    if (m_embedded != view || !isHosting()) {
        detach();
        m_embedded = view;
        if (GtkWidget* widget = pageWidget()) {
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
    if (isHosting())
        m_embedded->park();
    m_embedded.reset();
}

void PageViewHost::measure_vfunc(Gtk::Orientation, int, int& minimum, int& natural, int& minimumBaseline, int& naturalBaseline) const
{
    minimum = natural = 0;
    minimumBaseline = naturalBaseline = -1;
}

void PageViewHost::size_allocate_vfunc(int width, int height, int baseline)
{
    if (isHosting())
        gtk_widget_allocate(pageWidget(), width, height, baseline, nullptr);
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
        const auto isAlive = alive.lock();
        if (isAlive && *isAlive && m_embedded == view && m_onBoundsSizeChange)
            m_onBoundsSizeChange(size);
    });
}

} // namespace tolvin::desktop
