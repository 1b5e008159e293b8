#include "WebKitGtkWebView.hpp"

#include "SharedWebKitSession.hpp"
#include "WebKitContentRuleListStore.hpp"

#include <gtk/gtk.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace tolvin {

namespace {

WebError webError(const GError* error, const char* fallback)
{
    if (!error)
        return WebError("TolvinWeb", 0, fallback);
    return WebError(g_quark_to_string(error->domain), error->code, error->message);
}

bool isHTTPAddress(const char* uri)
{
    return uri && (g_ascii_strncasecmp(uri, "http:", 5) == 0 || g_ascii_strncasecmp(uri, "https:", 6) == 0);
}

// A pending operation's completion, dropped unheard when its view is gone.
template<typename Result>
struct PendingCompletion {
    std::weak_ptr<bool> isAlive;
    std::function<void(Result)> completion;

    void deliver(Result result)
    {
        if (!isAlive.expired())
            completion(std::move(result));
    }
};

// Cairo's ARGB32, premultiplied, one native-endian word per pixel, to straight RGBA.
RasterImage rasterFromTexture(GdkTexture* texture)
{
    const auto width = static_cast<uint32_t>(gdk_texture_get_width(texture));
    const auto height = static_cast<uint32_t>(gdk_texture_get_height(texture));
    const size_t stride = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> argb(stride * height);
    gdk_texture_download(texture, argb.data(), stride);
    RasterImage image { width, height, std::vector<uint8_t>(argb.size()) };
    for (size_t offset = 0; offset < argb.size(); offset += 4) {
        uint32_t pixel = 0;
        std::memcpy(&pixel, &argb[offset], 4);
        const uint32_t alpha = pixel >> 24;
        const auto straight = [alpha](uint32_t component) -> uint8_t {
            if (alpha == 0)
                return 0;
            return static_cast<uint8_t>(std::min<uint32_t>(255, (component * 255 + alpha / 2) / alpha));
        };
        image.rgba[offset] = straight((pixel >> 16) & 0xff);
        image.rgba[offset + 1] = straight((pixel >> 8) & 0xff);
        image.rgba[offset + 2] = straight(pixel & 0xff);
        image.rgba[offset + 3] = static_cast<uint8_t>(alpha);
    }
    return image;
}

} // namespace

AnyCodableValue anyCodableValue(JSCValue* value)
{
    if (!value || jsc_value_is_undefined(value) || jsc_value_is_null(value))
        return AnyCodableValue::null();
    if (jsc_value_is_boolean(value))
        return AnyCodableValue(static_cast<bool>(jsc_value_to_boolean(value)));
    if (jsc_value_is_string(value)) {
        GBytes* bytes = jsc_value_to_string_as_bytes(value);
        gsize size = 0;
        const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
        std::string text(data ? data : "", data ? size : 0);
        g_bytes_unref(bytes);
        return AnyCodableValue(std::move(text));
    }
    if (jsc_value_is_number(value)) {
        const double number = jsc_value_to_double(value);
        if (!std::isfinite(number))
            return AnyCodableValue::null();
        // Whole numbers read as integers, as they would from the value's JSON text.
        if (std::trunc(number) == number && std::abs(number) < 9007199254740992.0)
            return AnyCodableValue(static_cast<int64_t>(number));
        return AnyCodableValue(number);
    }
    char* json = jsc_value_to_json(value, 0);
    if (!json)
        return AnyCodableValue::null();
    AnyCodableValue parsed;
    try {
        parsed = AnyCodableValue::parse(json);
    } catch (const Error&) {
    }
    g_free(json);
    return parsed;
}

WebKitGtkWebView::WebKitGtkWebView(const WebViewPreferences& preferences)
    : m_settings(webkit_settings_new())
    , m_contentManager(webkit_user_content_manager_new())
    , m_cancellable(g_cancellable_new())
{
    webkit_settings_set_enable_javascript_markup(m_settings.get(), preferences.allowsContentJavaScript);
    webkit_settings_set_media_playback_requires_user_gesture(m_settings.get(), preferences.mediaPlaybackRequiresUserAction);
    webkit_settings_set_javascript_can_open_windows_automatically(m_settings.get(), preferences.javaScriptCanOpenWindowsAutomatically);
    // Nothing is shown, and software rendering keeps a view's memory small.
    webkit_settings_set_hardware_acceleration_policy(m_settings.get(), WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);

    auto configuration = SharedWebKitSession::makeConfiguration();
    configuration.settings = m_settings.get();
    configuration.userContentManager = m_contentManager.get();
    m_view.reset(configuration.makeWebView());

    m_viewSignals.push_back(g_signal_connect(m_view.get(), "load-changed", G_CALLBACK(loadChanged), this));
    m_viewSignals.push_back(g_signal_connect(m_view.get(), "load-failed", G_CALLBACK(loadFailed), this));
    m_viewSignals.push_back(g_signal_connect(m_view.get(), "decide-policy", G_CALLBACK(decidePolicy), this));
}

WebKitGtkWebView::~WebKitGtkWebView()
{
    m_isAlive.reset();
    g_cancellable_cancel(m_cancellable.get());
    for (const auto signal : m_viewSignals)
        g_signal_handler_disconnect(m_view.get(), signal);
    webkit_web_view_stop_loading(m_view.get());
    for (const auto& channel : m_channels) {
        g_signal_handler_disconnect(m_contentManager.get(), channel.signalID);
        webkit_user_content_manager_unregister_script_message_handler(m_contentManager.get(), channel.name.c_str(), nullptr);
    }
    webkit_user_content_manager_remove_all_filters(m_contentManager.get());
    webkit_user_content_manager_remove_all_scripts(m_contentManager.get());
}

void WebKitGtkWebView::setFrame(const Rect& frame)
{
    // A widget that is never shown gets a size only by being measured and allocated
    // by hand.
    auto* widget = GTK_WIDGET(m_view.get());
    int minimum = 0;
    int natural = 0;
    gtk_widget_measure(widget, GTK_ORIENTATION_HORIZONTAL, -1, &minimum, &natural, nullptr, nullptr);
    gtk_widget_measure(widget, GTK_ORIENTATION_VERTICAL, -1, &minimum, &natural, nullptr, nullptr);
    const auto clamp = [](double length) {
        if (!(length > 0))
            return 0;
        return static_cast<int>(std::min(length, 16384.0));
    };
    GtkAllocation allocation { 0, 0, clamp(frame.size.width), clamp(frame.size.height) };
    gtk_widget_size_allocate(widget, &allocation, -1);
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
    m_hasLoadFailed = false;
    webkit_web_view_load_request(m_view.get(), request.get());
}

void WebKitGtkWebView::stopLoading()
{
    webkit_web_view_stop_loading(m_view.get());
}

std::optional<std::string> WebKitGtkWebView::url() const
{
    const char* uri = webkit_web_view_get_uri(m_view.get());
    if (!uri)
        return std::nullopt;
    return std::string(uri);
}

void WebKitGtkWebView::evaluateJavaScript(const std::string& source, std::function<void(ScriptResult)> completion)
{
    using Pending = PendingCompletion<ScriptResult>;
    webkit_web_view_evaluate_javascript(
        m_view.get(), source.data(), static_cast<gssize>(source.size()), nullptr, nullptr, m_cancellable.get(),
        [](GObject* view, GAsyncResult* result, gpointer data) {
            const std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
            GError* error = nullptr;
            JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
            if (!value) {
                auto failure = webError(error, "The script could not be evaluated.");
                g_clear_error(&error);
                return pending->deliver(std::move(failure));
            }
            auto json = anyCodableValue(value);
            g_object_unref(value);
            pending->deliver(std::move(json));
        },
        new Pending { m_isAlive, std::move(completion) });
}

void WebKitGtkWebView::takeSnapshot(std::function<void(SnapshotResult)> completion)
{
    using Pending = PendingCompletion<SnapshotResult>;
    webkit_web_view_get_snapshot(
        m_view.get(), WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, m_cancellable.get(),
        [](GObject* view, GAsyncResult* result, gpointer data) {
            const std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
            GError* error = nullptr;
            GdkTexture* texture = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(view), result, &error);
            g_clear_error(&error);
            if (!texture)
                return pending->deliver(std::nullopt);
            auto image = rasterFromTexture(texture);
            g_object_unref(texture);
            pending->deliver(std::move(image));
        },
        new Pending { m_isAlive, std::move(completion) });
}

void WebKitGtkWebView::addScriptMessageHandler(const std::string& channel, WebScriptMessageHandler* handler)
{
    if (!webkit_user_content_manager_register_script_message_handler(m_contentManager.get(), channel.c_str(), nullptr))
        return;
    auto& added = m_channels.emplace_back(MessageChannel { this, channel, handler });
    const std::string signal = "script-message-received::" + channel;
    added.signalID = g_signal_connect(m_contentManager.get(), signal.c_str(), G_CALLBACK(scriptMessageReceived), &added);
}

void WebKitGtkWebView::addUserScript(const std::string& source, UserScriptInjectionTime time, bool isForMainFrameOnly)
{
    WebKitUserScript* script = webkit_user_script_new(source.c_str(),
        isForMainFrameOnly ? WEBKIT_USER_CONTENT_INJECT_TOP_FRAME : WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
        time == UserScriptInjectionTime::atDocumentStart ? WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START : WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END,
        nullptr, nullptr);
    webkit_user_content_manager_add_script(m_contentManager.get(), script);
    webkit_user_script_unref(script);
}

void WebKitGtkWebView::addContentRuleList(const std::shared_ptr<WebContentRuleList>& list)
{
    const auto* compiled = dynamic_cast<const WebKitContentRuleList*>(list.get());
    if (!compiled)
        return;
    webkit_user_content_manager_add_filter(m_contentManager.get(), compiled->filter());
    m_ruleLists.push_back(list);
}

void WebKitGtkWebView::loadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data)
{
    auto* self = static_cast<WebKitGtkWebView*>(data);
    switch (event) {
    case WEBKIT_LOAD_STARTED:
        self->m_hasLoadFailed = false;
        break;
    case WEBKIT_LOAD_COMMITTED:
        if (self->m_delegate)
            self->m_delegate->webViewDidCommit();
        break;
    case WEBKIT_LOAD_FINISHED:
        if (std::exchange(self->m_hasLoadFailed, false))
            break;
        if (self->m_delegate)
            self->m_delegate->webViewDidFinish();
        break;
    case WEBKIT_LOAD_REDIRECTED:
        break;
    }
}

gboolean WebKitGtkWebView::loadFailed(WebKitWebView*, WebKitLoadEvent event, gchar*, GError* error, gpointer data)
{
    auto* self = static_cast<WebKitGtkWebView*>(data);
    self->m_hasLoadFailed = true;
    if (self->m_delegate) {
        const auto failure = webError(error, "The page could not be loaded.");
        if (event == WEBKIT_LOAD_COMMITTED)
            self->m_delegate->webViewDidFail(failure);
        else
            self->m_delegate->webViewDidFailProvisionalNavigation(failure);
    }
    // Handled: no stock error page is loaded in its place.
    return TRUE;
}

gboolean WebKitGtkWebView::decidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer data)
{
    if (type != WEBKIT_POLICY_DECISION_TYPE_RESPONSE)
        return FALSE;
    auto* self = static_cast<WebKitGtkWebView*>(data);
    auto* responseDecision = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    WebKitURIResponse* response = webkit_response_policy_decision_get_response(responseDecision);
    std::optional<int> status;
    if (isHTTPAddress(webkit_uri_response_get_uri(response)) && webkit_uri_response_get_status_code(response) > 0)
        status = static_cast<int>(webkit_uri_response_get_status_code(response));
    if (self->m_delegate)
        self->m_delegate->webViewDidReceiveResponse(webkit_response_policy_decision_is_main_frame_main_resource(responseDecision), status);
    // Always go on with the response, so an error status still renders its page (and
    // nothing is ever offered as a download).
    webkit_policy_decision_use(decision);
    return TRUE;
}

void WebKitGtkWebView::scriptMessageReceived(WebKitUserContentManager*, JSCValue* value, gpointer data)
{
    const auto* channel = static_cast<const MessageChannel*>(data);
    if (channel->handler)
        channel->handler->didReceiveScriptMessage(channel->name, anyCodableValue(value));
}

} // namespace tolvin
