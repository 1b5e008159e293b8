// The application's Claude Code service: the core's availability checker and runner and
// the Claude model catalogue, wired once around one resolver, installer, process runner
// and fallback key provider, then only held. Main windows and the onboarding make one each.
#pragma once

#include "Claude/CoreClaudeAgentRunning.hpp"
#include "Claude/CoreClaudeCLIHealthChecking.hpp"
#include "Claude/CoreClaudeCLIInstalling.hpp"
#include "Claude/CoreClaudeCLIResolving.hpp"
#include "Claude/CoreClaudeFallbackKeyProviding.hpp"
#include "AgentCLI/CoreCodexCLIProcessRunning.hpp"
#include "Model/Services/AgentModelCatalog/AgentModelCataloging.hpp"

#include <chrono>
#include <memory>

namespace tolvin::desktop {

class ClaudeAgentService {
public:
    // The checker's cache lifetime, the runner's idle limit and its wait before a retry.
    static constexpr double availabilityTTLSeconds = 10;
    static constexpr double runIdleTimeoutSeconds = 420;
    static constexpr auto resumeRetryDelay = std::chrono::seconds(2);
    static constexpr double modelCatalogTTLSeconds = 21600;

    ClaudeAgentService(std::shared_ptr<CoreClaudeCLIHealthChecking> availabilityChecker, std::shared_ptr<CoreClaudeAgentRunning> runner,
        std::shared_ptr<ClaudeAgentModelCataloging> modelCatalog, std::shared_ptr<CoreClaudeFallbackKeyProviding> fallbackKeyProvider,
        std::shared_ptr<CoreClaudeCLIInstalling> installer = nullptr);

    // Builds the collaborators: the given installer or a new one; the given resolver or a
    // new one that also finds what the installer installed; the checker (answers kept
    // 10 s) and the runner (idle limit 420 s, retry after 2 s), both given only an
    // InstalledClaudeCLILookup over the installer, so neither installs anything; and the
    // catalogue of the help-centre article (answers kept six hours). Everything on the
    // Claude side starts from DesktopAgentEnvironment.
    static std::shared_ptr<ClaudeAgentService> make(std::shared_ptr<const CoreClaudeCLIResolving> resolver,
        std::shared_ptr<CoreCodexCLIProcessRunning> processRunner, std::shared_ptr<CoreClaudeCLIInstalling> installer,
        std::shared_ptr<CoreClaudeFallbackKeyProviding> fallbackKeyProvider);

    const std::shared_ptr<CoreClaudeCLIHealthChecking> availabilityChecker;
    const std::shared_ptr<CoreClaudeAgentRunning> runner;
    const std::shared_ptr<ClaudeAgentModelCataloging> modelCatalog;
    const std::shared_ptr<CoreClaudeFallbackKeyProviding> fallbackKeyProvider;
    // Installs the agent when the user asks for it (the set-up gate's Install button);
    // null when the service was given its collaborators ready-made.
    const std::shared_ptr<CoreClaudeCLIInstalling> installer;
};

} // namespace tolvin::desktop
