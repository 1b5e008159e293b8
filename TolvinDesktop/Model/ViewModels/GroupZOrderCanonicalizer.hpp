// Puts every group just below the lowest of its direct members, deeper groups first, so
// that a group lies beneath what it holds and an outer group beneath its inner groups.
// Applied wherever a whole card list enters the live board or the undo history.
#pragma once

#include "Model/Models/CanvasCard.hpp"

#include <optional>

namespace tolvin::desktop {

struct GroupZOrderCanonicalizer {
    // The same cards in the same order; only groups' z-indexes may differ (and only
    // those cards are copied). Never fails: parent cycles end the depth walk, and with
    // a repeated id the first card of that id stands for it.
    static CanvasCardList canonicalized(const CanvasCardList& cards);
    // The canonical form of `cards`, made from `previousCanonical` (the canonical form of
    // `previous`, taken over and changed in place) when `cards` differs from `previous`
    // only in cards that kept their id, parent, z-index and whether they are a group (a
    // move, a resize, an edit of content, a group's new frame); none otherwise.
    static std::optional<CanvasCardList> updatedAfterChange(const CanvasCardList& previous, CanvasCardList previousCanonical,
        const CanvasCardList& cards);
    // The same, falling back to a whole pass.
    static CanvasCardList canonicalizedAfterChange(const CanvasCardList& previous, CanvasCardList previousCanonical, const CanvasCardList& cards);
};

} // namespace tolvin::desktop
