// A live page (Platform/PageView) over a WebKitWebView: the settings and session of its
// kind, a web process shared with the other live views of that session, its resource
// requests answered by its own handler, its navigations put to its delegate, and nothing
// downloaded. It waits in the parking host when one exists, so it gets frames.
#pragma once

#include "GObjectPtr.hpp"
#include "Platform/PageView.hpp"
#include "WebKitViewCalls.hpp"

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <memory>
#include <optional>
#include <string>

namespace tolvin {

class WebKitPageView final : public PageView {
public:
    // `relatedView` (borrowed, may be null) lends its web process; `parking` (may be
    // null) is where the view waits.
    WebKitPageView(const PageViewConfiguration& configuration, WebKitWebView* relatedView, GtkWidget* parking);
    // Stops the load and disconnects every handler before releasing the view.
    ~WebKitPageView() override;
    WebKitPageView(const WebKitPageView&) = delete;
    WebKitPageView& operator=(const WebKitPageView&) = delete;

    PageViewKind kind() const { return m_configuration.kind; }
    WebKitWebView* webView() const { return m_view.get(); }
    // The widget a container shows; it returns to the parking host with park().
    GtkWidget* widget() const { return GTK_WIDGET(m_view.get()); }
    void* widgetHandle() const override { return widget(); }
    // Back in the parking host at the view's frame (nothing without a host).
    void park() override;
    void setZoomLevel(double zoom) override { webkit_web_view_set_zoom_level(webView(), zoom); }
    double zoomLevel() const override { return webkit_web_view_get_zoom_level(webView()); }

    void setDelegate(PageViewDelegate* delegate) override { m_delegate = delegate; }
    void addScriptMessageHandler(const std::string& channel, std::shared_ptr<WebScriptMessageHandler> handler) override;
    void removeScriptMessageHandler(const std::string& channel) override;
    void addUserScript(const std::string& source) override;

    void loadHTML(const std::string& html, const std::string& baseURL) override;
    void stopLoading() override;
    std::optional<std::string> url() const override;

    void loadURL(const std::string& url) override;
    void reloadFromOrigin() override;
    void goBack() override;
    void goForward() override;
    bool canGoBack() const override;
    bool canGoForward() const override;
    bool isLoading() const override;
    std::optional<std::string> title() const override;

    std::optional<Size> frameSize() const override { return m_frame; }
    void setFrameSize(const Size& size) override;
    void detach() override;
    void endWebProcess() override;

    void evaluateJavaScript(const std::string& source, std::function<void(ScriptResult)> completion) override;
    void callAsyncJavaScript(const std::string& body, std::function<void(ScriptResult)> completion) override;
    void takeSnapshot(const Size& size, double scale, std::function<void(std::optional<RasterImage>)> completion) override;
    void createPDF(const Size& size, std::function<void(std::optional<std::string>)> completion) override;

private:
    struct SnapshotRun;

    static gboolean decidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer self);
    PageNavigationPolicy decideNavigation(WebKitNavigationPolicyDecision* decision, bool opensNewWindow);
    PageNavigationPolicy decideResponse(WebKitResponsePolicyDecision* decision);
    void serveResource(WebKitURISchemeRequest* request);
    // Gives the view `size` now: in the parking host or outside any parent, by hand;
    // `evenWhenShown` for a view another container holds too.
    void place(const Size& size, bool evenWhenShown);
    void startPendingLoad();
    void snapshotAttempt(const std::shared_ptr<SnapshotRun>& run);
    void finishSnapshot(const std::shared_ptr<SnapshotRun>& run, std::optional<RasterImage> image);

    PageViewConfiguration m_configuration;
    GObjectPtr<WebKitUserContentManager> m_contentManager;
    GObjectPtr<WebKitWebView> m_view;
    GObjectPtr<GCancellable> m_cancellable;
    GtkWidget* m_parking;
    // Read by the callbacks of running operations: gone with the view.
    std::shared_ptr<bool> m_isAlive = std::make_shared<bool>(true);
    PageViewDelegate* m_delegate = nullptr;
    std::unique_ptr<WebKitScriptChannels> m_channels;
    std::unique_ptr<WebKitLoadEvents> m_loadEvents;
    gulong m_policySignal = 0;
    std::optional<Size> m_frame;
    // The address of the load loadHTML started, until its navigation is decided.
    std::optional<std::string> m_ownLoadURL;
    // A load waiting for the content blocker.
    struct PendingLoad {
        std::string html;
        std::string baseURL;
    };
    std::optional<PendingLoad> m_pendingLoad;
    bool m_isWaitingForBlocker = false;
    std::shared_ptr<WebContentRuleList> m_blocker;
};

} // namespace tolvin
