// The agent's own camera on a board: where it looks, how near, in which folder and how
// much it sees. It never moves the user's view.
#pragma once

#include "Platform/Geometry.hpp"
#include "Platform/Uuid.hpp"

#include <optional>

namespace tolvin::desktop {

struct AgentCameraState {
    // Canvas coordinates.
    Point center {};
    // 1 is 100 %; kept as the agent gave it, not clamped.
    double zoom = 1;
    // None: the board's root.
    std::optional<Uuid> folderId {};
    // In canvas units.
    Size viewportSize {};

    bool operator==(const AgentCameraState&) const = default;
};

} // namespace tolvin::desktop
