// The web engine over WebKitGTK: off-screen views on the shared session, and the content
// rule list store under the user's cache folder.
#pragma once

#include "Platform/WebEngine.hpp"

namespace tolvin {

// Starts GTK on first use when the program has not (without letting it change the
// process locale); GTK then belongs to the thread that runs the main executor.
class WebKitEngine final : public WebEngine {
public:
    void start() override;
    std::unique_ptr<WebView> makeWebView(const WebViewPreferences& preferences) override;
    WebContentRuleListStore& contentRuleListStore() override;
    PageViewFactory* pageViewFactory() override;

    // Starts GTK unless the program did; throws WebError without a display.
    static void startToolkit();

    // The engine the module exports.
    static WebKitEngine& shared();
};

} // namespace tolvin

extern "C" tolvin::WebEngine* tolvinWebEngine();
