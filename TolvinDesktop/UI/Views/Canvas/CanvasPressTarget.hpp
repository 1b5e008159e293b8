// Where a press on the canvas scroll view lands. The canvas's own press handling (select,
// drag, resize, the context menu) is for presses on the board itself: a card's picture or
// empty canvas, drawn by the document widget. The views over it (the edited card's editor
// and its overlays, the floating toolbars and palettes, the slider controls, the action
// input, the task bubbles, the full-screen card, the live card views and the scroll bars)
// take their own presses.
#pragma once

#include <gtkmm.h>

namespace tolvin::desktop {

// True when the press at (x, y) of `scrollView` reaches `document`: the widget GTK picks
// there is the document widget or the scroll view itself.
bool pressLandsOnDocument(Gtk::Widget& scrollView, const Gtk::Widget& document, double x, double y);

// Leaves a press that lands elsewhere to the view it landed on: denies and drops the
// gesture's current sequence and answers false.
bool takePressForDocument(Gtk::Gesture& gesture, Gtk::Widget& scrollView, const Gtk::Widget& document, double x, double y);

} // namespace tolvin::desktop
