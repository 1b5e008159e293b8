// A live page of the desktop application: a document given as text and loaded under a
// base URL, its requests for the application's resource scheme answered per view, its
// script messages delivered by channel, and every navigation it starts decided by its
// owner. Implemented by the TolvinWeb module over WebKitGTK; tests use a fake.
#pragma once

#include "Platform/AnyCodableValue.hpp"
#include "Platform/Geometry.hpp"
#include "Platform/ImageCodec.hpp"
#include "Platform/WebError.hpp"
#include "Platform/WebView.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace tolvin {

// Views of one kind share their settings (scripts on, no windows opened by script,
// hardware acceleration off) and their network session.
enum class PageViewKind {
    // The persistent, signed-in session shared with every other view of the application.
    htmlCard,
    // A session of its own that keeps nothing, for pages an agent wrote.
    htmlCompile,
    // Web sites in the persistent session: media waits for a user action, back and
    // forward swipes, the web inspector available.
    browser,
    // The text card's editor page: the persistent session, no windows, inspected only
    // in debug builds.
    markdownEditor,
};

// The one scheme whose requests a view's PageResourceHandler answers.
inline constexpr std::string_view pageResourceScheme = "tolvin-resource";

// One file served for a resource request.
struct PageResource {
    std::string bytes;
    std::string mimeType;
};

// Answers a view's requests of `pageResourceScheme`, on the main executor, before the
// request goes on. A WebError fails the request with its domain, code and description.
class PageResourceHandler {
public:
    using Result = std::variant<PageResource, WebError>;

    virtual ~PageResourceHandler() = default;
    virtual Result serve(const std::string& url) = 0;
};

// A navigation the page (or the view's own load) is about to start. Which frame it
// targets is not known: the engine does not say.
struct PageNavigationAction {
    // Absent when the request carries no URL.
    std::optional<std::string> url;
    // A request for a new window (a link with a target, window.open).
    bool opensNewWindow = false;
    // Started by the user's click or key press rather than by a script on its own.
    bool isUserGesture = false;
    // The load the view's owner started with loadHTML.
    bool isOwnLoad = false;
};

// A response about to be shown. Responses the engine cannot show, or that ask to be
// saved as attachments, never reach here: nothing is ever downloaded.
struct PageNavigationResponse {
    std::string url;
    bool isMainFrame = false;
};

enum class PageNavigationPolicy { allow, cancel };

// Decides a view's navigations and hears how its loads end (a failed load is reported
// once, never followed by a finish). Called on the main executor, synchronously.
class PageViewDelegate : public WebViewNavigationDelegate {
public:
    virtual PageNavigationPolicy decidePolicyForNavigationAction(const PageNavigationAction& action) = 0;
    virtual PageNavigationPolicy decidePolicyForNavigationResponse(const PageNavigationResponse& response)
    {
        (void)response;
        return PageNavigationPolicy::allow;
    }
};

struct PageViewConfiguration {
    PageViewKind kind = PageViewKind::htmlCard;
    // Serves the view's resource requests; without one they all fail.
    std::shared_ptr<PageResourceHandler> resourceHandler;
    // Blocks every request to the network (http, https, ws, wss) with a content
    // blocker; the document is loaded only once the blocker is in place.
    bool blocksRemoteContent = false;
};

// Every operation runs on the main executor. Completions run there too, later, never
// inside the call; a view that goes away drops the completions still pending.
class PageView {
public:
    // What one channel of a page delivers at most: a burst of this many messages, then
    // this many a second (a flood's latest message last, the rest dropped).
    static constexpr double scriptMessageBurst = 200;
    static constexpr double scriptMessagesPerSecond = 100;

    using ScriptResult = WebView::ScriptResult;

    virtual ~PageView() = default;

    // Not owned; must outlive the view or be replaced first.
    virtual void setDelegate(PageViewDelegate* delegate) = 0;
    // A channel pages post to (window.webkit.messageHandlers.NAME.postMessage). The
    // handler lives as long as the channel; adding a channel again replaces its handler.
    virtual void addScriptMessageHandler(const std::string& channel, std::shared_ptr<WebScriptMessageHandler> handler) = 0;
    virtual void removeScriptMessageHandler(const std::string& channel) = 0;
    // A script run in the main frame of every document the view loads, at its start,
    // before the document's own scripts; scripts run in the order they were added.
    virtual void addUserScript(const std::string& source) = 0;

    // Starts showing `html` as the document at `baseURL`; a load in progress is abandoned.
    virtual void loadHTML(const std::string& html, const std::string& baseURL) = 0;
    virtual void stopLoading() = 0;
    // The address of the document shown; absent before any load.
    virtual std::optional<std::string> url() const = 0;

    // Browsing: loads an http(s) address, moves in the view's history, and reports
    // where the view stands. Loads have no time limit of their own.
    virtual void loadURL(const std::string& url) = 0;
    // Reloads the page shown, bypassing caches.
    virtual void reloadFromOrigin() = 0;
    virtual void goBack() = 0;
    virtual void goForward() = 0;
    virtual bool canGoBack() const = 0;
    virtual bool canGoForward() const = 0;
    virtual bool isLoading() const = 0;
    // The page's title; absent when it has none.
    virtual std::optional<std::string> title() const = 0;

    // The size the page is laid out at, in points; absent until one is set.
    virtual std::optional<Size> frameSize() const = 0;
    virtual void setFrameSize(const Size& size) = 0;
    // Takes the view out of the window that shows or parks it: it gets no more frames.
    virtual void detach() = 0;

    // Runs `source` in the page and delivers its value (undefined as null) or its error.
    virtual void evaluateJavaScript(const std::string& source, std::function<void(ScriptResult)> completion) = 0;
    // Runs `body` as the body of an async function: a promise it returns is awaited, and
    // a rejection or a throw is the error, carrying the thrown error's message.
    virtual void callAsyncJavaScript(const std::string& body, std::function<void(ScriptResult)> completion) = 0;

    // The page laid out at `size` points and drawn at `scale` (at least 1): an image of
    // size × scale pixels, or absent when the engine made none. The view is laid out at
    // its own size again afterwards.
    virtual void takeSnapshot(const Size& size, double scale, std::function<void(std::optional<RasterImage>)> completion) = 0;
    // The page laid out at `size` points and printed as one PDF page of that size in
    // points; absent when printing failed.
    virtual void createPDF(const Size& size, std::function<void(std::optional<std::string>)> completion) = 0;

    // The toolkit's widget that shows the page (a GtkWidget* for the WebKit engine), for
    // the application's containers to hold; null for views without one.
    virtual void* widgetHandle() const { return nullptr; }
    // Back where views wait while no container shows them, still running.
    virtual void park() { }
    // Ends the process that runs the page at once, a script that never returns included;
    // the view shows nothing afterwards. For views whose process is their own.
    virtual void endWebProcess() { }
    // The page drawn `zoom` times larger (its layout in points unchanged, as a container
    // that allocates it larger and scales it back down needs); 1 is normal.
    virtual void setZoomLevel(double zoom) { (void)zoom; }
    virtual double zoomLevel() const { return 1; }
};

class PageViewFactory {
public:
    virtual ~PageViewFactory() = default;

    // A new view, not shown until its owner shows it. Throws WebError when the engine
    // cannot start (no display).
    virtual std::shared_ptr<PageView> makePageView(const PageViewConfiguration& configuration) = 0;

    // Where the views no container shows wait, so that they still get frames: `holder`
    // (for the WebKit engine a GtkOverlay*, the main window's) takes the engine's parking
    // host as an overlay, now or once the engine has started; a newer holder takes it
    // over. withdrawParkingHolder lets it go when `holder` still has it.
    virtual void setParkingHolder(void* holder) { (void)holder; }
    virtual void withdrawParkingHolder(void* holder) { (void)holder; }

    // The web engine module's factory, loaded (WebEngineLoader) when the first view is
    // made, so that a program that shows no page never loads the engine; without the
    // module, its views cannot be made. Main executor only.
    static PageViewFactory& shared();
};

} // namespace tolvin
