/*
 * Starts GTK and the shared WebKit objects, and hands out the web views, page view factory and
 * rule list store built on them. makeWebView runs start() first, and repeating it is harmless
 * because each step is skipped once done.
 */
#include "WebKitEngine.hpp"

#include "Platform/Paths.hpp"
#include "SharedWebKitSession.hpp"
#include "WebKitContentRuleListStore.hpp"
#include "WebKitGtkWebView.hpp"
#include "WebKitPageViewFactory.hpp"

#include <gtk/gtk.h>

namespace tolvin {

void WebKitEngine::startToolkit()
{
    // Also keeps gtk_disable_setlocale from running after GTK is initialized, when it would come
    // too late.
    if (gtk_is_initialized())
        return;
    // Numbers are never formatted through the process locale; GTK must not set it.
    gtk_disable_setlocale();
    if (!gtk_init_check())
        throw WebError("TolvinWeb", 1, "The web engine could not start: no display is available.");
}

void WebKitEngine::start()
{
    startToolkit();
    SharedWebKitSession::sharedProcessPool();
    SharedWebKitSession::sharedDataStore();
}

std::unique_ptr<WebView> WebKitEngine::makeWebView(const WebViewPreferences& preferences)
{
    start();
    return std::make_unique<WebKitGtkWebView>(preferences);
}

PageViewFactory* WebKitEngine::pageViewFactory()
{
    return &WebKitPageViewFactory::shared();
}

WebContentRuleListStore& WebKitEngine::contentRuleListStore()
{
    // Built on the first call, which fixes the folder for the rest of the process.
    static WebKitContentRuleListStore store(Paths::cachesDirectory() / "ContentRuleLists");
    return store;
}

WebKitEngine& WebKitEngine::shared()
{
    static WebKitEngine engine;
    return engine;
}

} // namespace tolvin

tolvin::WebEngine* tolvinWebEngine()
{
    return &tolvin::WebKitEngine::shared();
}
