// The seam through which the chat runs one turn through the Codex agent.
#pragma once

#include "Agent/AgentResult.hpp"
#include "Codex/CoreCodexAgentRunRequest.hpp"

#include <stop_token>

namespace tolvin {

class CoreCodexAgentRunning {
public:
    virtual ~CoreCodexAgentRunning() = default;

    // Runs the turn to its end. Never throws: a failure is a result with the outcome
    // failed and a message; a requested stop ends the agent and reports the cancellation.
    virtual AgentResult run(const CoreCodexAgentRunRequest& request, std::stop_token stop = {}) = 0;
};

} // namespace tolvin
