// One entry of an outside agent's model menu.
#pragma once

#include <string>

namespace tolvin::desktop {

struct DiscoveredAgentModel {
    // Handed to the agent.
    std::string identifier {};
    // The entry's first line.
    std::string title {};
    // Its second line.
    std::string subtitle {};

    const std::string& id() const { return identifier; }

    bool operator==(const DiscoveredAgentModel&) const = default;
};

} // namespace tolvin::desktop
