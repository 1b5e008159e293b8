// A snapshot bitmap as a GDK texture: its pixels as they are, no copy (Cairo's ARGB32 is
// GDK's default memory format, premultiplied and native-endian), the bitmap kept alive for
// as long as the texture holds them.
#pragma once

#include "Render/Snapshot/SnapshotBitmap.hpp"

#include <gdk/gdk.h>

namespace tolvin::desktop {

// A new reference to a texture over `bitmap`'s pixels.
GdkTexture* newBitmapTexture(const SharedSnapshotBitmap& bitmap);

} // namespace tolvin::desktop
