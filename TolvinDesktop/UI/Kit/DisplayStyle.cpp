/*
 * Remembers, per display, which style texts were added, and creates a CSS provider only for a text
 * not seen there before.
 */
#include "UI/Kit/DisplayStyle.hpp"

#include <functional>
#include <set>
#include <string>

namespace tolvin::desktop {

namespace {

using InstalledStyles = std::set<std::string, std::less<>>;

// The texts a display has, kept on the display itself so that they go with it.
InstalledStyles& installedStyles(Gdk::Display& display)
{
    static const GQuark key = g_quark_from_static_string("tolvin-display-styles");
    GObject* object = G_OBJECT(display.gobj());
    auto* styles = static_cast<InstalledStyles*>(g_object_get_qdata(object, key));
    if (!styles) {
        styles = new InstalledStyles();
        // The display owns the set from here on and frees it through this callback when it is
        // finalized.
        g_object_set_qdata_full(object, key, styles, [](gpointer data) { delete static_cast<InstalledStyles*>(data); });
    }
    return *styles;
}

} // namespace

void DisplayStyle::install(std::string_view css, const Glib::RefPtr<Gdk::Display>& display)
{
    if (!display)
        return;
    InstalledStyles& installed = installedStyles(*display);
    // Texts are compared character by character: two sheets differing in one space are both added.
    if (installed.contains(css))
        return;
    installed.emplace(css);
    const auto provider = Gtk::CssProvider::create();
    provider->load_from_data(std::string(css));
    Gtk::StyleContext::add_provider_for_display(display, provider, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

} // namespace tolvin::desktop
