// Smaller copies of a snapshot bitmap for drawing it zoomed far out. Level k is the bitmap
// halved k times (odd sides round up); each of its pixels is the mean of the 2 × 2 pixels
// it covers one level up. The channels are premultiplied, so colour and coverage average
// together. A bitmap drawn at under half its size through a plain linear filter samples a
// few of the pixels each drawn pixel covers and shimmers as it moves; the level nearest
// the drawn size from above does not, and costs the renderer far fewer texels.
#pragma once

#include "Render/Snapshot/SnapshotBitmap.hpp"

#include <memory>

namespace tolvin::desktop {

// The bitmap halved (sides rounded up, point size kept); an edge pixel of an odd side
// averages the pixels it has. Null when memory runs out.
std::shared_ptr<SnapshotBitmap> halvedSnapshotBitmap(const SnapshotBitmap& source);

// The level to draw a `pixelWidth` × `pixelHeight` bitmap with at `scale` drawn pixels per
// bitmap pixel: the deepest level whose sides are both at least the drawn sides. 0 at
// scales above one half and for scales that are not finite and positive.
int snapshotMipmapLevel(int pixelWidth, int pixelHeight, double scale);

} // namespace tolvin::desktop
