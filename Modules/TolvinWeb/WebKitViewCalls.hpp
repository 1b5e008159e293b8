// The asynchronous calls both kinds of web view make on a WebKitWebView (script
// evaluation, snapshots), the load signals they report alike, and their script message
// channels. Completions are dropped unheard once the calling view is gone.
#pragma once

#include "GObjectPtr.hpp"
#include "Platform/Geometry.hpp"
#include "Platform/ImageCodec.hpp"
#include "Platform/PageView.hpp"
#include "Platform/WebView.hpp"

#include <webkit/webkit.h>

#include <chrono>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>

namespace tolvin {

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

// Gives a widget `size` (whole points, at most 16384 a side) at once, measuring it first
// as GTK asks: a view that is not shown gets a size only so.
void allocateByHand(GtkWidget* widget, const Size& size);
// `length` as whole points for an allocation (0 for anything not positive).
int allocationLength(double length);

// Runs `source` in the main frame's page world.
void evaluateScript(WebKitWebView* view, const std::string& source, GCancellable* cancellable, std::weak_ptr<bool> isAlive,
    std::function<void(WebView::ScriptResult)> completion);
// Runs `body` as an async function's body, awaiting the promise it returns.
void callAsyncScript(WebKitWebView* view, const std::string& body, GCancellable* cancellable, std::weak_ptr<bool> isAlive,
    std::function<void(WebView::ScriptResult)> completion);
// The visible bounds at the display's scale; absent when the engine made no image.
void snapshotVisibleBounds(WebKitWebView* view, WebKitSnapshotOptions options, GCancellable* cancellable, std::weak_ptr<bool> isAlive,
    std::function<void(std::optional<RasterImage>)> completion);

// A view's load signals for a WebViewNavigationDelegate: a failed load is reported once
// (WebKit reports it once more as finished; that finish is swallowed) and no stock error
// page is loaded in its place. Disconnects when destroyed.
class WebKitLoadEvents {
public:
    WebKitLoadEvents(WebKitWebView* view, std::function<WebViewNavigationDelegate*()> delegate);
    ~WebKitLoadEvents();
    WebKitLoadEvents(const WebKitLoadEvents&) = delete;
    WebKitLoadEvents& operator=(const WebKitLoadEvents&) = delete;

    // A new load starts: an earlier failure no longer hides a finish.
    void reset() { m_hasLoadFailed = false; }

private:
    static void loadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self);
    static gboolean loadFailed(WebKitWebView*, WebKitLoadEvent event, gchar* failingURI, GError* error, gpointer self);

    WebKitWebView* m_view;
    std::function<WebViewNavigationDelegate*()> m_delegate;
    gulong m_changedSignal = 0;
    gulong m_failedSignal = 0;
    bool m_hasLoadFailed = false;
};

// Named channels pages post to (window.webkit.messageHandlers.NAME.postMessage), each
// delivered to its handler as JSON. A channel delivers a burst of
// PageView::scriptMessageBurst messages, then PageView::scriptMessagesPerSecond: of what a
// page posts faster, only the latest is kept and delivered once the channel allows (a
// state set in a flood still arrives last), the rest is dropped unread, so that a
// flooding page cannot hold the main loop. Unregisters every channel when destroyed.
class WebKitScriptChannels {
public:
    explicit WebKitScriptChannels(WebKitUserContentManager* manager) : m_manager(manager) { }
    ~WebKitScriptChannels();
    WebKitScriptChannels(const WebKitScriptChannels&) = delete;
    WebKitScriptChannels& operator=(const WebKitScriptChannels&) = delete;

    // Replaces an earlier handler of the same name.
    void add(const std::string& name, std::shared_ptr<WebScriptMessageHandler> handler);
    void remove(const std::string& name);

private:
    struct Channel {
        std::string name;
        std::shared_ptr<WebScriptMessageHandler> handler;
        gulong signal = 0;
        // Messages the channel may deliver now, and when that was last worked out.
        double allowance = PageView::scriptMessageBurst;
        std::chrono::steady_clock::time_point refilledAt = std::chrono::steady_clock::now();
        // The latest message held back, and the timer that delivers it.
        GObjectPtr<JSCValue> heldBack;
        guint heldBackTimer = 0;

        // Takes one message's allowance; false when there is none left.
        bool admitsMessage();
    };

    static void messageReceived(WebKitUserContentManager*, JSCValue* value, gpointer channel);
    static gboolean deliverHeldBack(gpointer channel);
    static void deliver(const Channel& channel, JSCValue* value);
    void disconnect(const Channel& channel);

    WebKitUserContentManager* m_manager;
    std::list<Channel> m_channels;
};

} // namespace tolvin
