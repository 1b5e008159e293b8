// What a card's snapshot depends on, as one process-local hash: the card value, its
// measured size rounded to whole points, a folder's child count and a chat's live preview.
#pragma once

#include "Model/Models/CanvasCard.hpp"

#include <cstdint>

namespace tolvin::desktop {

struct SnapshotSignatureInputs {
    // Children of a folder node in the board.
    int64_t folderChildCount = 0;
    // The chat's live-preview signature; 0 without one.
    int64_t chatLivePreviewSignature = 0;
};

int64_t snapshotContentSignature(const CanvasCard& card, const SnapshotSignatureInputs& inputs = {});

} // namespace tolvin::desktop
