// The input of one Claude chat turn.
#pragma once

#include "AgentCLI/CoreAgentRunRequest.hpp"
#include "Claude/CoreClaudeAgentModelProfile.hpp"
#include "Claude/CoreClaudeAgentStreamEvent.hpp"

namespace tolvin {

// One card of the turn's scope, as its prompt lists it.
using CoreClaudePromptCard = CoreDirectAgentPromptCard;

// The chat id keys the agent session.
using CoreClaudeAgentRunRequest = CoreAgentRunRequest<CoreClaudeAgentModelProfile, CoreClaudeAgentStreamEvent>;

} // namespace tolvin
