// The seam through which the chat runs one turn through an outside agent; each agent
// names it for its own run request (CoreCodexAgentRunning, CoreClaudeAgentRunning).
#pragma once

#include "Agent/AgentResult.hpp"

#include <stop_token>

namespace tolvin {

template<typename Request>
class CoreAgentRunning {
public:
    virtual ~CoreAgentRunning() = default;

    // Runs the turn to its end. Never throws: a failure is a result with the outcome
    // failed and a message; a requested stop ends the agent and reports the cancellation.
    virtual AgentResult run(const Request& request, std::stop_token stop = {}) = 0;
};

} // namespace tolvin
