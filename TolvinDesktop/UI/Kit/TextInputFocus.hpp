// What holds the keyboard in a window, as the canvas's key handling asks it before it
// takes a key: an editable text widget, web content, or one of the application's named
// inputs (`WidgetNames`).
#pragma once

#include <gtkmm.h>

#include <functional>
#include <string>

namespace tolvin::desktop {

struct TextInputFocus {
    TextInputFocus() = delete;

    // The widget with keyboard focus in `root`; null when none has it.
    static Gtk::Widget* focusedWidget(Gtk::Root& root);

    // Text typed now goes into a text input: the focused widget is editable text (a text
    // field or text view that can be edited) or lies inside a web view, whose pages take
    // every key.
    static bool isTextInputFocused(Gtk::Root& root);
    // The focused widget is a web view or inside one.
    static bool isWebContentFocused(Gtk::Root& root);
    // The focused widget's name (`Gtk::Widget::get_name`); empty when nothing has focus.
    static std::string focusedWidgetName(Gtk::Root& root);
    // Adds the Edit command `name` to `group`: it runs the text widget action `textAction`
    // ("clipboard.copy", "text.undo") on the focused widget of `widget`'s window when that
    // is editable text, as a menu command reaches the field with the keyboard, else
    // `command`.
    static Glib::RefPtr<Gio::SimpleAction> addEditAction(Gio::SimpleActionGroup& group, Gtk::Widget& widget, const char* name,
        const char* textAction, std::function<void()> command);
};

} // namespace tolvin::desktop
