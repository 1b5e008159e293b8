// What one tool invocation received and produced, or how it failed, with its timing.
#pragma once

#include "Platform/DateTime.hpp"

#include <optional>
#include <string>

namespace tolvin {

// Observations have no equality of their own.
struct AgentObservation {
    // The registry name of the tool, or a producer's own name for an outside agent's item
    // ("codex_command_execution").
    std::string toolName {};
    std::optional<AnyCodableValue> input {};
    std::optional<AnyCodableValue> output {};
    // Present means the call failed, for every reader.
    std::optional<std::string> error {};
    std::optional<Date> startedAt {};
    std::optional<Date> completedAt {};

    // A present JSON null input or output is written as null and so reads back absent.
    AnyCodableValue toJSON() const;
    static AgentObservation fromJSON(const AnyCodableValue& value);
};

} // namespace tolvin
