// The one web process pool (WebKitWebContext) and the one persistent website data store
// (WebKitNetworkSession) that every web view of the system shares, so that cookies,
// site storage and caches are common to all of them: a site the user signed in to in a
// browser card renders signed in off screen too. Pages an agent wrote (compile views) get
// a session of their own that keeps nothing. Nothing is ever downloaded.
#pragma once

#include "Platform/PageView.hpp"

#include <webkit/webkit.h>

#include <functional>

namespace tolvin {

// Main thread only, as GTK is.
struct SharedWebKitSession {
    SharedWebKitSession() = delete;

    // What a new web view is built from. Only the context and the session are set; each
    // caller adds its own settings, content manager (scripts and handlers) and, to share
    // a web process with a live view, a related view. Pointers are borrowed.
    struct Configuration {
        WebKitWebContext* webContext = nullptr;
        WebKitNetworkSession* networkSession = nullptr;
        WebKitSettings* settings = nullptr;
        WebKitUserContentManager* userContentManager = nullptr;
        WebKitWebView* relatedView = nullptr;

        // A new view with a reference the caller owns (not floating).
        WebKitWebView* makeWebView() const;
    };

    // Created on first use, kept for the life of the process, with the resource scheme
    // (pageResourceScheme) registered once, secure and open to fetches, its requests
    // routed to the route of the view that made them.
    static WebKitWebContext* sharedProcessPool();
    // The default persistent session (data and caches under the XDG base directories).
    static WebKitNetworkSession* sharedDataStore();
    // A session that keeps nothing, created on first use.
    static WebKitNetworkSession* ephemeralDataStore();

    static Configuration makeConfiguration();

    // The session and the settings that views of `kind` share. The settings: scripts on,
    // no windows opened by script, hardware and 2D-canvas acceleration off.
    static WebKitNetworkSession* session(PageViewKind kind);
    static WebKitSettings* settings(PageViewKind kind);

    // Serves the resource requests `view` makes; a view without a route has every such
    // request fail. The route is dropped with the view or by clearResourceRoute.
    using ResourceRoute = std::function<void(WebKitURISchemeRequest*)>;
    static void setResourceRoute(WebKitWebView* view, ResourceRoute route);
    static void clearResourceRoute(WebKitWebView* view);
};

} // namespace tolvin
