#include "UI/Kit/TextInputFocus.hpp"

#include <gtk/gtk.h>
#include <webkit/webkit.h>

namespace tolvin::desktop {

namespace {

bool isEditableText(GtkWidget* widget)
{
    if (GTK_IS_TEXT_VIEW(widget))
        return gtk_text_view_get_editable(GTK_TEXT_VIEW(widget));
    if (GTK_IS_EDITABLE(widget))
        return gtk_editable_get_editable(GTK_EDITABLE(widget));
    return false;
}

} // namespace

Gtk::Widget* TextInputFocus::focusedWidget(Gtk::Root& root)
{
    return root.get_focus();
}

bool TextInputFocus::isWebContentFocused(Gtk::Root& root)
{
    for (GtkWidget* widget = GTK_WIDGET(gtk_root_get_focus(root.gobj())); widget; widget = gtk_widget_get_parent(widget)) {
        if (WEBKIT_IS_WEB_VIEW(widget))
            return true;
    }
    return false;
}

bool TextInputFocus::isTextInputFocused(Gtk::Root& root)
{
    GtkWidget* focused = gtk_root_get_focus(root.gobj());
    return focused && (isEditableText(focused) || isWebContentFocused(root));
}

std::string TextInputFocus::focusedWidgetName(Gtk::Root& root)
{
    const Gtk::Widget* focused = focusedWidget(root);
    return focused ? std::string(focused->get_name()) : std::string();
}

} // namespace tolvin::desktop
