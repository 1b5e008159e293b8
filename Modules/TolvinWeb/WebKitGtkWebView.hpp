// The off-screen WebView over a WebKitGTK web view that is never shown.
#pragma once

#include "GObjectPtr.hpp"
#include "Platform/WebView.hpp"
#include "WebKitViewCalls.hpp"

#include <webkit/webkit.h>

#include <memory>
#include <string>
#include <vector>

namespace tolvin {

// Built on SharedWebKitSession's context and session, with settings and a content
// manager of its own. Completions of evaluations and snapshots that are still running
// when the view goes are dropped without being called.
class WebKitGtkWebView final : public WebView {
public:
    explicit WebKitGtkWebView(const WebViewPreferences& preferences);
    // Stops the load and disconnects every handler before releasing the view.
    ~WebKitGtkWebView() override;
    WebKitGtkWebView(const WebKitGtkWebView&) = delete;
    WebKitGtkWebView& operator=(const WebKitGtkWebView&) = delete;

    void setNavigationDelegate(WebViewNavigationDelegate* delegate) override { m_delegate = delegate; }
    void setFrame(const Rect& frame) override;
    void setCustomUserAgent(std::string_view userAgent) override;

    void load(const std::string& url, bool reloadIgnoringCacheData) override;
    void stopLoading() override;
    std::optional<std::string> url() const override;

    void evaluateJavaScript(const std::string& source, std::function<void(ScriptResult)> completion) override;
    void takeSnapshot(std::function<void(SnapshotResult)> completion) override;

    void addScriptMessageHandler(const std::string& channel, WebScriptMessageHandler* handler) override;
    void addUserScript(const std::string& source, UserScriptInjectionTime time, bool isForMainFrameOnly) override;
    void addContentRuleList(const std::shared_ptr<WebContentRuleList>& list) override;

private:
    static gboolean decidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer self);

    GObjectPtr<WebKitSettings> m_settings;
    GObjectPtr<WebKitUserContentManager> m_contentManager;
    GObjectPtr<WebKitWebView> m_view;
    GObjectPtr<GCancellable> m_cancellable;
    // Read by the callbacks of running operations: gone with the view.
    std::shared_ptr<bool> m_isAlive = std::make_shared<bool>(true);
    WebViewNavigationDelegate* m_delegate = nullptr;
    std::unique_ptr<WebKitScriptChannels> m_channels;
    std::unique_ptr<WebKitLoadEvents> m_loadEvents;
    std::vector<std::shared_ptr<WebContentRuleList>> m_ruleLists;
    gulong m_policySignal = 0;
};

} // namespace tolvin
