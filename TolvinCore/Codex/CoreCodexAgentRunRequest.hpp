// The input of one Codex chat turn.
#pragma once

#include "AgentCLI/CoreAgentRunRequest.hpp"
#include "Codex/CoreCodexAgentModelProfile.hpp"
#include "Codex/CoreCodexAgentStreamEvent.hpp"

namespace tolvin {

// One card of the turn's scope, as its prompt lists it.
using CoreCodexPromptCard = CoreDirectAgentPromptCard;

// The Codex runner offers web search whenever the agent supports it.
using CoreCodexAgentRunRequest = CoreAgentRunRequest<CoreCodexAgentModelProfile, CoreCodexAgentStreamEvent>;

} // namespace tolvin
