// Where web views that are not on screen wait: a child of the main window that allocates
// each view at the view's own frame but draws none of them, so their pages still get
// frames (requestAnimationFrame runs, document.hidden is false) without being seen.
#pragma once

#include <gtk/gtk.h>

namespace tolvin {

struct WebViewParking {
    WebViewParking() = delete;

    // A new parking widget (a floating reference, for the window that takes it). It
    // measures 0 × 0 and takes no input.
    static GtkWidget* create();
    static bool isParking(GtkWidget* widget);

    // Takes `view` out of its current parent and parks it at `width` × `height`.
    static void park(GtkWidget* parking, GtkWidget* view, int width, int height);
    // The size a parked view is allocated at from now on.
    static void setFrame(GtkWidget* view, int width, int height);
};

} // namespace tolvin
