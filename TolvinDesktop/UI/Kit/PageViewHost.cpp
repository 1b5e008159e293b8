#include "UI/Kit/PageViewHost.hpp"

#include "Platform/MainExecutor.hpp"

#include "WebKitPageView.hpp"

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

WebKitPageView* PageViewHost::engineView() const
{
    return dynamic_cast<WebKitPageView*>(m_embedded.get());
}

bool PageViewHost::isHosting() const
{
    const WebKitPageView* view = engineView();
    return view && gtk_widget_get_parent(view->widget()) == GTK_WIDGET(gobj());
}

void PageViewHost::attach(const std::shared_ptr<PageView>& view, OnBoundsSizeChange onBoundsSizeChange)
{
    m_onBoundsSizeChange = std::move(onBoundsSizeChange);
    if (m_embedded != view || !isHosting()) {
        detach();
        m_embedded = view;
        if (WebKitPageView* engine = engineView()) {
            GtkWidget* widget = engine->widget();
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
    if (isHosting()) {
        if (webkit_web_view_get_zoom_level(engineView()->webView()) != 1)
            webkit_web_view_set_zoom_level(engineView()->webView(), 1);
        engineView()->park();
    }
    m_embedded.reset();
}

void PageViewHost::setContentScale(double scale)
{
    const double clamped = std::isfinite(scale) ? std::clamp(scale, 0.25, 5.0) : 1.0;
    if (clamped == m_contentScale)
        return;
    m_contentScale = clamped;
    queue_allocate();
}

void PageViewHost::measure_vfunc(Gtk::Orientation, int, int& minimum, int& natural, int& minimumBaseline, int& naturalBaseline) const
{
    minimum = natural = 0;
    minimumBaseline = naturalBaseline = -1;
}

void PageViewHost::size_allocate_vfunc(int width, int height, int baseline)
{
    if (isHosting()) {
        WebKitWebView* page = engineView()->webView();
        // Set on every allocation: a snapshot of the page puts its zoom back to 1.
        if (webkit_web_view_get_zoom_level(page) != m_contentScale)
            webkit_web_view_set_zoom_level(page, m_contentScale);
        if (m_contentScale == 1) {
            gtk_widget_allocate(engineView()->widget(), width, height, baseline, nullptr);
        } else {
            const float down = float(1 / m_contentScale);
            gtk_widget_allocate(engineView()->widget(), int(std::ceil(width * m_contentScale)), int(std::ceil(height * m_contentScale)), -1,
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
        const auto isAlive = alive.lock();
        if (isAlive && *isAlive && m_embedded == view && m_onBoundsSizeChange)
            m_onBoundsSizeChange(size);
    });
}

} // namespace tolvin::desktop
