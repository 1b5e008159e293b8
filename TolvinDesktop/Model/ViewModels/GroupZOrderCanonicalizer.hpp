// Puts every group just below the lowest of its direct members, deeper groups first, so
// that a group lies beneath what it holds and an outer group beneath its inner groups.
// Applied wherever a whole card list enters the live board or the undo history.
#pragma once

#include "Model/Models/CanvasCard.hpp"

namespace tolvin::desktop {

struct GroupZOrderCanonicalizer {
    // The same cards in the same order; only groups' z-indexes may differ (and only
    // those cards are copied). Never fails: parent cycles end the depth walk, and with
    // a repeated id the first card of that id stands for it.
    static CanvasCardList canonicalized(const CanvasCardList& cards);
    // The same result, reusing `previousCanonical` (the canonical form of `previous`)
    // when `cards` differs from `previous` only in cards that are no group and kept
    // their id, parent and z-index (a move, a resize, an edit of content).
    static CanvasCardList canonicalizedAfterChange(const CanvasCardList& previous, const CanvasCardList& previousCanonical,
        const CanvasCardList& cards);
};

} // namespace tolvin::desktop
