/*
 * Builds live pages and keeps the one parking widget they wait in. A new view goes through toolkit
 * start, a search for a live view of the same session to relate it to, and the parking host, which
 * is created on demand. The factory holds views only weakly, so callers decide how long a page
 * lives. The holder overlay may be set before or after the parking exists; either order ends in
 * placeParking.
 */
#include "WebKitPageViewFactory.hpp"

#include "SharedWebKitSession.hpp"
#include "WebKitEngine.hpp"
#include "WebKitPageView.hpp"
#include "WebViewParking.hpp"

#include <algorithm>

namespace tolvin {

WebKitPageViewFactory& WebKitPageViewFactory::shared()
{
    static WebKitPageViewFactory factory;
    return factory;
}

GtkWidget* WebKitPageViewFactory::parking()
{
    if (!m_parking) {
        WebKitEngine::startToolkit();
        // The new widget is floating; sinking it gives the factory its own reference, so the
        // parking outlives removal from any overlay.
        m_parking.reset(GTK_WIDGET(g_object_ref_sink(WebViewParking::create())));
        placeParking();
    }
    return m_parking.get();
}

void WebKitPageViewFactory::setParkingHolder(void* holder)
{
    m_holder = holder ? GTK_OVERLAY(holder) : nullptr;
    if (m_parking)
        placeParking();
}

void WebKitPageViewFactory::withdrawParkingHolder(void* holder)
{
    // A window that is no longer the current holder changes nothing, so a late withdrawal cannot
    // undo a newer setParkingHolder.
    if (!holder || GTK_OVERLAY(holder) != m_holder)
        return;
    if (m_parking && gtk_widget_get_parent(m_parking.get()) == GTK_WIDGET(m_holder))
        gtk_overlay_remove_overlay(m_holder, m_parking.get());
    m_holder = nullptr;
}

void WebKitPageViewFactory::placeParking()
{
    GtkWidget* parking = m_parking.get();
    if (!m_holder || gtk_widget_get_parent(parking) == GTK_WIDGET(m_holder))
        return;
    if (GtkWidget* previous = gtk_widget_get_parent(parking); previous && GTK_IS_OVERLAY(previous))
        gtk_overlay_remove_overlay(GTK_OVERLAY(previous), parking);
    // Still parented here means the parent was not an overlay; the parking then stays where it is.
    if (!gtk_widget_get_parent(parking))
        gtk_overlay_add_overlay(m_holder, parking);
}

WebKitWebView* WebKitPageViewFactory::relatedView(PageViewKind kind) const
{
    // Kinds that share a session share a web process.
    WebKitNetworkSession* session = SharedWebKitSession::session(kind);
    for (const auto& weak : m_views) {
        const auto view = weak.lock();
        if (view && SharedWebKitSession::session(view->kind()) == session)
            return view->webView();
    }
    return nullptr;
}

std::shared_ptr<PageView> WebKitPageViewFactory::makePageView(const PageViewConfiguration& configuration)
{
    WebKitEngine::startToolkit();
    std::erase_if(m_views, [](const auto& view) { return view.expired(); });
    auto view = std::make_shared<WebKitPageView>(configuration, relatedView(configuration.kind), parking());
    m_views.push_back(view);
    return view;
}

} // namespace tolvin
