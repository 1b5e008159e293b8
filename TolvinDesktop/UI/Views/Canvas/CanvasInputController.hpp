// Feeds GTK's input on the canvas to the toolkit-free handlers: a capture-phase key
// controller on the window for the board's shortcuts (installed while the canvas is
// realized), the canvas's own key controller for the keys it takes when it has the
// keyboard, a click and a drag gesture for presses, drags, drops and resizes, and the
// pointer shape they ask for. The press gestures take only presses that land on the
// document widget; the views floating over it take their own. It also owns the canvas widget's "canvas" action group:
// "canvas.undo" and "canvas.redo" (Ctrl+Z, Shift+Ctrl+Z while the keyboard is within the
// canvas), enabled as the board's history and the edited card allow; other owners add
// their canvas actions ("canvas.copy", "canvas.cut", "canvas.paste") to the same group.
// The group is inserted on the window too while the canvas is realized, so that the menu
// bar reaches it; a menu command given while a text field has the keyboard goes to that
// field.
#pragma once

#include "Model/ViewModels/Input/CanvasPointerInteraction.hpp"
#include "Model/ViewModels/Input/CanvasShortcutMonitor.hpp"
#include "Model/ViewModels/Input/CanvasViewKeys.hpp"

#include <gtkmm.h>

#include <memory>
#include <string_view>

namespace tolvin::desktop {

class CanvasDocumentController;
class CanvasScrollModel;
class CanvasViewModel;

class CanvasInputController {
public:
    // `documentView`: the widget of `canvas` that draws the board.
    CanvasInputController(Gtk::Widget& canvas, const Gtk::Widget& documentView, CanvasViewModel& model, CanvasDocumentController& document,
        CanvasScrollModel& scroll);
    ~CanvasInputController();
    CanvasInputController(const CanvasInputController&) = delete;
    CanvasInputController& operator=(const CanvasInputController&) = delete;

    CanvasPointerInteraction& pointer() { return m_pointer; }
    CanvasShortcutMonitor& shortcuts() { return m_shortcuts; }
    CanvasViewKeys& keys() { return m_keys; }
    const Glib::RefPtr<Gio::SimpleActionGroup>& actions() const { return m_actions; }

    // Where the keyboard is now, as the handlers read it.
    CanvasKeyFocus focus() const;
    // The enabled state of Undo and Redo, after the model or the editing changed.
    void refreshHistoryActions();
    // The window's shortcut monitor follows the canvas's window.
    void attachToWindow();
    void detachFromWindow();
    // Activates the canvas action of that name when it exists and is enabled.
    bool activateCanvasAction(std::string_view name);

private:
    CanvasPointerEvent pointerEvent(double x, double y, Gdk::ModifierType state, int clicks) const;
    void setCursor(CanvasCursor cursor);

    Gtk::Widget& m_canvas;
    CanvasViewModel& m_model;
    CanvasScrollModel& m_scroll;
    CanvasPointerInteraction m_pointer;
    CanvasShortcutMonitor m_shortcuts;
    CanvasViewKeys m_keys;
    Glib::RefPtr<Gio::SimpleActionGroup> m_actions;
    Glib::RefPtr<Gio::SimpleAction> m_undo;
    Glib::RefPtr<Gio::SimpleAction> m_redo;
    Glib::RefPtr<Gtk::GestureDrag> m_drag;
    Glib::RefPtr<Gtk::EventControllerKey> m_windowKeys;
    Gtk::Window* m_window = nullptr;
    Point m_dragStartInView {};
    // The drag under way began on the document widget.
    bool m_isDragOnDocument = false;
};

} // namespace tolvin::desktop
