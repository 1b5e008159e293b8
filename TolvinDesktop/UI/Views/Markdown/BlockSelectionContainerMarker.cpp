/*
 * Tags a widget with a GObject data key and finds that tag again on a widget or its ancestors.
 */
#include "UI/Views/Markdown/BlockSelectionContainerMarker.hpp"

namespace tolvin::desktop {

namespace {

constexpr const char* markerKey = "tolvin-block-selection-container";

} // namespace

void BlockSelectionContainerMarker::mark(Gtk::Widget& container)
{
    // Any non-null value would do, since an absent key reads as null.
    g_object_set_data(G_OBJECT(container.gobj()), markerKey, GINT_TO_POINTER(1));
}

bool BlockSelectionContainerMarker::isInsideContainer(const Gtk::Widget* widget)
{
    // A null widget skips the loop and gives false.
    for (GtkWidget* current = widget ? const_cast<GtkWidget*>(widget->gobj()) : nullptr; current;
         current = gtk_widget_get_parent(current)) {
        if (g_object_get_data(G_OBJECT(current), markerKey))
            return true;
    }
    return false;
}

} // namespace tolvin::desktop
