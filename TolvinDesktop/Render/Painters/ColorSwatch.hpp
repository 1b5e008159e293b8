// The small square swatch of a card colour that colour menu items show: the colour in a
// square with 2-point rounded corners, or for a transparent colour a white and light-gray
// two-by-two checker (gray top-left and bottom-right, their outer corners square).
#pragma once

#include "Model/Models/CardColors.hpp"
#include "Render/Snapshot/SnapshotBitmap.hpp"

#include <cairo.h>

#include <memory>

namespace tolvin::desktop {

// Draws the swatch `size` points square at the origin.
void drawColorSwatch(cairo_t* cr, const RawCardColor& color, double size);
// A new bitmap of the swatch at `scale` pixels a point; null for a size or scale that is
// not finite and positive.
std::shared_ptr<SnapshotBitmap> colorSwatchImage(const RawCardColor& color, double size, double scale = 1);

} // namespace tolvin::desktop
