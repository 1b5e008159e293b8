// The one web process pool (WebKitWebContext) and the one persistent website data store
// (WebKitNetworkSession) that every web view of the system shares, so that cookies,
// site storage and caches are common to all of them: a site the user signed in to in a
// browser card renders signed in off screen too.
#pragma once

#include <webkit/webkit.h>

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

    // Created on first use, kept for the life of the process.
    static WebKitWebContext* sharedProcessPool();
    // The default persistent session (data and caches under the XDG base directories).
    static WebKitNetworkSession* sharedDataStore();

    static Configuration makeConfiguration();
};

} // namespace tolvin
