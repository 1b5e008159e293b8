// A snapshot bitmap handed to GTK's renderers: as a GDK texture over its pixels as they
// are, no copy (Cairo's ARGB32 is GDK's default memory format, premultiplied and
// native-endian), the bitmap kept alive for as long as the texture holds them; or, for
// GTK's Cairo renderer, as a Cairo node that paints the bitmap's own surface. GTK 4.8's
// Cairo renderer copies a texture node's whole texture through floating-point pixels on
// every frame that draws it, whatever part of the window changed; a Cairo node is painted
// straight from the surface, clipped to the frame's damage. A Cairo node compares equal
// only to itself, so a caller keeps the node for as long as it draws the same bitmap in
// the same place (a new node is a change of its whole area). Cairo paints such a node
// only where the frame's damage reaches.
#pragma once

#include "Render/Snapshot/SnapshotBitmap.hpp"

#include <gdk/gdk.h>
#include <gtk/gtk.h>

namespace tolvin::desktop {

// A new reference to a texture over `bitmap`'s pixels.
GdkTexture* newBitmapTexture(const SharedSnapshotBitmap& bitmap);

// Whether `widget` is drawn by GTK's Cairo renderer (false while it has no window).
bool drawsWithCairoRenderer(GtkWidget* widget);

// A new Cairo node of the bitmap's pixel size at the origin, holding its pixels one to
// one and its edge pixels repeated one pixel further out (a texture node's edges). Cairo replays a recording (a Cairo
// node's surface) through an image at the recording's own coordinates and resolution,
// placed with pixman's 16.16 fixed point: one pixel per bitmap pixel keeps the bitmap's
// detail at every zoom, and the origin keeps the placement within what 16.16 holds (a
// canvas's coordinates run to tens of thousands of points).
GskRenderNode* newBitmapCairoNode(const SharedSnapshotBitmap& bitmap);
// Appends `node` (the bitmap's, from newBitmapCairoNode) clipped to `area` and scaled
// into it.
void appendBitmapCairoNode(GtkSnapshot* snapshot, GskRenderNode* node, const SharedSnapshotBitmap& bitmap, const graphene_rect_t& area);

} // namespace tolvin::desktop
