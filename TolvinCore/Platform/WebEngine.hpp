// The platform's web engine as code outside the desktop application sees it: a factory
// of off-screen web views and the store of content-blocking rule lists.
#pragma once

#include "Platform/WebContentRuleList.hpp"
#include "Platform/WebView.hpp"

#include <memory>
#include <string_view>

namespace tolvin {

class PageViewFactory;

// Implemented by the TolvinWeb module over WebKitGTK, which the core library loads on
// first use (WebEngineLoader) so that programs that never render a page never load GTK
// or WebKit. Every web view shares the engine's one web process pool and one persistent
// website data store (cookies, storage and caches).
class WebEngine {
public:
    virtual ~WebEngine() = default;

    // Starts the engine when it has not started yet: the toolkit, the web process pool
    // and the data store. The first makeWebView() does it too; starting first keeps that
    // cost, the same for every page, out of a page's own time. Call on the main executor.
    // Throws WebError when the engine cannot start (no display).
    virtual void start() = 0;

    // A new view that is never shown, with a content controller of its own. Call on the
    // main executor. Throws WebError when the engine cannot start (no display).
    virtual std::unique_ptr<WebView> makeWebView(const WebViewPreferences& preferences) = 0;

    // The default store. Call on the main executor.
    virtual WebContentRuleListStore& contentRuleListStore() = 0;

    // The factory of the desktop application's live pages (Platform/PageView); absent
    // when the engine offers none.
    virtual PageViewFactory* pageViewFactory() { return nullptr; }
};

// The module's one export: extern "C" tolvin::WebEngine* tolvinWebEngine(), an engine that
// lives as long as the module.
inline constexpr std::string_view webEngineEntrySymbol = "tolvinWebEngine";

} // namespace tolvin
