/*
 * Sets up what web views share: one web context, one persistent and one ephemeral network session,
 * and one settings object per page kind, each made on first use and held in a function-local
 * static. makeConfiguration hands out the context and a session, the caller adds the rest, and
 * makeWebView turns the filled struct into a view. Resource requests reach a single handler on the
 * context, which looks up the route stored on the requesting view, so a route has to be set before
 * the view asks for resources.
 */
#include "SharedWebKitSession.hpp"

#include "Platform/Log.hpp"

#include <map>
#include <string>
#include <vector>

namespace tolvin {

namespace {

// Setting, clearing and looking up a route must use this same key, or a stored route is not found.
constexpr const char* resourceRouteKey = "tolvin-resource-route";

const Logger& logger()
{
    static const Logger log { "com.Tolvin.web", "session" };
    return log;
}

void routeResourceRequest(WebKitURISchemeRequest* request, gpointer)
{
    WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
    // A request without a view, a view without a route and a route holding an empty function all
    // fall through to the error below, so the request still gets finished.
    const auto* route = view ? static_cast<SharedWebKitSession::ResourceRoute*>(g_object_get_data(G_OBJECT(view), resourceRouteKey)) : nullptr;
    if (route && *route)
        return (*route)(request);
    GError* error = g_error_new_literal(g_quark_from_static_string("TolvinWeb"), 1, "Unsupported URL scheme.");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
}

void refuseDownload(WebKitNetworkSession*, WebKitDownload* download, gpointer)
{
    logger().notice("web_download_refused");
    webkit_download_cancel(download);
}

// Returns its argument so that it can wrap the initializer of a static, which connects the handler
// once per session.
WebKitNetworkSession* refusingDownloads(WebKitNetworkSession* session)
{
    g_signal_connect(session, "download-started", G_CALLBACK(refuseDownload), nullptr);
    return session;
}

#ifdef NDEBUG
constexpr bool isDebugBuild = false;
#else
constexpr bool isDebugBuild = true;
#endif

// The caller owns the result; settings() calls this once per kind and keeps the object.
WebKitSettings* makeSettings(PageViewKind kind)
{
    WebKitSettings* settings = webkit_settings_new();
    webkit_settings_set_enable_javascript(settings, TRUE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    // Web sites: swipes move in the history and media waits for the user.
    const bool isBrowser = kind == PageViewKind::browser;
    webkit_settings_set_enable_back_forward_navigation_gestures(settings, isBrowser);
    webkit_settings_set_media_playback_requires_user_gesture(settings, isBrowser);
    // Many views at once: software rendering keeps each one small. Pages are printed to
    // PDF, which an accelerated canvas does not survive.
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    webkit_settings_set_enable_2d_canvas_acceleration(settings, FALSE);
    // Card pages and web sites can be inspected; pages an agent wrote are only run; the
    // text card's editor only in a debug build.
    webkit_settings_set_enable_developer_extras(settings, kind == PageViewKind::markdownEditor ? isDebugBuild : kind != PageViewKind::htmlCompile);
    return settings;
}

} // namespace

WebKitWebContext* SharedWebKitSession::sharedProcessPool()
{
    static WebKitWebContext* const context = [] {
        WebKitWebContext* created = webkit_web_context_new();
        // The C calls below need a null-terminated string.
        const std::string scheme(pageResourceScheme);
        webkit_web_context_register_uri_scheme(created, scheme.c_str(), routeResourceRequest, nullptr, nullptr);
        WebKitSecurityManager* security = webkit_web_context_get_security_manager(created);
        // Secure keeps https pages from treating these resources as mixed content; CORS-enabled
        // lets pages of other origins send fetches to the scheme.
        webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
        webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
        return created;
    }();
    return context;
}

WebKitNetworkSession* SharedWebKitSession::sharedDataStore()
{
    static WebKitNetworkSession* const session = refusingDownloads(webkit_network_session_get_default());
    return session;
}

WebKitNetworkSession* SharedWebKitSession::ephemeralDataStore()
{
    static WebKitNetworkSession* const session = refusingDownloads(webkit_network_session_new_ephemeral());
    return session;
}

SharedWebKitSession::Configuration SharedWebKitSession::makeConfiguration()
{
    // The persistent session is set here whatever the kind of view; for htmlCompile, session(kind)
    // gives the ephemeral one, which the caller has to put in networkSession.
    return { .webContext = sharedProcessPool(), .networkSession = sharedDataStore() };
}

WebKitNetworkSession* SharedWebKitSession::session(PageViewKind kind)
{
    return kind == PageViewKind::htmlCompile ? ephemeralDataStore() : sharedDataStore();
}

WebKitSettings* SharedWebKitSession::settings(PageViewKind kind)
{
    // Views of one kind get the same object, so a change made through one shows in all of them.
    static std::map<PageViewKind, WebKitSettings*> shared;
    auto [found, isNew] = shared.try_emplace(kind, nullptr);
    if (isNew)
        found->second = makeSettings(kind);
    return found->second;
}

void SharedWebKitSession::setResourceRoute(WebKitWebView* view, ResourceRoute route)
{
    // Setting a second route deletes the first through the destroy callback, which also runs when
    // the view is finalized or the key is set to null.
    g_object_set_data_full(G_OBJECT(view), resourceRouteKey, new ResourceRoute(std::move(route)),
        [](gpointer data) { delete static_cast<ResourceRoute*>(data); });
}

void SharedWebKitSession::clearResourceRoute(WebKitWebView* view)
{
    g_object_set_data(G_OBJECT(view), resourceRouteKey, nullptr);
}

WebKitWebView* SharedWebKitSession::Configuration::makeWebView() const
{
    // Construct-only properties, each given only when set. A related view brings its own
    // context and session.
    std::vector<const char*> names;
    // Runs parallel to names: entry i of both describes one property.
    std::vector<GValue> values;
    const auto add = [&](const char* name, gpointer object) {
        if (!object)
            return;
        GValue value = G_VALUE_INIT;
        g_value_init(&value, G_OBJECT_TYPE(object));
        // Takes a reference of its own, which g_value_unset drops after construction; the
        // configuration's pointers stay borrowed.
        g_value_set_object(&value, object);
        names.push_back(name);
        values.push_back(value);
    };
    if (relatedView) {
        add("related-view", relatedView);
    } else {
        add("web-context", webContext);
        add("network-session", networkSession);
    }
    add("settings", settings);
    add("user-content-manager", userContentManager);
    GObject* view = g_object_new_with_properties(WEBKIT_TYPE_WEB_VIEW, static_cast<guint>(names.size()), names.data(), values.data());
    for (auto& value : values)
        g_value_unset(&value);
    // A new widget starts with a floating reference; sinking it leaves the caller one real
    // reference to release.
    return WEBKIT_WEB_VIEW(g_object_ref_sink(view));
}

} // namespace tolvin
