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
};

} // namespace tolvin::desktop
