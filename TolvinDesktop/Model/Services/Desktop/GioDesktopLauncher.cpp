// The desktop launcher over GIO and the file manager's D-Bus interface.
#include "Model/Services/Desktop/DesktopOpener.hpp"

#include <gio/gio.h>

#include <memory>

#include <string>
#include <vector>

namespace tolvin::desktop {

namespace fs = std::filesystem;

namespace {

void launchDefault(const std::string& uri)
{
    // GLib requires the error to be null on entry. A failure is dropped, so callers do not learn
    // of it.
    GError* error = nullptr;
    if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error))
        g_clear_error(&error);
}

class GioDesktopLauncher final : public DesktopLauncher {
public:
    void launch(const Url& url) override { launchDefault(url.string()); }

    void showItems(const std::vector<fs::path>& items) override
    {
        // The fallback below reads the first item, which an empty list does not have.
        if (items.empty())
            return;
        // The folder to open when no file manager answers on the bus.
        auto* fallback = new std::string(Url::fromFilePath(items.front().parent_path()).string());
        // Gives a reference of our own, or null without a session bus; then the folder is opened
        // at once and the text freed here.
        GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
        if (!bus) {
            launchDefault(*fallback);
            delete fallback;
            return;
        }
        GVariantBuilder uris;
        g_variant_builder_init(&uris, G_VARIANT_TYPE("as"));
        for (const auto& item : items)
            g_variant_builder_add(&uris, "s", Url::fromFilePath(item).string().c_str());
        // The call returns before the reply, so the fallback text lives on the heap and passes to
        // the callback. g_variant_new consumes the builder: "as" takes the addresses and the last
        // "s" an empty startup id. The timeout of -1 means the default one.
        g_dbus_connection_call(bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
            "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(ass)", &uris, ""), nullptr,
            G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
            [](GObject* source, GAsyncResult* result, gpointer data) {
                // Takes ownership, so the text is freed on both ways out.
                std::unique_ptr<std::string> folder(static_cast<std::string*>(data));
                GError* error = nullptr;
                GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
                if (reply) {
                    g_variant_unref(reply);
                    return;
                }
                g_clear_error(&error);
                launchDefault(*folder);
            },
            fallback);
        // Drops only our reference; the pending call keeps its own on the connection.
        g_object_unref(bus);
    }
};

} // namespace

std::unique_ptr<DesktopLauncher> DesktopLauncher::gio()
{
    return std::make_unique<GioDesktopLauncher>();
}

} // namespace tolvin::desktop
