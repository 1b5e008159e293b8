// One item of the Codex agent's JSON event stream: a message, a reasoning step, a command.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tolvin {

struct CoreCodexJSONItem {
    std::optional<std::string> id {};
    // As the agent wrote it: "agent_message", "reasoning", "command_execution", …
    std::string type {};
    // The item's "text", else its "message".
    std::optional<std::string> text {};
    std::optional<std::string> command {};
    // "aggregated_output".
    std::optional<std::string> aggregatedOutput {};
    std::optional<std::string> status {};
    // "exit_code"; a fraction is cut toward zero, a number beyond 64 bits is absent.
    std::optional<int64_t> exitCode {};

    bool operator==(const CoreCodexJSONItem&) const = default;
};

} // namespace tolvin
