/*
 * Answers what kind of widget has the keyboard in a window, and routes edit commands by that
 * answer. The queries read the root's current focus afresh and store nothing. An added action
 * tries the focused text widget first and runs the given command only if that fails.
 */
#include "UI/Kit/TextInputFocus.hpp"

#include <gtk/gtk.h>

namespace tolvin::desktop {

namespace {

bool isEditableText(GtkWidget* widget)
{
    // GtkTextView does not implement GtkEditable, so the two need separate tests; a read-only
    // widget of either kind does not count as text input.
    if (GTK_IS_TEXT_VIEW(widget))
        return gtk_text_view_get_editable(GTK_TEXT_VIEW(widget));
    if (GTK_IS_EDITABLE(widget))
        return gtk_editable_get_editable(GTK_EDITABLE(widget));
    return false;
}

bool activateOnFocusedText(Gtk::Widget& widget, const char* action)
{
    Gtk::Root* root = widget.get_root();
    GtkWidget* focused = root ? gtk_root_get_focus(root->gobj()) : nullptr;
    return focused && isEditableText(focused) && gtk_widget_activate_action_variant(focused, action, nullptr);
}

} // namespace

Gtk::Widget* TextInputFocus::focusedWidget(Gtk::Root& root)
{
    return root.get_focus();
}

bool TextInputFocus::isWebContentFocused(Gtk::Root& root)
{
    // By name: the web engine is loaded with the first page, and until it has registered
    // its view type no page can have the focus.
    const GType webView = g_type_from_name("WebKitWebView");
    if (webView == 0)
        return false;
    // Starts at the focused widget itself, so a focused web view counts too; with no focus the
    // loop does not run.
    for (GtkWidget* widget = GTK_WIDGET(gtk_root_get_focus(root.gobj())); widget; widget = gtk_widget_get_parent(widget)) {
        if (G_TYPE_CHECK_INSTANCE_TYPE(widget, webView))
            return true;
    }
    return false;
}

bool TextInputFocus::isTextInputFocused(Gtk::Root& root)
{
    GtkWidget* focused = gtk_root_get_focus(root.gobj());
    return focused && (isEditableText(focused) || isWebContentFocused(root));
}

Glib::RefPtr<Gio::SimpleAction> TextInputFocus::addEditAction(Gio::SimpleActionGroup& group, Gtk::Widget& widget, const char* name,
    const char* textAction, std::function<void()> command)
{
    // The lambda keeps `widget` by reference and `textAction` as a bare pointer, so both must
    // outlive the action.
    return group.add_action(name, [&widget, textAction, command = std::move(command)] {
        if (!activateOnFocusedText(widget, textAction))
            command();
    });
}

std::string TextInputFocus::focusedWidgetName(Gtk::Root& root)
{
    const Gtk::Widget* focused = focusedWidget(root);
    return focused ? std::string(focused->get_name()) : std::string();
}

} // namespace tolvin::desktop
