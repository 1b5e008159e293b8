// What the toolbar kit's display tests share: a window around the widgets under test,
// key presses driven through a widget's own key controllers, and widget pictures.
#pragma once

#include "CanvasGtkSupport.hpp"

#include <gtk/gtk.h>
#include <gtkmm.h>

#include <cstdlib>
#include <string>

namespace tolvin::desktop::testing {

// A window showing `child` at its natural size in the top-left corner, with room around
// it (so that parts drawn outside a widget show in the window).
class WidgetWindow {
public:
    explicit WidgetWindow(Gtk::Widget& child, int width = 480, int height = 320)
    {
        m_frame.set_margin(24);
        m_frame.set_halign(Gtk::Align::START);
        m_frame.set_valign(Gtk::Align::START);
        m_frame.append(child);
        m_window.set_default_size(width, height);
        m_window.set_child(m_frame);
        m_window.present();
    }

    ~WidgetWindow()
    {
        m_window.unset_child();
        m_window.hide();
    }

    WidgetWindow(const WidgetWindow&) = delete;
    WidgetWindow& operator=(const WidgetWindow&) = delete;

    Gtk::Window& window() { return m_window; }
    Gtk::Box& frame() { return m_frame; }

    // Waits until `widget` is on screen with a size and a frame has been drawn.
    bool waitUntilShown(Gtk::Widget& widget)
    {
        if (!runMainLoopUntil([&] { return widget.get_mapped() && widget.get_width() > 0 && widget.get_height() > 0; }))
            return false;
        return waitForFrame();
    }

    bool waitForFrame()
    {
        bool drawn = false;
        m_window.queue_draw();
        m_window.add_tick_callback([&drawn](const Glib::RefPtr<Gdk::FrameClock>&) {
            drawn = true;
            return false;
        });
        return runMainLoopUntil([&] { return drawn; });
    }

    // The widget's rectangle in the window's coordinates.
    Rect boundsOf(Gtk::Widget& widget)
    {
        graphene_rect_t bounds;
        if (!gtk_widget_compute_bounds(widget.gobj(), GTK_WIDGET(m_window.gobj()), &bounds))
            return Rect::null();
        return { bounds.origin.x, bounds.origin.y, bounds.size.width, bounds.size.height };
    }

    // The widget that takes the pointer at (x, y) in the window.
    Gtk::Widget* pick(double x, double y) { return m_window.pick(x, y); }

private:
    Gtk::Window m_window;
    Gtk::Box m_frame { Gtk::Orientation::HORIZONTAL, 0 };
};

// Real key presses from `xdotool` (a space-separated list such as "Return y ctrl+b") to
// the window titled `title`, which takes the keyboard first. True when xdotool ran.
inline bool typeKeys(const std::string& title, const std::string& keys)
{
    const std::string command = "xdotool search --sync --name '" + title + "' windowfocus --sync key --clearmodifiers " + keys;
    return std::system(command.c_str()) == 0;
}

// A key press delivered to `widget`'s own key controllers, capture phase first, as GTK
// delivers a press to the focused widget. True when one of them handled it.
inline bool pressKey(Gtk::Widget& widget, guint keyval, Gdk::ModifierType state = Gdk::ModifierType(0))
{
    GListModel* controllers = gtk_widget_observe_controllers(widget.gobj());
    bool handled = false;
    for (const GtkPropagationPhase phase : { GTK_PHASE_CAPTURE, GTK_PHASE_BUBBLE }) {
        for (guint index = 0; !handled && index < g_list_model_get_n_items(controllers); ++index) {
            auto* controller = static_cast<GtkEventController*>(g_list_model_get_item(controllers, index));
            if (GTK_IS_EVENT_CONTROLLER_KEY(controller) && gtk_event_controller_get_propagation_phase(controller) == phase) {
                gboolean result = FALSE;
                g_signal_emit_by_name(controller, "key-pressed", keyval, 0u, static_cast<GdkModifierType>(state), &result);
                handled = result;
            }
            g_object_unref(controller);
        }
    }
    g_object_unref(controllers);
    return handled;
}

} // namespace tolvin::desktop::testing
