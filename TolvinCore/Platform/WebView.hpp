// A web view of the platform's web engine, reduced to what code outside the desktop
// application drives: off-screen page loads, scripts, snapshots and content blocking.
#pragma once

#include "Platform/AnyCodableValue.hpp"
#include "Platform/Geometry.hpp"
#include "Platform/ImageCodec.hpp"
#include "Platform/WebContentRuleList.hpp"
#include "Platform/WebError.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace tolvin {

// Page preferences fixed when a view is created.
struct WebViewPreferences {
    bool allowsContentJavaScript = true;
    // Audio and video wait for a user gesture before they play.
    bool mediaPlaybackRequiresUserAction = true;
    bool javaScriptCanOpenWindowsAutomatically = false;
    // Where the view's cookies, storage and caches live: the engine's one persistent
    // store, shared with every other view (signed-in sites stay signed in), or a store of
    // its own that keeps nothing and sends none of the user's cookies.
    enum class WebsiteData { shared, ephemeral };
    WebsiteData websiteData = WebsiteData::shared;
};

// Receives a view's navigation events, on the main executor. Each view has at most one.
class WebViewNavigationDelegate {
public:
    virtual ~WebViewNavigationDelegate() = default;

    // A load began, before any answer arrived.
    virtual void webViewDidStartProvisionalNavigation() { }
    virtual void webViewDidCommit() { }
    virtual void webViewDidFinish() { }
    // The load failed after its first data arrived.
    virtual void webViewDidFail(const WebError&) { }
    // The load failed before any data arrived (address, connection, policy, blocking).
    virtual void webViewDidFailProvisionalNavigation(const WebError&) { }
    // A response arrived; `httpStatus` is present for HTTP and HTTPS responses only. The
    // view always goes on with the response, whatever its status.
    virtual void webViewDidReceiveResponse(bool isMainFrame, std::optional<int> httpStatus)
    {
        (void)isMainFrame;
        (void)httpStatus;
    }
};

// Receives the messages pages post to a named channel
// (window.webkit.messageHandlers.NAME.postMessage), on the main executor.
class WebScriptMessageHandler {
public:
    virtual ~WebScriptMessageHandler() = default;

    virtual void didReceiveScriptMessage(const std::string& channel, const AnyCodableValue& body) = 0;
};

// Every operation runs on the main executor. Completions run there too, later, never
// inside the call; none runs after the view is destroyed.
class WebView {
public:
    // The script's value as JSON (undefined reads as null), or the evaluation's error.
    using ScriptResult = std::variant<AnyCodableValue, WebError>;
    // An RGBA snapshot, or absent when the engine could not take one.
    using SnapshotResult = std::optional<RasterImage>;

    enum class UserScriptInjectionTime { atDocumentStart, atDocumentEnd };

    virtual ~WebView() = default;

    // Not owned; must outlive the view or be replaced first.
    virtual void setNavigationDelegate(WebViewNavigationDelegate* delegate) = 0;
    // A view that is never shown gets its size (in points) only from here.
    virtual void setFrame(const Rect& frame) = 0;
    virtual void setCustomUserAgent(std::string_view userAgent) = 0;

    // Starts loading `url`; a load in progress is abandoned. `reloadIgnoringCacheData`
    // makes the engine revalidate with the server instead of using cached data.
    virtual void load(const std::string& url, bool reloadIgnoringCacheData) = 0;
    virtual void stopLoading() = 0;
    // The address the view shows (after redirects); absent before any load.
    virtual std::optional<std::string> url() const = 0;

    // Runs `source` in the main frame's page world.
    virtual void evaluateJavaScript(const std::string& source, std::function<void(ScriptResult)> completion) = 0;
    // The visible bounds at the display's scale.
    virtual void takeSnapshot(std::function<void(SnapshotResult)> completion) = 0;

    // The user content controller: not owned; the handler must outlive the view.
    virtual void addScriptMessageHandler(const std::string& channel, WebScriptMessageHandler* handler) = 0;
    virtual void addUserScript(const std::string& source, UserScriptInjectionTime time, bool isForMainFrameOnly) = 0;
    virtual void addContentRuleList(const std::shared_ptr<WebContentRuleList>& list) = 0;
};

} // namespace tolvin
