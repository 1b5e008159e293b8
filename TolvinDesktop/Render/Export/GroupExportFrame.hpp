// A group card's frame as an export page shows it: the frame with its background, never
// selected, and for a slider group the previous / counter / next strip at its place in
// the top-right corner, with the chevrons enabled as far as the status allows.
#pragma once

#include "Model/Models/CanvasCard.hpp"
#include "Model/Models/CanvasDocumentRecords.hpp"
#include "Render/Snapshot/SnapshotBitmap.hpp"

#include <optional>

namespace tolvin::desktop {

// Drawn at `scale` over max(width, 1) × max(height, 1) points; null when the bitmap
// cannot be made.
SharedSnapshotBitmap renderGroupExportFrame(const CanvasCard& group, double scale, const std::optional<GroupSliderStatus>& sliderStatus);

} // namespace tolvin::desktop
