/*
 * Wraps WebKit's callback-style calls and signals for the web views. Each asynchronous call puts
 * its completion in a heap object that travels as user data; the finish callback takes it back,
 * converts the result and delivers it only while the caller's liveness token exists. Load signals
 * are turned into delegate calls, with one flag linking a failure to the finish that follows it.
 * Script channels meter page messages with an allowance that refills over time, holding back only
 * the newest message and retrying it from a timer.
 */
#include "WebKitViewCalls.hpp"

#include "WebKitConversions.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin {

namespace {

using ScriptPending = PendingCompletion<WebView::ScriptResult>;

// Takes ownership of both `value` and `error`: whichever WebKit returned is released here. Without
// a value the completion gets a WebError, with one it gets the converted JSON.
void deliverScriptResult(ScriptPending& pending, JSCValue* value, GError* error)
{
    if (!value) {
        auto failure = webError(error, "The script could not be evaluated.");
        g_clear_error(&error);
        return pending.deliver(std::move(failure));
    }
    auto json = anyCodableValue(value);
    g_object_unref(value);
    pending.deliver(std::move(json));
}

} // namespace

int allocationLength(double length)
{
    // Written as a negated comparison so that NaN also gives 0. For example, 300.7 becomes 300 and
    // 20000 becomes 16384; the cap is applied before the cast, so a huge or infinite length never
    // overflows the int.
    if (!(length > 0))
        return 0;
    return static_cast<int>(std::min(length, 16384.0));
}

void allocateByHand(GtkWidget* widget, const Size& size)
{
    int minimum = 0;
    int natural = 0;
    // The measured sizes are not used: the calls are made only because GTK expects a widget to be
    // measured before it is allocated.
    gtk_widget_measure(widget, GTK_ORIENTATION_HORIZONTAL, -1, &minimum, &natural, nullptr, nullptr);
    gtk_widget_measure(widget, GTK_ORIENTATION_VERTICAL, -1, &minimum, &natural, nullptr, nullptr);
    GtkAllocation allocation { 0, 0, allocationLength(size.width), allocationLength(size.height) };
    gtk_widget_size_allocate(widget, &allocation, -1);
}

void evaluateScript(WebKitWebView* view, const std::string& source, GCancellable* cancellable, std::weak_ptr<bool> isAlive,
    std::function<void(WebView::ScriptResult)> completion)
{
    webkit_web_view_evaluate_javascript(
        view, source.data(), static_cast<gssize>(source.size()), nullptr, nullptr, cancellable,
        [](GObject* view, GAsyncResult* result, gpointer data) {
            // Owning the completion from the first line frees it on every path, also when the view
            // is gone and nothing is delivered.
            const std::unique_ptr<ScriptPending> pending(static_cast<ScriptPending*>(data));
            GError* error = nullptr;
            JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
            deliverScriptResult(*pending, value, error);
        },
        new ScriptPending { std::move(isAlive), std::move(completion) });
}

void callAsyncScript(WebKitWebView* view, const std::string& body, GCancellable* cancellable, std::weak_ptr<bool> isAlive,
    std::function<void(WebView::ScriptResult)> completion)
{
    webkit_web_view_call_async_javascript_function(
        view, body.data(), static_cast<gssize>(body.size()), nullptr, nullptr, nullptr, cancellable,
        [](GObject* view, GAsyncResult* result, gpointer data) {
            const std::unique_ptr<ScriptPending> pending(static_cast<ScriptPending*>(data));
            GError* error = nullptr;
            JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
            deliverScriptResult(*pending, value, error);
        },
        new ScriptPending { std::move(isAlive), std::move(completion) });
}

void snapshotVisibleBounds(WebKitWebView* view, WebKitSnapshotOptions options, GCancellable* cancellable, std::weak_ptr<bool> isAlive,
    std::function<void(std::optional<RasterImage>)> completion)
{
    using Pending = PendingCompletion<std::optional<RasterImage>>;
    // An error, cancellation included, is cleared and reported as an absent image, so the
    // completion learns that there is no picture but not why.
    webkit_web_view_get_snapshot(
        view, WEBKIT_SNAPSHOT_REGION_VISIBLE, options, cancellable,
        [](GObject* view, GAsyncResult* result, gpointer data) {
            const std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
            GError* error = nullptr;
            GdkTexture* texture = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(view), result, &error);
            g_clear_error(&error);
            if (!texture)
                return pending->deliver(std::nullopt);
            // The finish call hands over a reference to the texture, so it is released once the
            // pixels have been converted.
            auto image = rasterFromTexture(texture);
            g_object_unref(texture);
            pending->deliver(std::move(image));
        },
        new Pending { std::move(isAlive), std::move(completion) });
}

// The delegate is passed as a function and asked for at each signal, so a delegate that is
// replaced or cleared later takes effect without reconnecting. The view is not owned and must
// still be alive when this object is destroyed, since the destructor disconnects from it.
WebKitLoadEvents::WebKitLoadEvents(WebKitWebView* view, std::function<WebViewNavigationDelegate*()> delegate)
    : m_view(view)
    , m_delegate(std::move(delegate))
    , m_changedSignal(g_signal_connect(view, "load-changed", G_CALLBACK(loadChanged), this))
    , m_failedSignal(g_signal_connect(view, "load-failed", G_CALLBACK(loadFailed), this))
{
}

WebKitLoadEvents::~WebKitLoadEvents()
{
    g_signal_handler_disconnect(m_view, m_changedSignal);
    g_signal_handler_disconnect(m_view, m_failedSignal);
}

void WebKitLoadEvents::loadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data)
{
    auto* self = static_cast<WebKitLoadEvents*>(data);
    WebViewNavigationDelegate* delegate = self->m_delegate();
    switch (event) {
    case WEBKIT_LOAD_STARTED:
        self->m_hasLoadFailed = false;
        if (delegate)
            delegate->webViewDidStartProvisionalNavigation();
        break;
    case WEBKIT_LOAD_COMMITTED:
        if (delegate)
            delegate->webViewDidCommit();
        break;
    case WEBKIT_LOAD_FINISHED:
        // Reads and clears the flag in one step: the finish that follows a failure is swallowed,
        // and the next load's finish is reported again.
        if (std::exchange(self->m_hasLoadFailed, false))
            break;
        if (delegate)
            delegate->webViewDidFinish();
        break;
    case WEBKIT_LOAD_REDIRECTED:
        break;
    }
}

gboolean WebKitLoadEvents::loadFailed(WebKitWebView*, WebKitLoadEvent event, gchar*, GError* error, gpointer data)
{
    auto* self = static_cast<WebKitLoadEvents*>(data);
    // Set before the delegate is told and even when there is none, because the finish signal comes
    // afterwards in either case.
    self->m_hasLoadFailed = true;
    if (WebViewNavigationDelegate* delegate = self->m_delegate()) {
        const auto failure = webError(error, "The page could not be loaded.");
        // A failure after the commit concerns a page already being shown; any earlier stage counts
        // as a provisional failure.
        if (event == WEBKIT_LOAD_COMMITTED)
            delegate->webViewDidFail(failure);
        else
            delegate->webViewDidFailProvisionalNavigation(failure);
    }
    // Handled: no stock error page is loaded in its place.
    return TRUE;
}

WebKitScriptChannels::~WebKitScriptChannels()
{
    for (const auto& channel : m_channels)
        disconnect(channel);
}

void WebKitScriptChannels::add(const std::string& name, std::shared_ptr<WebScriptMessageHandler> handler)
{
    // The old channel goes first because WebKit refuses to register a name twice. When
    // registration fails, the name is left without a channel.
    remove(name);
    if (!webkit_user_content_manager_register_script_message_handler(m_manager, name.c_str(), nullptr))
        return;
    // The list element's address is the signal's and the timer's user data. std::list keeps it
    // valid while other channels come and go; a vector would not.
    auto& added = m_channels.emplace_back(Channel { name, std::move(handler) });
    const std::string signal = "script-message-received::" + name;
    added.signal = g_signal_connect(m_manager, signal.c_str(), G_CALLBACK(messageReceived), &added);
}

void WebKitScriptChannels::remove(const std::string& name)
{
    for (auto channel = m_channels.begin(); channel != m_channels.end(); ++channel) {
        if (channel->name != name)
            continue;
        disconnect(*channel);
        m_channels.erase(channel);
        return;
    }
}

void WebKitScriptChannels::disconnect(const Channel& channel)
{
    // The timer holds a raw pointer to the channel, so it must be gone before the channel is
    // erased.
    if (channel.heldBackTimer)
        g_source_remove(channel.heldBackTimer);
    g_signal_handler_disconnect(m_manager, channel.signal);
    webkit_user_content_manager_unregister_script_message_handler(m_manager, channel.name.c_str(), nullptr);
}

bool WebKitScriptChannels::Channel::admitsMessage()
{
    const auto now = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(now - refilledAt).count();
    refilledAt = now;
    allowance = std::min(allowance + seconds * PageView::scriptMessagesPerSecond, PageView::scriptMessageBurst);
    if (allowance < 1)
        return false;
    allowance -= 1;
    return true;
}

void WebKitScriptChannels::deliver(const Channel& channel, JSCValue* value)
{
    // The handler may remove its own channel while it runs.
    const std::string name = channel.name;
    const auto handler = channel.handler;
    if (handler)
        handler->didReceiveScriptMessage(name, anyCodableValue(value));
}

void WebKitScriptChannels::messageReceived(WebKitUserContentManager*, JSCValue* value, gpointer data)
{
    auto* channel = static_cast<Channel*>(data);
    // A message already waiting blocks the direct path even if the allowance has recovered;
    // otherwise a newer message would arrive before the older one.
    if (!channel->heldBack && channel->admitsMessage()) {
        deliver(*channel, value);
        return;
    }
    // Newer than what waits: it takes its place.
    channel->heldBack.reset(JSC_VALUE(g_object_ref(value)));
    if (!channel->heldBackTimer) {
        // The time one message's allowance takes to refill, rounded up so that the timer does not
        // fire just short of it: a rate of 30 per second would give 34 ms.
        const auto wait = std::chrono::milliseconds(int64_t(std::ceil(1000 / PageView::scriptMessagesPerSecond)));
        channel->heldBackTimer = g_timeout_add(guint(wait.count()), deliverHeldBack, channel);
    }
}

gboolean WebKitScriptChannels::deliverHeldBack(gpointer data)
{
    auto* channel = static_cast<Channel*>(data);
    // Not enough allowance yet: the timer stays and tries again after the same interval.
    if (channel->heldBack && !channel->admitsMessage())
        return G_SOURCE_CONTINUE;
    // Cleared before delivery, because the handler may remove the channel and disconnect would
    // then remove the very source that is running.
    channel->heldBackTimer = 0;
    if (!channel->heldBack)
        return G_SOURCE_REMOVE;
    // Moved out first, so the value survives the channel's removal; the channel is not touched
    // after deliver.
    GObjectPtr<JSCValue> value = std::move(channel->heldBack);
    deliver(*channel, value.get());
    return G_SOURCE_REMOVE;
}

} // namespace tolvin
