// Key handlers on any widget: one key, or any key whose character is in a set. The
// action answers `handled` (the press stops here) or `ignored` (it goes on to the
// widget's parents and, in the end, the canvas). A held key runs the action again on
// every repeat. Modifiers are not looked at: an action that cares reads them itself.
#pragma once

#include "Model/Kit/KeyEquivalent.hpp"
#include "Model/Kit/TolvinKeyPressResult.hpp"

#include <gtkmm.h>

#include <functional>

namespace tolvin::desktop {

// The controller added to `widget` (it lives as long as the widget).
Glib::RefPtr<Gtk::EventControllerKey> tolvinOnKeyPress(Gtk::Widget& widget, KeyEquivalent key,
    std::function<TolvinKeyPressResult()> action);
// The action is handed the pressed character.
Glib::RefPtr<Gtk::EventControllerKey> tolvinOnKeyPress(Gtk::Widget& widget, CharacterSet characters,
    std::function<TolvinKeyPressResult(char32_t)> action);

} // namespace tolvin::desktop
