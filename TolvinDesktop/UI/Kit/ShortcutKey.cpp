/*
 * Turns a key press into the key value shortcuts are matched by. A press that already matches as
 * typed is returned unchanged; otherwise the display's keymap supplies the key's unshifted value
 * in each group, and KeyTable picks from these.
 */
#include "UI/Kit/ShortcutKey.hpp"

#include "Model/Kit/KeyTable.hpp"

#include <gdk/gdk.h>

#include <algorithm>
#include <vector>

namespace tolvin::desktop {

guint ShortcutKey::keyval(const Gtk::Widget& widget, guint keyval, guint keycode, Gdk::ModifierType state)
{
    const uint32_t flags = ModifierFlags::fromGdkState(static_cast<uint32_t>(state));
    if (KeyTable::matchesAsPressed(keyval, flags))
        return keyval;
    // What the key types at its first level in each group, first group first.
    std::vector<uint32_t> groupKeyvals;
    GdkDisplay* display = gtk_widget_get_display(const_cast<GtkWidget*>(widget.gobj()));
    GdkKeymapKey* keys = nullptr;
    guint* values = nullptr;
    int count = 0;
    // On success both arrays belong to the caller, hence the two g_free calls; on failure the
    // group list stays empty and KeyTable decides without it.
    if (display && gdk_display_map_keycode(display, keycode, &keys, &values, &count)) {
        std::vector<std::pair<int, uint32_t>> byGroup;
        for (int i = 0; i < count; ++i) {
            if (keys[i].level == 0)
                byGroup.emplace_back(keys[i].group, values[i]);
        }
        // The group numbers are dropped after this, so the order alone carries them.
        std::stable_sort(byGroup.begin(), byGroup.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [group, value] : byGroup)
            groupKeyvals.push_back(value);
        g_free(keys);
        g_free(values);
    }
    return KeyTable::shortcutKeyval(keyval, flags, keycode, groupKeyvals);
}

} // namespace tolvin::desktop
