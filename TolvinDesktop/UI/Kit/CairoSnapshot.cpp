/*
 * Wraps a Cairo callback in a snapshot node covering the given bounds; null or empty bounds add no
 * node and never call it.
 */
#include "UI/Kit/CairoSnapshot.hpp"

#include <gtk/gtk.h>

namespace tolvin::desktop {

void drawWithCairo(const Glib::RefPtr<Gtk::Snapshot>& snapshot, const Rect& bounds, const std::function<void(cairo_t*)>& draw)
{
    if (bounds.isNull() || bounds.isEmpty())
        return;
    const graphene_rect_t area = GRAPHENE_RECT_INIT(static_cast<float>(bounds.minX()), static_cast<float>(bounds.minY()),
        static_cast<float>(bounds.width()), static_cast<float>(bounds.height()));
    cairo_t* cr = gtk_snapshot_append_cairo(snapshot->gobj(), &area);
    draw(cr);
    // The context is released here, so `draw` must not keep it.
    cairo_destroy(cr);
}

} // namespace tolvin::desktop
