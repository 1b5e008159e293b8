// Which visible card dragged cards would be grouped beside, and on which side: the card's
// edge bands (0.18 of a side, kept within 18…40 points, reaching 60 points outside) and,
// as a fallback, its middle. Stateless: everything comes in as arguments and callbacks.
// Canvas coordinates, y downwards: `top` is a card's edge at its minimum y.
#pragma once

#include "Model/Layout/GroupDropSide.hpp"
#include "Model/Models/CanvasCard.hpp"
#include "Platform/Geometry.hpp"
#include "Platform/Uuid.hpp"

#include <functional>
#include <optional>
#include <set>

namespace tolvin::desktop::GroupDropTargetResolver {

struct Target {
    Uuid cardId {};
    // Horizontal beside the left or right edge, vertical above or below.
    FolderLayout layout = FolderLayout::horizontal;
    GroupDropSide side = GroupDropSide::right;
    Rect cardFrame {};
    bool operator==(const Target&) const = default;
};

// 0.18 × length, within 18…40.
double clampedEdgeInset(double length);
// How far outside a card's frame its edge bands reach: a card whose frame lies farther
// from the cursor on either axis is never a target.
inline constexpr double edgeBandReach = 60;

struct Callbacks {
    std::function<Rect(const CanvasCard&)> frameForCard;
    // Whether a folder card may be a target (opaque folders only, on the canvas).
    std::function<bool(const CanvasCard&)> canAcceptFolderDrop;
    std::function<bool(const Uuid&)> isCardInSlideVisualGroup;
};

// The best target at `cursor` among `candidates` (highest z first; an edge hit or a hit on
// an ordinary card's middle beats the middle of a group), or none.
std::optional<Target> resolve(Point cursor, const CanvasCardList& candidates, const std::set<Uuid>& excluding,
    const std::set<Uuid>& disallowingCenterFallbackFor, const Callbacks& callbacks);

} // namespace tolvin::desktop::GroupDropTargetResolver
