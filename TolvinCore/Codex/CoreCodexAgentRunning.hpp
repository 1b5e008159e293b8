// The seam through which the chat runs one turn through the Codex agent.
#pragma once

#include "AgentCLI/CoreAgentRunning.hpp"
#include "Codex/CoreCodexAgentRunRequest.hpp"

namespace tolvin {

using CoreCodexAgentRunning = CoreAgentRunning<CoreCodexAgentRunRequest>;

} // namespace tolvin
