/*
 * Runs one page inside a GTK widget that can sit in a window, in a parking widget or nowhere, for
 * cards as well as web sites. HTML loads wait in m_pendingLoad until the content blocker is ready,
 * if the page needs one; addresses are loaded directly. Navigations and responses pass through
 * decidePolicy to the delegate, and without a delegate they are refused. Requests routed to the
 * view are answered by the configured resource handler. Snapshots and PDFs resize the widget
 * through place, and asynchronous work checks m_isAlive before it touches the view.
 */
#include "WebKitPageView.hpp"

#include "Platform/Log.hpp"
#include "SharedWebKitSession.hpp"
#include "WebKitContentRuleListStore.hpp"
#include "WebKitEngine.hpp"
#include "WebKitPagePrinter.hpp"
#include "WebKitPageViewFactory.hpp"
#include "WebViewParking.hpp"

#include <cmath>
#include <vector>

namespace tolvin {

namespace {

const Logger& logger()
{
    static const Logger log { "com.Tolvin.web", "page" };
    return log;
}

// The engine's rule-list format has no alternation: one rule per scheme.
constexpr std::string_view remoteContentRules = R"([
{"trigger":{"url-filter":"^https?:"},"action":{"type":"block"}},
{"trigger":{"url-filter":"^wss?:"},"action":{"type":"block"}},
{"trigger":{"url-filter":"^ftp:"},"action":{"type":"block"}}
])";

// The rule list that blocks every network request, compiled once for the process;
// callers that ask before it is ready wait for it.
void withRemoteContentBlocker(std::function<void(std::shared_ptr<WebContentRuleList>)> ready)
{
    // State shared by all pages of the process. It has no lock, so calls must stay on one thread.
    // Once isDone is set, a null list means that compiling failed.
    struct Blocker {
        bool isCompiling = false;
        bool isDone = false;
        std::shared_ptr<WebContentRuleList> list;
        std::vector<std::function<void(std::shared_ptr<WebContentRuleList>)>> waiting;
    };
    static Blocker blocker;
    if (blocker.isDone)
        return ready(blocker.list);
    blocker.waiting.push_back(std::move(ready));
    // The first caller starts the compilation; callers that come while it runs are only queued.
    if (std::exchange(blocker.isCompiling, true))
        return;
    WebKitEngine::shared().contentRuleListStore().compileContentRuleList(
        "tolvin-remote-content", std::string(remoteContentRules), [](WebContentRuleListStore::CompileResult result) {
            if (auto* list = std::get_if<std::shared_ptr<WebContentRuleList>>(&result))
                blocker.list = *list;
            else
                logger().error("remote_content_blocker_failed", { { "reason", std::get<WebError>(result).what() } });
            // Set after a failure too, so compiling is not tried again and later callers get the
            // null list at once. It is set before the callbacks run, so one that asks again is
            // answered directly and is not added to a queue that has already been emptied.
            blocker.isDone = true;
            for (auto& callback : std::exchange(blocker.waiting, {}))
                callback(blocker.list);
        });
}

// Tells whether the server wants the response saved instead of shown. "Attachment; filename=a.zip"
// gives true, "inline" gives false, and so does a response without headers or without this one.
bool isAttachment(WebKitURIResponse* response)
{
    SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
    const char* disposition = headers ? soup_message_headers_get_one(headers, "Content-Disposition") : nullptr;
    if (!disposition)
        return false;
    while (*disposition == ' ' || *disposition == '\t')
        ++disposition;
    // Only the first ten characters are compared, so parameters after the word do not matter.
    return g_ascii_strncasecmp(disposition, "attachment", 10) == 0;
}

// WebKit copies the error, so it is freed here. The failure's domain text becomes the GLib error
// domain through a quark.
void finishWithError(WebKitURISchemeRequest* request, const WebError& failure)
{
    GError* error = g_error_new_literal(g_quark_from_string(failure.domain().c_str()), failure.code(), failure.what());
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
}

// Gives WebKit its answer right away. Any policy other than allow drops the navigation or
// response.
void apply(WebKitPolicyDecision* decision, PageNavigationPolicy policy)
{
    if (policy == PageNavigationPolicy::allow)
        webkit_policy_decision_use(decision);
    else
        webkit_policy_decision_ignore(decision);
}

// How often a snapshot is taken again while the page has not yet been laid out at the
// size asked for (the engine sends a new size to the page when the page is ready for it).
constexpr int snapshotAttempts = 60;
// With 60 attempts there are at most 59 waits, so a page that never reaches its size costs at
// least 59 × 16 = 944 ms plus the time of the snapshots.
constexpr unsigned snapshotRetryMilliseconds = 16;

} // namespace

// One takeSnapshot call, shared by its retries. `size` and `scale` are what the caller asked for,
// with the scale corrected; expectedWidth is the bitmap width in pixels that shows the new layout
// has arrived.
struct WebKitPageView::SnapshotRun {
    Size size;
    double scale = 1;
    uint32_t expectedWidth = 0;
    int attempt = 0;
    std::function<void(std::optional<RasterImage>)> completion;
};

WebKitPageView::WebKitPageView(const PageViewConfiguration& configuration, WebKitWebView* relatedView, GtkWidget* parking)
    : m_configuration(configuration)
    , m_contentManager(webkit_user_content_manager_new())
    , m_cancellable(g_cancellable_new())
    , m_parking(parking)
{
    SharedWebKitSession::Configuration viewConfiguration = SharedWebKitSession::makeConfiguration();
    // Session and settings depend on the kind of page, while the content manager is the view's
    // own, so scripts, channels and filters added here stay with this page.
    viewConfiguration.networkSession = SharedWebKitSession::session(configuration.kind);
    viewConfiguration.settings = SharedWebKitSession::settings(configuration.kind);
    viewConfiguration.userContentManager = m_contentManager.get();
    viewConfiguration.relatedView = relatedView;
    m_view.reset(viewConfiguration.makeWebView());

    // Transparent card pages show the card beneath them; web sites keep their white.
    if (configuration.kind != PageViewKind::browser) {
        const GdkRGBA clear { 0, 0, 0, 0 };
        webkit_web_view_set_background_color(m_view.get(), &clear);
    }
    // The route captures `this`, so the destructor must clear it before the object goes.
    SharedWebKitSession::setResourceRoute(m_view.get(), [this](WebKitURISchemeRequest* request) { serveResource(request); });
    m_channels = std::make_unique<WebKitScriptChannels>(m_contentManager.get());
    m_loadEvents = std::make_unique<WebKitLoadEvents>(m_view.get(), [this] { return m_delegate; });
    m_policySignal = g_signal_connect(m_view.get(), "decide-policy", G_CALLBACK(decidePolicy), this);

    if (configuration.blocksRemoteContent) {
        // Set before the call because a blocker that is already compiled answers at once, inside
        // the constructor; set afterwards, the flag would stay true and loadHTML would wait for
        // good.
        m_isWaitingForBlocker = true;
        // Compiling can outlast the page, so the callback checks the weak token before it uses
        // `this`.
        withRemoteContentBlocker([this, isAlive = std::weak_ptr(m_isAlive)](std::shared_ptr<WebContentRuleList> list) {
            if (isAlive.expired())
                return;
            m_isWaitingForBlocker = false;
            m_blocker = std::move(list);
            // A null list also fails this cast. No filter is added then, and startPendingLoad
            // refuses the load.
            if (const auto* compiled = dynamic_cast<const WebKitContentRuleList*>(m_blocker.get()))
                webkit_user_content_manager_add_filter(m_contentManager.get(), compiled->filter());
            startPendingLoad();
        });
    }
    // Parked at zero size; setFrameSize gives the widget its real one.
    if (m_parking)
        WebViewParking::park(m_parking, widget(), 0, 0);
}

WebKitPageView::~WebKitPageView()
{
    // From here on callbacks of running work find the token expired. The load events are let go
    // before the load is stopped, so the delegate does not hear of that stop as a failure.
    m_isAlive.reset();
    g_cancellable_cancel(m_cancellable.get());
    SharedWebKitSession::clearResourceRoute(m_view.get());
    m_loadEvents.reset();
    g_signal_handler_disconnect(m_view.get(), m_policySignal);
    webkit_web_view_stop_loading(m_view.get());
    m_channels.reset();
    webkit_user_content_manager_remove_all_filters(m_contentManager.get());
    // A parent holds its own reference to the widget, so without this the view would live on after
    // m_view is released.
    if (gtk_widget_get_parent(widget()))
        gtk_widget_unparent(widget());
    // WebKit keeps the process of a web site's last page for a later page of that site;
    // emptying the memory caches empties that process cache too, so a browser card's page
    // process ends with its page (the view is let go first, which closes the page). Other
    // pages reload what they drop from disk.
    if (m_configuration.kind == PageViewKind::browser) {
        m_view.reset();
        WebKitWebsiteDataManager* data = webkit_network_session_get_website_data_manager(SharedWebKitSession::session(m_configuration.kind));
        webkit_website_data_manager_clear(data, WEBKIT_WEBSITE_DATA_MEMORY_CACHE, 0, nullptr, nullptr, nullptr);
    }
}

void WebKitPageView::park()
{
    // Takes up the last size from setFrameSize, or zero when none was set. A page made without a
    // parking widget stays where it is.
    if (m_parking)
        WebViewParking::park(m_parking, widget(), allocationLength(m_frame ? m_frame->width : 0), allocationLength(m_frame ? m_frame->height : 0));
}

void WebKitPageView::addScriptMessageHandler(const std::string& channel, std::shared_ptr<WebScriptMessageHandler> handler)
{
    m_channels->add(channel, std::move(handler));
}

void WebKitPageView::removeScriptMessageHandler(const std::string& channel)
{
    m_channels->remove(channel);
}

// Runs in the top frame only, before the page's own scripts. The content manager keeps its own
// reference, so the local one is given back.
void WebKitPageView::addUserScript(const std::string& source)
{
    WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(m_contentManager.get(), script);
    webkit_user_script_unref(script);
}

void WebKitPageView::loadHTML(const std::string& html, const std::string& baseURL)
{
    // A second call while the blocker is still compiling replaces the first, so only the newest
    // HTML is loaded.
    m_pendingLoad = PendingLoad { html, baseURL };
    if (m_isWaitingForBlocker)
        return;
    startPendingLoad();
}

void WebKitPageView::startPendingLoad()
{
    if (!m_pendingLoad)
        return;
    // The slot is emptied before the load is handled, so a load that the delegate queues from the
    // failure call below is not lost.
    const PendingLoad load = std::move(*std::exchange(m_pendingLoad, std::nullopt));
    // Reached with no blocker only after compiling has failed, as loadHTML does not come here
    // while it is still running.
    if (m_configuration.blocksRemoteContent && !m_blocker) {
        // Never run the page without the blocker it was promised.
        if (m_delegate)
            m_delegate->webViewDidFailProvisionalNavigation(WebError("TolvinWeb", 1, "Remote content could not be blocked."));
        return;
    }
    m_loadEvents->reset();
    // Remembered before the load starts, so that decideNavigation can tell this navigation from
    // those the page makes itself.
    m_ownLoadURL = load.baseURL;
    webkit_web_view_load_html(m_view.get(), load.html.c_str(), load.baseURL.c_str());
}

void WebKitPageView::stopLoading()
{
    // Without this, HTML still waiting for the blocker would load after the stop.
    m_pendingLoad.reset();
    webkit_web_view_stop_loading(m_view.get());
}

std::optional<std::string> WebKitPageView::url() const
{
    const char* uri = webkit_web_view_get_uri(m_view.get());
    if (!uri)
        return std::nullopt;
    return std::string(uri);
}

void WebKitPageView::loadURL(const std::string& url)
{
    // Drops waiting HTML, which would otherwise replace this page once the blocker is ready.
    m_pendingLoad.reset();
    m_loadEvents->reset();
    webkit_web_view_load_uri(m_view.get(), url.c_str());
}

void WebKitPageView::reloadFromOrigin()
{
    m_loadEvents->reset();
    webkit_web_view_reload_bypass_cache(m_view.get());
}

void WebKitPageView::goBack()
{
    webkit_web_view_go_back(m_view.get());
}

void WebKitPageView::goForward()
{
    webkit_web_view_go_forward(m_view.get());
}

bool WebKitPageView::canGoBack() const
{
    return webkit_web_view_can_go_back(m_view.get());
}

bool WebKitPageView::canGoForward() const
{
    return webkit_web_view_can_go_forward(m_view.get());
}

bool WebKitPageView::isLoading() const
{
    return webkit_web_view_is_loading(m_view.get());
}

std::optional<std::string> WebKitPageView::title() const
{
    const char* title = webkit_web_view_get_title(m_view.get());
    // An empty title counts as none.
    if (!title || !*title)
        return std::nullopt;
    return std::string(title);
}

void WebKitPageView::setFrameSize(const Size& size)
{
    m_frame = size;
    place(size, false);
}

// Sizes the widget according to where it is. In the parking widget both its frame there and its
// allocation change; without a parent only the allocation does. In a window the parent decides the
// size, so the call does nothing unless evenWhenShown is set, as it is for snapshots and PDFs.
void WebKitPageView::place(const Size& size, bool evenWhenShown)
{
    GtkWidget* parent = gtk_widget_get_parent(widget());
    if (WebViewParking::isParking(parent))
        WebViewParking::setFrame(widget(), allocationLength(size.width), allocationLength(size.height));
    else if (parent && !evenWhenShown)
        return;
    allocateByHand(widget(), size);
}

void WebKitPageView::detach()
{
    // Only the parent's reference goes; m_view keeps the widget alive, so it can be placed again.
    if (gtk_widget_get_parent(widget()))
        gtk_widget_unparent(widget());
}

void WebKitPageView::endWebProcess()
{
    webkit_web_view_terminate_web_process(m_view.get());
}

void WebKitPageView::evaluateJavaScript(const std::string& source, std::function<void(ScriptResult)> completion)
{
    evaluateScript(m_view.get(), source, m_cancellable.get(), m_isAlive, std::move(completion));
}

void WebKitPageView::callAsyncJavaScript(const std::string& body, std::function<void(ScriptResult)> completion)
{
    callAsyncScript(m_view.get(), body, m_cancellable.get(), m_isAlive, std::move(completion));
}

void WebKitPageView::takeSnapshot(const Size& size, double scale, std::function<void(std::optional<RasterImage>)> completion)
{
    auto run = std::make_shared<SnapshotRun>();
    run->size = size;
    // A scale that is not finite, or is 1 or less, becomes 1, so a snapshot is never smaller than
    // the page's own size.
    run->scale = std::isfinite(scale) && scale > 1 ? scale : 1;
    run->expectedWidth = static_cast<uint32_t>(allocationLength(size.width * run->scale));
    run->completion = std::move(completion);
    // At scale S the page is drawn S times larger: zoomed by S and given S times the room,
    // so it lays out at its own size. The display's scale is already in the bitmap.
    const double displayScale = std::max(1, gtk_widget_get_scale_factor(widget()));
    // For a page 300 wide at scale 2 the bitmap should be 600 pixels wide. On a display of scale 1
    // the zoom is 2 and the widget 600 wide; on one of scale 2 the zoom is 1 and the widget 300
    // wide, and the display doubles it.
    webkit_web_view_set_zoom_level(m_view.get(), run->scale / displayScale);
    place({ size.width * run->scale / displayScale, size.height * run->scale / displayScale }, true);
    snapshotAttempt(run);
}

void WebKitPageView::snapshotAttempt(const std::shared_ptr<SnapshotRun>& run)
{
    // The completion runs only while the view lives.
    snapshotVisibleBounds(m_view.get(), WEBKIT_SNAPSHOT_OPTIONS_TRANSPARENT_BACKGROUND, m_cancellable.get(), m_isAlive,
        [this, run](std::optional<RasterImage> image) {
            // One pixel of difference is accepted, since sizes are rounded to whole pixels along
            // the way. Only the width is checked.
            const bool isLaidOut = image && std::abs(static_cast<double>(image->width) - run->expectedWidth) <= 1;
            // The last attempt hands over whatever it got: an image of another size, or none if
            // the snapshot failed.
            if (isLaidOut || ++run->attempt >= snapshotAttempts)
                return finishSnapshot(run, std::move(image));
            struct Retry {
                std::weak_ptr<bool> isAlive;
                WebKitPageView* view;
                std::shared_ptr<SnapshotRun> run;
            };
            // The retry is freed by the destroy function once its timer is removed, whether or not
            // the page still lives. The weak token guards the bare view pointer during the wait.
            g_timeout_add_full(
                G_PRIORITY_DEFAULT, snapshotRetryMilliseconds,
                [](gpointer data) -> gboolean {
                    const auto* retry = static_cast<const Retry*>(data);
                    if (!retry->isAlive.expired())
                        retry->view->snapshotAttempt(retry->run);
                    return G_SOURCE_REMOVE;
                },
                new Retry { m_isAlive, this, run }, [](gpointer data) { delete static_cast<Retry*>(data); });
        });
}

void WebKitPageView::finishSnapshot(const std::shared_ptr<SnapshotRun>& run, std::optional<RasterImage> image)
{
    // Zoom and size are put back before the completion runs, so it finds the page in its usual
    // state. Without a size from setFrameSize, the snapshot's unscaled size is used.
    webkit_web_view_set_zoom_level(m_view.get(), 1);
    place(m_frame.value_or(run->size), true);
    run->completion(std::move(image));
}

void WebKitPageView::createPDF(const Size& size, std::function<void(std::optional<std::string>)> completion)
{
    // The page must have the size of the sheet before it is printed, so it is resized even while
    // shown in a window.
    place(size, true);
    printPageToPDF(m_view.get(), size, m_isAlive, std::move(completion));
}

gboolean WebKitPageView::decidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer data)
{
    auto* self = static_cast<WebKitPageView*>(data);
    switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION:
        // The answer is given inside apply, so TRUE tells WebKit that nothing is left to decide.
        // Types not listed here fall through to FALSE and WebKit's default.
        apply(decision, self->decideNavigation(WEBKIT_NAVIGATION_POLICY_DECISION(decision), false));
        return TRUE;
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
        apply(decision, self->decideNavigation(WEBKIT_NAVIGATION_POLICY_DECISION(decision), true));
        return TRUE;
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE:
        apply(decision, self->decideResponse(WEBKIT_RESPONSE_POLICY_DECISION(decision)));
        return TRUE;
    }
    return FALSE;
}

PageNavigationPolicy WebKitPageView::decideNavigation(WebKitNavigationPolicyDecision* decision, bool opensNewWindow)
{
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(decision);
    WebKitURIRequest* request = action ? webkit_navigation_action_get_request(action) : nullptr;
    const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
    PageNavigationAction navigation {
        .opensNewWindow = opensNewWindow,
        .isUserGesture = action && webkit_navigation_action_is_user_gesture(action),
    };
    if (uri && *uri)
        navigation.url = std::string(uri);
    // Marks the navigation started by startPendingLoad: same address, no user gesture, and not a
    // link, form, reload or history step. The remembered address is used up by the first match, so
    // a later navigation to the same address counts as the page's own.
    if (!opensNewWindow && m_ownLoadURL && navigation.url == m_ownLoadURL && !navigation.isUserGesture
        && webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_OTHER) {
        navigation.isOwnLoad = true;
        m_ownLoadURL.reset();
    }
    if (!m_delegate)
        return PageNavigationPolicy::cancel;
    return m_delegate->decidePolicyForNavigationAction(navigation);
}

PageNavigationPolicy WebKitPageView::decideResponse(WebKitResponsePolicyDecision* decision)
{
    WebKitURIResponse* response = webkit_response_policy_decision_get_response(decision);
    const char* uri = webkit_uri_response_get_uri(response);
    // What cannot be shown would be saved as a download: refused.
    if (!webkit_response_policy_decision_is_mime_type_supported(decision) || isAttachment(response)) {
        logger().notice("web_download_refused", { { "url", uri ? uri : "" } });
        return PageNavigationPolicy::cancel;
    }
    if (!m_delegate)
        return PageNavigationPolicy::cancel;
    return m_delegate->decidePolicyForNavigationResponse({
        .url = uri ? uri : "",
        .isMainFrame = static_cast<bool>(webkit_response_policy_decision_is_main_frame_main_resource(decision)),
    });
}

void WebKitPageView::serveResource(WebKitURISchemeRequest* request)
{
    const char* uri = webkit_uri_scheme_request_get_uri(request);
    if (!m_configuration.resourceHandler)
        return finishWithError(request, WebError("TolvinWeb", 1, "Unsupported URL scheme."));
    auto result = m_configuration.resourceHandler->serve(uri ? uri : "");
    if (auto* failure = std::get_if<WebError>(&result))
        return finishWithError(request, *failure);
    // The body is not copied for WebKit: the resource moves to the heap, the bytes point into it,
    // and it is deleted when their last reference goes.
    auto* resource = new PageResource(std::move(std::get<PageResource>(result)));
    GBytes* bytes = g_bytes_new_with_free_func(resource->bytes.data(), resource->bytes.size(),
        [](gpointer data) { delete static_cast<PageResource*>(data); }, resource);
    const auto length = static_cast<gint64>(g_bytes_get_size(bytes));
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, length);
    // The resource can still be read here because this function holds its reference to the bytes
    // until the last line.
    webkit_uri_scheme_response_set_content_type(response, resource->mimeType.c_str());
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
    g_bytes_unref(bytes);
}

} // namespace tolvin
