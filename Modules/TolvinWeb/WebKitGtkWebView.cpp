/*
 * Loads pages, runs scripts in them and takes pictures of them without a window. The constructor
 * puts session, settings and content manager into one configuration, makes the view from it and
 * then attaches script channels, load events and the policy handler. Page loading reaches the
 * delegate by two paths: m_loadEvents, and decidePolicy, which reports responses and lets them
 * through. Evaluations and snapshots share one cancellable and one liveness token, which the
 * destructor ends before it takes the rest apart.
 */
#include "WebKitGtkWebView.hpp"

#include "SharedWebKitSession.hpp"
#include "WebKitConversions.hpp"
#include "WebKitContentRuleListStore.hpp"

#include <gtk/gtk.h>

namespace tolvin {

namespace {

// The colon is part of both prefixes, so a scheme such as "httpx:" does not pass. Letter case is
// ignored, and a null address gives false.
bool isHTTPAddress(const char* uri)
{
    return uri && (g_ascii_strncasecmp(uri, "http:", 5) == 0 || g_ascii_strncasecmp(uri, "https:", 6) == 0);
}

} // namespace

WebKitGtkWebView::WebKitGtkWebView(const WebViewPreferences& preferences)
    : m_settings(webkit_settings_new())
    , m_contentManager(webkit_user_content_manager_new())
    , m_cancellable(g_cancellable_new())
{
    // Turns off scripts in the page's own markup only; evaluateJavaScript still works when the
    // preference is off.
    webkit_settings_set_enable_javascript_markup(m_settings.get(), preferences.allowsContentJavaScript);
    webkit_settings_set_media_playback_requires_user_gesture(m_settings.get(), preferences.mediaPlaybackRequiresUserAction);
    webkit_settings_set_javascript_can_open_windows_automatically(m_settings.get(), preferences.javaScriptCanOpenWindowsAutomatically);
    // Nothing is shown, and software rendering keeps a view's memory small.
    webkit_settings_set_hardware_acceleration_policy(m_settings.get(), WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);

    // WebKit fixes the session and the content manager when a view is made, so the configuration
    // must be complete before makeWebView.
    auto configuration = SharedWebKitSession::makeConfiguration();
    if (preferences.websiteData == WebViewPreferences::WebsiteData::ephemeral)
        configuration.networkSession = SharedWebKitSession::ephemeralDataStore();
    configuration.settings = m_settings.get();
    configuration.userContentManager = m_contentManager.get();
    m_view.reset(configuration.makeWebView());

    m_channels = std::make_unique<WebKitScriptChannels>(m_contentManager.get());
    // The delegate is passed as a getter, so one set after construction is found too.
    m_loadEvents = std::make_unique<WebKitLoadEvents>(m_view.get(), [this] { return m_delegate; });
    m_policySignal = g_signal_connect(m_view.get(), "decide-policy", G_CALLBACK(decidePolicy), this);
}

WebKitGtkWebView::~WebKitGtkWebView()
{
    // The token goes first, so that a callback set off by the cancelling finds the view gone.
    m_isAlive.reset();
    g_cancellable_cancel(m_cancellable.get());
    // The handlers go before the load is stopped, so the stop is not reported to the delegate as a
    // failed load.
    m_loadEvents.reset();
    g_signal_handler_disconnect(m_view.get(), m_policySignal);
    webkit_web_view_stop_loading(m_view.get());
    m_channels.reset();
    webkit_user_content_manager_remove_all_filters(m_contentManager.get());
    webkit_user_content_manager_remove_all_scripts(m_contentManager.get());
}

void WebKitGtkWebView::setFrame(const Rect& frame)
{
    allocateByHand(GTK_WIDGET(m_view.get()), frame.size);
}

void WebKitGtkWebView::setCustomUserAgent(std::string_view userAgent)
{
    webkit_settings_set_user_agent(m_settings.get(), std::string(userAgent).c_str());
}

void WebKitGtkWebView::load(const std::string& url, bool reloadIgnoringCacheData)
{
    GObjectPtr<WebKitURIRequest> request(webkit_uri_request_new(url.c_str()));
    if (reloadIgnoringCacheData) {
        // What a reload from the origin sends: caches must revalidate with the server.
        if (SoupMessageHeaders* headers = webkit_uri_request_get_http_headers(request.get())) {
            soup_message_headers_replace(headers, "Cache-Control", "no-cache");
            soup_message_headers_replace(headers, "Pragma", "no-cache");
        }
    }
    m_loadEvents->reset();
    webkit_web_view_load_request(m_view.get(), request.get());
}

void WebKitGtkWebView::stopLoading()
{
    webkit_web_view_stop_loading(m_view.get());
}

std::optional<std::string> WebKitGtkWebView::url() const
{
    // The string belongs to the view and is null before anything is loaded, hence the check and
    // the copy.
    const char* uri = webkit_web_view_get_uri(m_view.get());
    if (!uri)
        return std::nullopt;
    return std::string(uri);
}

void WebKitGtkWebView::evaluateJavaScript(const std::string& source, std::function<void(ScriptResult)> completion)
{
    evaluateScript(m_view.get(), source, m_cancellable.get(), m_isAlive, std::move(completion));
}

void WebKitGtkWebView::takeSnapshot(std::function<void(SnapshotResult)> completion)
{
    snapshotVisibleBounds(m_view.get(), WEBKIT_SNAPSHOT_OPTIONS_NONE, m_cancellable.get(), m_isAlive, std::move(completion));
}

void WebKitGtkWebView::addScriptMessageHandler(const std::string& channel, WebScriptMessageHandler* handler)
{
    // Not owned: the caller keeps the handler alive for the view's life.
    m_channels->add(channel, std::shared_ptr<WebScriptMessageHandler>(handler, [](WebScriptMessageHandler*) { }));
}

void WebKitGtkWebView::addUserScript(const std::string& source, UserScriptInjectionTime time, bool isForMainFrameOnly)
{
    // The two null lists set no limits on addresses, so the script goes into pages from anywhere.
    WebKitUserScript* script = webkit_user_script_new(source.c_str(),
        isForMainFrameOnly ? WEBKIT_USER_CONTENT_INJECT_TOP_FRAME : WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
        time == UserScriptInjectionTime::atDocumentStart ? WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START : WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END,
        nullptr, nullptr);
    webkit_user_content_manager_add_script(m_contentManager.get(), script);
    webkit_user_script_unref(script);
}

void WebKitGtkWebView::addContentRuleList(const std::shared_ptr<WebContentRuleList>& list)
{
    // Only a list of this engine's own type carries a filter; a null list or one of another type
    // is left out.
    const auto* compiled = dynamic_cast<const WebKitContentRuleList*>(list.get());
    if (!compiled)
        return;
    webkit_user_content_manager_add_filter(m_contentManager.get(), compiled->filter());
    m_ruleLists.push_back(list);
}

gboolean WebKitGtkWebView::decidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer data)
{
    // FALSE leaves navigations and new windows to WebKit's default handling.
    if (type != WEBKIT_POLICY_DECISION_TYPE_RESPONSE)
        return FALSE;
    auto* self = static_cast<WebKitGtkWebView*>(data);
    auto* responseDecision = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    WebKitURIResponse* response = webkit_response_policy_decision_get_response(responseDecision);
    std::optional<int> status;
    // A 404 reaches the delegate as 404, while a response from a file address, or one whose code
    // is 0, arrives with no status at all.
    if (isHTTPAddress(webkit_uri_response_get_uri(response)) && webkit_uri_response_get_status_code(response) > 0)
        status = static_cast<int>(webkit_uri_response_get_status_code(response));
    if (self->m_delegate)
        self->m_delegate->webViewDidReceiveResponse(webkit_response_policy_decision_is_main_frame_main_resource(responseDecision), status);
    // Always go on with the response, so an error status still renders its page (and
    // nothing is ever offered as a download).
    webkit_policy_decision_use(decision);
    return TRUE;
}

} // namespace tolvin
