// The seam through which the chat runs one turn through the Claude agent.
#pragma once

#include "Agent/AgentResult.hpp"
#include "Claude/CoreClaudeAgentRunRequest.hpp"

#include <stop_token>

namespace tolvin {

class CoreClaudeAgentRunning {
public:
    virtual ~CoreClaudeAgentRunning() = default;

    // Runs the turn to its end. Never throws: a failure is a result with the outcome
    // failed and a message; a requested stop ends the agent and reports the cancellation.
    virtual AgentResult run(const CoreClaudeAgentRunRequest& request, std::stop_token stop = {}) = 0;
};

} // namespace tolvin
