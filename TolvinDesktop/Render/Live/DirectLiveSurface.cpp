/*
 * Hashes what a direct live surface's view is built from into one comparable number.
 */
#include "Render/Live/DirectLiveSurface.hpp"

#include "Platform/Hasher.hpp"

#include <cmath>

namespace tolvin::desktop {

namespace {

// Whole points, halves away from zero (card sizes are finite).
int64_t roundedPoints(double value)
{
    // llround has no defined result for NaN or infinity, so those become 0.
    return std::isfinite(value) ? static_cast<int64_t>(std::llround(value)) : 0;
}

} // namespace

int64_t directLiveSurfaceSignature(const CanvasCard& card, int64_t chatLivePreviewSignature)
{
    Hasher hasher;
    hasher.combine(card.card.contentSignature());
    if (card.card.kind == CardKind::chat)
        hasher.combine(chatLivePreviewSignature);
    // Rounding keeps tiny size changes out: 200.2 and 200.4 both hash as 200.
    hasher.combine(roundedPoints(card.actualWidth));
    hasher.combine(roundedPoints(card.actualHeight));
    return static_cast<int64_t>(hasher.finalize());
}

} // namespace tolvin::desktop
