/*
 * Assembles the Codex service: make() builds the checker, the runner and the model catalogue and
 * passes them to the constructor, which just stores them. The checker and the runner share the
 * resolver and process runner given; the catalogue uses neither and gets the home folder and a
 * time limit.
 */
#include "Model/Services/CodexAgent/CodexAgentService.hpp"

#include "Codex/CoreCodexAgentRunner.hpp"
#include "Codex/CoreCodexCLIHealthChecker.hpp"
#include "Model/Services/AgentModelCatalog/CodexAgentModelCatalog.hpp"
#include "Platform/Paths.hpp"

namespace tolvin::desktop {

namespace {

// Without a home folder the catalogue has no files to read.
std::filesystem::path homeFolder()
{
    try {
        return Paths::homeDirectory();
    } catch (const std::exception&) {
        // An empty path stands for no home, so a failed lookup does not stop make() from building
        // the checker and the runner.
        return {};
    }
}

} // namespace

CodexAgentService::CodexAgentService(std::shared_ptr<CoreCodexCLIHealthChecking> availabilityChecker,
    std::shared_ptr<CoreCodexAgentRunning> runner, std::shared_ptr<CodexAgentModelCataloging> modelCatalog)
    : availabilityChecker(std::move(availabilityChecker))
    , runner(std::move(runner))
    , modelCatalog(std::move(modelCatalog))
{
}

std::shared_ptr<CodexAgentService> CodexAgentService::make(std::shared_ptr<const CoreCodexCLIResolving> resolver,
    std::shared_ptr<CoreCodexCLIProcessRunning> processRunner, CoreCodexJSONEventParser parser)
{
    // The resolver and process runner are copied here, not moved, because the runner below needs
    // them too.
    auto checker = std::make_shared<CoreCodexCLIHealthChecker>(resolver, processRunner, availabilityTTLSeconds, ProcessEnvironment::snapshot);
    auto runner = std::make_shared<CoreCodexAgentRunner>(resolver, processRunner, std::move(parser), ProcessEnvironment::snapshot,
        runIdleTimeoutSeconds);
    auto catalog = std::make_shared<CodexAgentModelCatalog>(homeFolder(), modelCatalogTTLSeconds);
    return std::make_shared<CodexAgentService>(std::move(checker), std::move(runner), std::move(catalog));
}

} // namespace tolvin::desktop
