// Where the groups around a card being resized (or moved) would put their members if the
// change were committed, on a private table of frames: the board's grid and stack layouts
// replayed innermost group first. Pure: it changes no card, records nothing, posts nothing.
//
// It follows the board's layouts with three differences the canvas relies on: a grid
// previews 2 to 5 columns (a stored 1 previews two), a free slide group is fitted around
// its members whatever its layout, and a group in slider mode is previewed by its layout.
#pragma once

#include "Model/Models/CanvasCard.hpp"
#include "Platform/Geometry.hpp"
#include "Platform/Uuid.hpp"

#include <optional>
#include <set>
#include <unordered_map>

namespace tolvin::desktop {

// A proposed top-left corner and size; none keeps the card's own.
struct InteractionLayoutMutation {
    std::optional<Point> origin {};
    std::optional<Size> size {};
    bool operator==(const InteractionLayoutMutation&) const = default;
};

namespace InteractionLayoutPreview {

using FramesById = std::unordered_map<Uuid, Rect>;

// The frames of the mutated cards (sizes raised to the card's minimum) and of every card
// whose frame the layouts above them change; ids of no card are left out.
FramesById previewFrames(const CanvasCardList& cards, const std::unordered_map<Uuid, InteractionLayoutMutation>& mutationsByCardId,
    const std::set<Uuid>& lockedIds, const std::optional<Uuid>& primaryId);

// Within 2 ... 5; 2 when none is stored.
int64_t clampedGridColumnCount(std::optional<int64_t> stored);

} // namespace InteractionLayoutPreview

} // namespace tolvin::desktop
