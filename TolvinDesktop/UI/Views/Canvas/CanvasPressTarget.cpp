#include "UI/Views/Canvas/CanvasPressTarget.hpp"

#include <gtk/gtk.h>

namespace tolvin::desktop {

bool pressLandsOnDocument(Gtk::Widget& scrollView, const Gtk::Widget& document, double x, double y)
{
    GtkWidget* picked = gtk_widget_pick(scrollView.gobj(), x, y, GTK_PICK_DEFAULT);
    return !picked || picked == scrollView.gobj() || picked == document.gobj();
}

bool takePressForDocument(Gtk::Gesture& gesture, Gtk::Widget& scrollView, const Gtk::Widget& document, double x, double y)
{
    if (pressLandsOnDocument(scrollView, document, x, y))
        return true;
    // Denied, the gesture would still wait for the press's release, which the view it
    // landed on may keep for itself (a button does): it would take the next press on the
    // board for that release and drop it.
    gesture.set_state(Gtk::EventSequenceState::DENIED);
    gesture.reset();
    return false;
}

} // namespace tolvin::desktop
