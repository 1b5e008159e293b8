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
    gesture.set_state(Gtk::EventSequenceState::DENIED);
    return false;
}

} // namespace tolvin::desktop
