#include "SharedWebKitSession.hpp"

#include <vector>

namespace tolvin {

WebKitWebContext* SharedWebKitSession::sharedProcessPool()
{
    static WebKitWebContext* const context = webkit_web_context_new();
    return context;
}

WebKitNetworkSession* SharedWebKitSession::sharedDataStore()
{
    static WebKitNetworkSession* const session = webkit_network_session_get_default();
    return session;
}

SharedWebKitSession::Configuration SharedWebKitSession::makeConfiguration()
{
    return { .webContext = sharedProcessPool(), .networkSession = sharedDataStore() };
}

WebKitWebView* SharedWebKitSession::Configuration::makeWebView() const
{
    // Construct-only properties, each given only when set. A related view brings its own
    // context and session.
    std::vector<const char*> names;
    std::vector<GValue> values;
    const auto add = [&](const char* name, gpointer object) {
        if (!object)
            return;
        GValue value = G_VALUE_INIT;
        g_value_init(&value, G_OBJECT_TYPE(object));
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
    return WEBKIT_WEB_VIEW(g_object_ref_sink(view));
}

} // namespace tolvin
