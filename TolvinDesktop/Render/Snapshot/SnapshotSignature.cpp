/*
 * Folds a card's content signature, size, folder count, chat preview and unreadable reason into
 * one integer, in a fixed order, so that a caller can tell from the number whether a drawn picture
 * still matches its card.
 */
#include "Render/Snapshot/SnapshotSignature.hpp"

#include "Platform/Hasher.hpp"

#include <cmath>
#include <limits>

namespace tolvin::desktop {

namespace {

// Whole points, halves away from zero; a size with no 64-bit value hashes as its class.
int64_t roundedPoints(double value)
{
    const double rounded = std::round(value);
    if (std::isnan(rounded))
        return std::numeric_limits<int64_t>::min();
    // The bound is 2 to the 63rd, which a double holds exactly; casting that or more to int64_t
    // would be undefined.
    if (rounded >= 9223372036854775808.0)
        return std::numeric_limits<int64_t>::max();
    // One above the NaN value, so the two cases stay apart.
    if (rounded < -9223372036854775808.0)
        return std::numeric_limits<int64_t>::min() + 1;
    return static_cast<int64_t>(rounded);
}

} // namespace

int64_t snapshotContentSignature(const CanvasCard& card, const SnapshotSignatureInputs& inputs)
{
    Hasher hasher;
    hasher.combine(card.card.contentSignature());
    if (card.card.kind == CardKind::richText)
        hasher.combine(int64_t(3));
    if (card.card.kind == CardKind::chat)
        hasher.combine(inputs.chatLivePreviewSignature);
    hasher.combine(roundedPoints(card.actualWidth));
    hasher.combine(roundedPoints(card.actualHeight));
    if (card.card.isFolderNode())
        hasher.combine(inputs.folderChildCount);
    if (card.unreadableReason)
        hasher.combine(*card.unreadableReason);
    return static_cast<int64_t>(hasher.finalize());
}

} // namespace tolvin::desktop
