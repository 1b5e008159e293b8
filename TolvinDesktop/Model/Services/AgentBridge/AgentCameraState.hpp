// The agent's own camera on a board: where it looks, how near, in which folder and how
// much it sees. It never moves the user's view.
#pragma once

#include "Platform/Enum.hpp"
#include "Platform/Geometry.hpp"
#include "Platform/Uuid.hpp"

#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace tolvin::desktop {

// Which camera a command acts on: the user's canvas or the agent's own.
enum class CameraScope { user, agent };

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

template<>
struct tolvin::EnumTraits<tolvin::desktop::CameraScope> {
    static constexpr std::string_view name = "CameraScope";
    static constexpr std::array values {
        std::pair { tolvin::desktop::CameraScope::user, std::string_view("user") },
        std::pair { tolvin::desktop::CameraScope::agent, std::string_view("agent") },
    };
};
