// The seam through which the chat runs one turn through the Claude agent.
#pragma once

#include "AgentCLI/CoreAgentRunning.hpp"
#include "Claude/CoreClaudeAgentRunRequest.hpp"

namespace tolvin {

using CoreClaudeAgentRunning = CoreAgentRunning<CoreClaudeAgentRunRequest>;

} // namespace tolvin
