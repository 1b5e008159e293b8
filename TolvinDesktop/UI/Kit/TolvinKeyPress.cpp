/*
 * Turns key presses on a widget into calls of an action, for one key or for a set of characters.
 * Both overloads wrap their test and action in a function that addKeyController connects to a new
 * controller. The action runs only after the test passes, and only its `handled` answer stops the
 * press.
 */
#include "UI/Kit/TolvinKeyPress.hpp"

#include <gdk/gdk.h>

namespace tolvin::desktop {

namespace {

char32_t characterOf(guint keyval)
{
    // Gives 0 for keys that have no character, such as the arrows, so a set holding 0 would match
    // them.
    return static_cast<char32_t>(gdk_keyval_to_unicode(keyval));
}

Glib::RefPtr<Gtk::EventControllerKey> addKeyController(Gtk::Widget& widget, std::function<bool(guint)> onKey)
{
    auto controller = Gtk::EventControllerKey::create();
    controller->signal_key_pressed().connect(
        [onKey = std::move(onKey)](guint keyval, guint, Gdk::ModifierType) { return onKey(keyval); }, false);
    widget.add_controller(controller);
    return controller;
}

} // namespace

Glib::RefPtr<Gtk::EventControllerKey> tolvinOnKeyPress(Gtk::Widget& widget, KeyEquivalent key,
    std::function<TolvinKeyPressResult()> action)
{
    return addKeyController(widget, [key, action = std::move(action)](guint keyval) {
        return key.matches(keyval, characterOf(keyval)) && action() == TolvinKeyPressResult::handled;
    });
}

Glib::RefPtr<Gtk::EventControllerKey> tolvinOnKeyPress(Gtk::Widget& widget, CharacterSet characters,
    std::function<TolvinKeyPressResult(char32_t)> action)
{
    return addKeyController(widget, [characters = std::move(characters), action = std::move(action)](guint keyval) {
        const char32_t character = characterOf(keyval);
        return characters.contains(character) && action(character) == TolvinKeyPressResult::handled;
    });
}

} // namespace tolvin::desktop
