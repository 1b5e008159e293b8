// The card kind names that outside agents see: "item" for link cards, the raw value for
// every other kind.
#pragma once

#include "Agent/Workspace/Cards/WorkspaceCardModels.hpp"

#include <string>
#include <string_view>

namespace tolvin {

struct AgentInterfaceCardType {
    AgentInterfaceCardType() = delete;

    static std::string name(WorkspaceCardType internalType);
    // "item" for exactly "link"; any other text passes through unchanged.
    static std::string name(std::string_view internalName);
};

} // namespace tolvin
