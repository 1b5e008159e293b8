// Loads one web page in an off-screen web view, waits until it has settled and returns
// it as a NormalizedPayload; on request also a viewport screenshot and a computed-style
// sample. The HTTP status and the address the page ended on are left for the caller.
#pragma once

#include "Data/Model/NormalizedPayload.hpp"
#include "Data/Capture/WebStyleComputedSnapshot.hpp"
#include "Platform/Executor.hpp"
#include "Platform/ImageCodec.hpp"
#include "Platform/TimerHandle.hpp"
#include "Platform/Url.hpp"
#include "Platform/WebEngine.hpp"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace tolvin {

// Lives on the main executor: create it, render and read it there. Each caller makes one
// renderer per page and drops it afterwards; dropping it during a render abandons the
// render (its completion never runs) and stops the load.
//
// A render goes through these steps, each bounded: the navigation (the caller's
// time-out), the readiness wait (5 s: the page's idle watcher reports that no request
// is in flight and the document has not changed for 250 ms, or the page posts to
// "kxReady" itself), with a screenshot the visual readiness wait (8 s), then the HTML,
// the style sample and the screenshot. Loads go through the content blocker
// (LinkContentBlocker), which is in force before the navigation starts.
class WebRenderer final : public std::enable_shared_from_this<WebRenderer>
    , private WebViewNavigationDelegate
    , private WebScriptMessageHandler {
public:
    // The browser identity the renderer presents.
    static constexpr std::string_view customUserAgent
        = "Mozilla/5.0 (Macintosh; Intel Mac OS X 13_0) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.0 Safari/605.1.15 Tolvin/1.0";
    static constexpr std::string_view readyChannel = "kxReady";

    static constexpr std::string_view errorDomain = "WebRenderer";
    static constexpr int navigationTimeoutCode = -1;
    static constexpr int htmlUnavailableCode = -3;
    static constexpr int screenshotUnavailableCode = -8;

    static constexpr Rect screenshotFrame { 0, 0, 1366, 900 };
    static constexpr std::chrono::milliseconds readinessLimit { 5000 };
    static constexpr std::chrono::milliseconds visualReadinessLimit { 8000 };
    static constexpr std::chrono::milliseconds visualReadinessPollInterval { 350 };
    static constexpr std::chrono::milliseconds screenshotRetryPause { 450 };
    static constexpr std::chrono::milliseconds blankScreenshotPause { 600 };
    static constexpr int screenshotAttempts = 3;
    static constexpr int64_t computedStyleNodeLimit = 220;

    // The page, or the error that ended the render: a WebError of errorDomain (the
    // navigation time-out, no HTML) or the web view's own error, unchanged.
    using Outcome = std::variant<NormalizedPayload, WebError>;

    // A renderer over the web engine module. Throws WebError when the module cannot be
    // loaded or the engine cannot start (no display), tolvin::Error when the user's cache
    // folder cannot be found.
    static std::shared_ptr<WebRenderer> create();
    // The same, with the view's website data as `websiteData` says.
    static std::shared_ptr<WebRenderer> create(WebViewPreferences::WebsiteData websiteData);
    // Loads the web engine module and starts the engine when that has not happened yet,
    // so that the next render begins with the page. Call on the main executor. Throws as
    // create() does.
    static void startEngine();
    // Over `engine`, with timers and completions on `executor` (the main executor, or a
    // test's executor together with a fake engine).
    static std::shared_ptr<WebRenderer> create(WebEngine& engine, Executor& executor,
        WebViewPreferences::WebsiteData websiteData = WebViewPreferences::WebsiteData::shared);

    ~WebRenderer() override;
    WebRenderer(const WebRenderer&) = delete;
    WebRenderer& operator=(const WebRenderer&) = delete;

    // Renders `url`; `completion` runs once, later, on the executor. A render ends at the
    // latest after timeout + 5 s (+ 8 s and three snapshots with a screenshot) plus the
    // time the page takes to answer scripts. Throws std::logic_error when a render is
    // already running.
    void render(const Url& url, std::chrono::duration<double> timeout, bool captureScreenshot, bool collectComputedStyles,
        std::function<void(Outcome)> completion);

    // The status of the last main-frame HTTP response; absent without one (file and data
    // addresses) and at the start of every navigation.
    std::optional<int> mainFrameHTTPStatus() const { return m_mainFrameHTTPStatus; }
    // The address the view shows: after a render, where the page ended after redirects.
    std::optional<std::string> finalURL() const;
    // Set by a render that asked for them and got them; cleared when a render starts.
    const std::optional<WebStyleComputedSnapshot>& computedStyleSnapshot() const { return m_computedStyleSnapshot; }
    // "data:image/png;base64,…".
    const std::optional<std::string>& screenshotDataURL() const { return m_screenshotDataURL; }

    // Whether a snapshot looks empty: a 6 × 8 grid of samples shows fewer than 3 distinct
    // colours and a luminance deviation below 3 (or the bitmap has no pixels).
    static bool isLikelyBlank(const RasterImage& bitmap);

    // The page scripts. The idle watcher is injected at document start in the main frame.
    static const std::string& instrumentationScript();
    static const std::string& startIdleWatcherScript();
    static const std::string& visualReadinessScript();

private:
    struct RenderRequest;

    WebRenderer(std::unique_ptr<WebView> webView, Executor& executor);
    void configure(WebContentRuleListStore& store);

    // The steps of a render, in order.
    void navigate(const Url& url, std::chrono::duration<double> timeout, std::function<void(std::optional<WebError>)> then);
    void loadWhenRuleListIsSettled(const Url& url);
    void navigationTimedOut();
    void waitForReadiness(std::chrono::milliseconds limit, std::function<void()> then);
    void takeReadySignal();
    void postMessageStartIdleWatcher();
    void waitForVisualReadiness(std::chrono::milliseconds limit, std::function<void()> then);
    void pollVisualReadiness();
    void evaluateVisualReadiness(std::function<void(bool)> then);
    void evaluateHTML(std::function<void(std::variant<std::string, WebError>)> then);
    void evaluateComputedStyleSnapshot(int64_t maxNodes, std::function<void(std::optional<WebStyleComputedSnapshot>)> then);
    void captureViewportScreenshotDataURL(int attempt, std::function<void(std::optional<std::string>)> then);
    void finishRender(Outcome outcome);

    void afterNavigation();
    void afterReadiness();
    void extract();
    void afterHTML(std::string html);
    void afterComputedStyles();

    // WebViewNavigationDelegate
    void webViewDidFinish() override;
    void webViewDidFail(const WebError& error) override;
    void webViewDidFailProvisionalNavigation(const WebError& error) override;
    void webViewDidReceiveResponse(bool isMainFrame, std::optional<int> httpStatus) override;

    // WebScriptMessageHandler
    void didReceiveScriptMessage(const std::string& channel, const AnyCodableValue& body) override;

    Executor& m_executor;
    std::unique_ptr<WebView> m_webView;
    // The readiness wait and the navigation wait; each runs once, by whichever event comes
    // first, and is cleared at that moment.
    std::function<void()> m_readyContinuation;
    std::function<void(std::optional<WebError>)> m_navContinuation;
    std::function<void()> m_visualReadinessContinuation;
    bool m_didSignalReady = false;
    std::optional<int> m_mainFrameHTTPStatus;
    std::optional<WebStyleComputedSnapshot> m_computedStyleSnapshot;
    std::optional<std::string> m_screenshotDataURL;

    bool m_isRuleListSettled = false;
    std::function<void()> m_afterRuleListSettles;
    std::unique_ptr<RenderRequest> m_render;

    TimerHandle m_navigationTimer;
    TimerHandle m_readinessTimer;
    TimerHandle m_visualReadinessDeadline;
    TimerHandle m_pause;
};

} // namespace tolvin
