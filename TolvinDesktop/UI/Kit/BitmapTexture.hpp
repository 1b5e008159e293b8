// A snapshot bitmap handed to GTK's renderers: as a GDK texture over its pixels as they
// are, no copy (Cairo's ARGB32 is GDK's default memory format, premultiplied and
// native-endian), the bitmap kept alive for as long as the texture holds them; or, for
// GTK's Cairo renderer, as a Cairo node that paints the bitmap's own surface. GTK 4.8's
// Cairo renderer copies a texture node's whole texture through floating-point pixels on
// every frame that draws it, whatever part of the window changed; a Cairo node is painted
// straight from the surface, clipped to the frame's damage. A Cairo node compares equal
// only to itself, so a caller keeps the node for as long as it draws the same bitmap in
// the same place (a new node is a change of its whole area).
#pragma once

#include "Render/Snapshot/SnapshotBitmap.hpp"

#include <gdk/gdk.h>
#include <gtk/gtk.h>

namespace tolvin::desktop {

// A new reference to a texture over `bitmap`'s pixels.
GdkTexture* newBitmapTexture(const SharedSnapshotBitmap& bitmap);

// Whether `widget` is drawn by GTK's Cairo renderer (false while it has no window).
bool drawsWithCairoRenderer(GtkWidget* widget);

// A new Cairo node drawing `bitmap` scaled into `area` as a texture node would: the same
// pattern, filter and edges, from the bitmap's surface.
GskRenderNode* newBitmapCairoNode(const SharedSnapshotBitmap& bitmap, const graphene_rect_t& area);

} // namespace tolvin::desktop
