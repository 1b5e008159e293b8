// Where the floating views over the canvas go, in the coordinates of the overlay that
// covers the viewport (y downwards): the action input and the mini prompt anchored to the
// selection, and the bubbles of delegated agent tasks, which dock at a viewport edge
// (compact) while their cards are out of view. The views move on every scroll, zoom, drag
// and resize; these rules give their frames.
#pragma once

#include "Platform/Geometry.hpp"

#include <optional>

namespace tolvin::desktop {

enum class OverlayCompactEdge { leading, trailing, top, bottom };

struct OverlayDisplayMode {
    // None: the regular bubble beside its anchor.
    std::optional<OverlayCompactEdge> compactEdge {};
    bool operator==(const OverlayDisplayMode&) const = default;
};

struct OverlayPlacement {
    Rect frame {};
    OverlayDisplayMode mode {};
    bool operator==(const OverlayPlacement&) const = default;
};

namespace FloatingOverlayPlacement {

constexpr double margin = 18;
constexpr double selectionGap = 12;
constexpr double minimumWidestWidth = 280;

// A view of `size` beside the selection (centred in `bounds` without one): below it when
// that fits, else above, else below anyway; kept 18 points inside the bounds; whole points
// (the centred frame is not rounded).
Rect selectionAnchoredFrame(Size size, double minimumWidth, double minimumHeight, const Rect& bounds, const std::optional<Rect>& selection);

// The edge an anchor lying wholly outside `visible` docks at (the smallest gap; "bottom",
// "leading", "top", "trailing" on equal gaps); none while it meets the visible area.
std::optional<OverlayCompactEdge> compactEdge(const Rect& anchor, const Rect& visible);

// The visible part of the document in the overlay, within its bounds, less the margin (the
// bounds less the margin when they do not meet).
Rect viewportRect(const Rect& visibleInOverlay, const Rect& bounds);

// The display mode for an anchor: regular while it meets the viewport rect (or that is
// empty), else compact at its edge.
OverlayDisplayMode displayMode(const Rect& anchor, const Rect& viewport);

// A bubble of `size` at its preferred origin kept inside the bounds, or docked at its
// compact edge.
OverlayPlacement placement(Size size, const Rect& anchor, Point preferredOrigin, const Rect& bounds, const Rect& viewport);

} // namespace FloatingOverlayPlacement

} // namespace tolvin::desktop
