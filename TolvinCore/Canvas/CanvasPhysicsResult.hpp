// The outcome of one physics step for one card, matched back to it by id.
#pragma once

#include "Platform/Geometry.hpp"
#include "Platform/Uuid.hpp"

namespace tolvin {

struct CanvasPhysicsResult {
    Uuid id {};
    // The new centre (x, y).
    Point position {};
    // The new previous centre (px, py).
    Point previous {};

    bool operator==(const CanvasPhysicsResult&) const = default;
};

} // namespace tolvin
