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
        m_parking.reset(GTK_WIDGET(g_object_ref_sink(WebViewParking::create())));
    }
    return m_parking.get();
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
