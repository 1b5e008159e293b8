// The seam that tells whether a Claude turn can run in a project.
#pragma once

#include "AgentCLI/CoreAgentCLIHealthChecking.hpp"
#include "Claude/CoreClaudeAgentAvailability.hpp"

namespace tolvin {

using CoreClaudeCLIHealthChecking = CoreAgentCLIHealthChecking<CoreClaudeAgentAvailability>;

} // namespace tolvin
