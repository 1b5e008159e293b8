/*
 * Wires up the objects behind the Claude agent and hands them over as one service. make fills in a
 * missing installer and then a missing resolver, and builds the checker and the runner around the
 * same resolver, installer lookup, process runner and key provider. The model catalogue stands
 * apart, sharing only the environment provider.
 */
#include "Model/Services/ClaudeAgent/ClaudeAgentService.hpp"

#include "Claude/CoreClaudeAgentRunner.hpp"
#include "Claude/CoreClaudeCLIExecutableResolver.hpp"
#include "Claude/CoreClaudeCLIHealthChecker.hpp"
#include "Claude/CoreClaudeCLIInstaller.hpp"
#include "LLM/LLMConfigFileLoader.hpp"
#include "Model/Services/AgentModelCatalog/ClaudeAgentModelCatalog.hpp"
#include "Model/Services/ClaudeAgent/DesktopAgentEnvironment.hpp"
#include "Model/Services/ClaudeAgent/InstalledClaudeCLILookup.hpp"

namespace tolvin::desktop {

// The parameters hide the members of the same names, so each initializer moves from its parameter.
// The members are const, so collaborators cannot be swapped later.
ClaudeAgentService::ClaudeAgentService(std::shared_ptr<CoreClaudeCLIHealthChecking> availabilityChecker,
    std::shared_ptr<CoreClaudeAgentRunning> runner, std::shared_ptr<ClaudeAgentModelCataloging> modelCatalog,
    std::shared_ptr<CoreClaudeFallbackKeyProviding> fallbackKeyProvider, std::shared_ptr<CoreClaudeCLIInstalling> installer)
    : availabilityChecker(std::move(availabilityChecker))
    , runner(std::move(runner))
    , modelCatalog(std::move(modelCatalog))
    , fallbackKeyProvider(std::move(fallbackKeyProvider))
    , installer(std::move(installer))
{
}

std::shared_ptr<ClaudeAgentService> ClaudeAgentService::make(std::shared_ptr<const CoreClaudeCLIResolving> resolver,
    std::shared_ptr<CoreCodexCLIProcessRunning> processRunner, std::shared_ptr<CoreClaudeCLIInstalling> installer,
    std::shared_ptr<CoreClaudeFallbackKeyProviding> fallbackKeyProvider)
{
    // These are functions rather than snapshots, so their users can ask for the environment again
    // at each need.
    const CoreClaudeCLIHealthChecker::EnvironmentProvider environment = DesktopAgentEnvironment::current;
    const CoreClaudeCLIHealthChecker::EnvironmentProvider configEnvironment = [] { return LLMConfigFileLoader::mergedEnvironment(); };

    // The installer must be settled before the resolver, whose hint provider captures it; in the
    // other order the lambda would hold a null pointer.
    if (!installer)
        installer = std::make_shared<CoreClaudeCLIInstaller>(
            CoreClaudeCLIInstaller::Configuration { .processRunner = processRunner, .environmentProvider = environment });
    // Only a resolver built here gets the installer's hint; a given one is used as it is. The
    // lambda's copy of the pointer keeps the installer alive as long as the resolver needs it.
    if (!resolver)
        resolver = std::make_shared<CoreClaudeCLIExecutableResolver>(CoreClaudeCLIExecutableResolver::Configuration {
            .environmentProvider = environment,
            .installedCLIHintProvider = [installer] { return installer->installedExecutablePath(); },
        });
    const auto lookup = std::make_shared<InstalledClaudeCLILookup>(installer);

    auto checker = std::make_shared<CoreClaudeCLIHealthChecker>(CoreClaudeCLIHealthChecker::Configuration {
        .resolver = resolver,
        .installer = lookup,
        .processRunner = processRunner,
        .fallbackKeyProvider = fallbackKeyProvider,
        .ttlSeconds = availabilityTTLSeconds,
        .environmentProvider = environment,
        .configEnvironmentProvider = configEnvironment,
    });
    // Sharing the checker's resolver and providers keeps both working from the same executable
    // lookup and settings. The assertion handler deliberately discards its message.
    auto runner = std::make_shared<CoreClaudeAgentRunner>(CoreClaudeAgentRunner::Configuration {
        .resolver = resolver,
        .installer = lookup,
        .processRunner = processRunner,
        .fallbackKeyProvider = fallbackKeyProvider,
        .environmentProvider = environment,
        .configEnvironmentProvider = configEnvironment,
        .timeoutSeconds = runIdleTimeoutSeconds,
        .resumeRetryDelay = resumeRetryDelay,
        .debugAssertionHandler = [](const std::string&) { },
    });
    auto catalog = std::make_shared<ClaudeAgentModelCatalog>(ClaudeAgentModelCatalog::defaultArticleURL(), modelCatalogTTLSeconds,
        ClaudeAgentModelCatalog::sharedFetcher, environment);
    // The key provider and the installer are moved only here, after their last use; moving them
    // earlier would leave null pointers for the objects built above.
    return std::make_shared<ClaudeAgentService>(std::move(checker), std::move(runner), std::move(catalog), std::move(fallbackKeyProvider),
        std::move(installer));
}

} // namespace tolvin::desktop
