// The application's Codex service: the core's availability checker and runner and the
// Codex model catalogue, wired once around one resolver and process runner, then only held.
#pragma once

#include "AgentCLI/CoreCodexCLIProcessRunning.hpp"
#include "Codex/CoreCodexAgentRunning.hpp"
#include "Codex/CoreCodexCLIHealthChecking.hpp"
#include "Codex/CoreCodexCLIResolving.hpp"
#include "Codex/CoreCodexJSONEventParser.hpp"
#include "Model/Services/AgentModelCatalog/AgentModelCataloging.hpp"

#include <memory>

namespace tolvin::desktop {

class CodexAgentService {
public:
    static constexpr double availabilityTTLSeconds = 10;
    static constexpr double runIdleTimeoutSeconds = 420;
    static constexpr double modelCatalogTTLSeconds = 300;

    CodexAgentService(std::shared_ptr<CoreCodexCLIHealthChecking> availabilityChecker, std::shared_ptr<CoreCodexAgentRunning> runner,
        std::shared_ptr<CodexAgentModelCataloging> modelCatalog);

    // Builds the checker (answers kept 10 s) and the runner (idle limit 420 s) over the
    // resolver and process runner, both with the plain process environment, and the
    // catalogue of the user's ~/.codex files (answers kept five minutes).
    static std::shared_ptr<CodexAgentService> make(std::shared_ptr<const CoreCodexCLIResolving> resolver,
        std::shared_ptr<CoreCodexCLIProcessRunning> processRunner, CoreCodexJSONEventParser parser);

    const std::shared_ptr<CoreCodexCLIHealthChecking> availabilityChecker;
    const std::shared_ptr<CoreCodexAgentRunning> runner;
    const std::shared_ptr<CodexAgentModelCataloging> modelCatalog;
};

} // namespace tolvin::desktop
