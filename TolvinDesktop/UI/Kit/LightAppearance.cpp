/*
 * Keeps a GTK settings object on the light variant by correcting three properties: the dark
 * preference, the colour scheme and the theme name. force() corrects them once and connects change
 * handlers that run the same correction again. The colour scheme is looked up at run time and
 * skipped where GTK lacks it. isForced() only reads.
 */
#include "UI/Kit/LightAppearance.hpp"

#include <string_view>

namespace tolvin::desktop {

namespace {

constexpr const char* preferDarkProperty = "gtk-application-prefer-dark-theme";
// Newer GTK releases choose between light and dark styles through this enumeration.
constexpr const char* colorSchemeProperty = "gtk-interface-color-scheme";
constexpr const char* themeNameProperty = "gtk-theme-name";
constexpr std::string_view darkThemeSuffix = "-dark";
// Marks a settings object whose handlers are already connected.
constexpr const char* watchedKey = "tolvin-light-appearance-watched";

// The colour-scheme setting and its light value, when this GTK has them.
const GEnumValue* lightColorScheme(GObject* settings)
{
    GParamSpec* property = g_object_class_find_property(G_OBJECT_GET_CLASS(settings), colorSchemeProperty);
    if (!property || !G_IS_PARAM_SPEC_ENUM(property))
        return nullptr;
    // Null also when the enumeration has no "light" value; callers then leave the scheme alone.
    return g_enum_get_value_by_nick(G_PARAM_SPEC_ENUM(property)->enum_class, "light");
}

bool prefersDark(GObject* settings)
{
    gboolean value = FALSE;
    g_object_get(settings, preferDarkProperty, &value, nullptr);
    return value;
}

// Call only after lightColorScheme() has found the property.
int colorScheme(GObject* settings)
{
    int value = 0;
    g_object_get(settings, colorSchemeProperty, &value, nullptr);
    return value;
}

std::string themeName(GObject* settings)
{
    // g_object_get returns a copy of the string, which must be freed; null becomes an empty name.
    gchar* value = nullptr;
    g_object_get(settings, themeNameProperty, &value, nullptr);
    std::string name = value ? value : "";
    g_free(value);
    return name;
}

void apply(GObject* settings)
{
    // Writing only on a difference ends the recursion: each write notifies, which runs this
    // function again through reapply().
    if (prefersDark(settings))
        g_object_set(settings, preferDarkProperty, FALSE, nullptr);
    if (const GEnumValue* light = lightColorScheme(settings); light && colorScheme(settings) != light->value)
        g_object_set(settings, colorSchemeProperty, light->value, nullptr);
    // GTK reads "<theme>-dark" as the theme's dark variant.
    const std::string theme = themeName(settings);
    // "Adwaita-dark" becomes "Adwaita". A name that is just the suffix is left, as cutting it
    // would give an empty name.
    if (theme.size() > darkThemeSuffix.size() && theme.ends_with(darkThemeSuffix))
        g_object_set(settings, themeNameProperty, theme.substr(0, theme.size() - darkThemeSuffix.size()).c_str(), nullptr);
}

void reapply(GObject* settings, GParamSpec*, gpointer)
{
    apply(settings);
}

} // namespace

void LightAppearance::force(const Glib::RefPtr<Gtk::Settings>& settings)
{
    if (!settings)
        return;
    GObject* object = G_OBJECT(settings->gobj());
    apply(object);
    // Repeated calls still apply the values but do not connect the handlers twice.
    if (g_object_get_data(object, watchedKey))
        return;
    g_object_set_data(object, watchedKey, GINT_TO_POINTER(1));
    g_signal_connect(object, "notify::gtk-application-prefer-dark-theme", G_CALLBACK(reapply), nullptr);
    g_signal_connect(object, "notify::gtk-theme-name", G_CALLBACK(reapply), nullptr);
    if (lightColorScheme(object))
        g_signal_connect(object, "notify::gtk-interface-color-scheme", G_CALLBACK(reapply), nullptr);
}

bool LightAppearance::isForced(const Glib::RefPtr<Gtk::Settings>& settings)
{
    if (!settings)
        return false;
    GObject* object = G_OBJECT(settings->gobj());
    const GEnumValue* light = lightColorScheme(object);
    return !prefersDark(object) && (!light || colorScheme(object) == light->value) && !themeName(object).ends_with(darkThemeSuffix);
}

} // namespace tolvin::desktop
