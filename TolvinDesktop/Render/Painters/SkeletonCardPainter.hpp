// Draws the loading placeholder's skeleton card (`SkeletonCardLayout`) with Cairo in card
// points: the white card clipped to its rounded outline, the grey blocks and rows, the
// highlight sweeping each block once it has started, and the 1-point border centred on
// the outline (so half of it lies outside the card). The live placeholder draws through
// this function as well.
#pragma once

#include "Model/Components/SkeletonCardLayout.hpp"

#include <cairo.h>

#include <optional>

namespace tolvin::desktop {

// `elapsedSeconds`: time since the card was first shown, for the highlight; none draws the
// still blocks (pictures of the card never catch a moment of the sweep).
void paintSkeletonCard(cairo_t* cr, const SkeletonCardLayout& layout, const Rgba& borderColor, std::optional<double> elapsedSeconds);

// The sweep's phase (0 … 1, eased in and out) of a block with `delay`, or none before it starts.
std::optional<double> skeletonShimmerPhase(double elapsedSeconds, double delay);

} // namespace tolvin::desktop
