// The seam through which the application asks whether Codex is ready for a project.
#pragma once

#include "AgentCLI/CoreAgentCLIHealthChecking.hpp"
#include "Codex/CoreCodexAgentAvailability.hpp"

namespace tolvin {

using CoreCodexCLIHealthChecking = CoreAgentCLIHealthChecking<CoreCodexAgentAvailability>;

} // namespace tolvin
