// A dedicated agent as the board lists it: the chat card that runs it and the identity it
// stores.
#pragma once

#include "Platform/Uuid.hpp"

#include <optional>
#include <string>

namespace tolvin::desktop {

struct DedicatedAgentDescriptor {
    Uuid chatId {};
    // As stored, without "@".
    std::string handle {};
    std::optional<std::string> displayName {};
    std::string accentID {};
    std::string inputModeRawValue {};
    bool isInvisible = false;

    // The display name (untrimmed) when it is not blank, else the handle.
    std::string title() const;

    bool operator==(const DedicatedAgentDescriptor&) const = default;
};

} // namespace tolvin::desktop
