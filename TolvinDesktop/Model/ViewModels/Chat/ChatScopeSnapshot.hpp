// The board context of one chat turn: the user's selection (expanded through folders and
// groups) or the cards of the folder the canvas shows. Made once per turn and never
// updated; it travels with the turn into the run request and the agent's history.
#pragma once

#include "Model/Document/BoardDocument.hpp"
#include "Platform/Uuid.hpp"

#include <cstdint>
#include <set>
#include <string>

namespace tolvin::desktop {

struct ChatScopeSnapshot {
    enum class Kind { selection, board };

    // `selection` exactly when `selectedCardIds` is not empty.
    Kind kind = Kind::board;
    // The length of `scopeCards`.
    int64_t cardCount = 0;
    // "Selection · 2 cards", "Folder: Notes · 1 card", "Board · 0 cards".
    std::string label {};
    // The selection after filtering; empty for a board scope.
    std::set<Uuid> selectedCardIds {};
    // The cards in scope, in resolution order; shared with the board's list as it was.
    CanvasCardList scopeCards {};
};

} // namespace tolvin::desktop
