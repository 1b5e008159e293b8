// Tells whether a Claude turn can run in a project right now, and if not why: finds (or
// installs) the agent, asks it for its version and sign-in, settles how a run would
// authenticate, finds the command-line tool and runs its `doctor` in the project.
#pragma once

#include "AgentCLI/CoreAgentCLIHealthCache.hpp"
#include "AgentCLI/CoreCodexCLIProcessRunning.hpp"
#include "Claude/CoreClaudeCLIHealthChecking.hpp"
#include "Claude/CoreClaudeCLIInstalling.hpp"
#include "Claude/CoreClaudeCLIResolving.hpp"
#include "Claude/CoreClaudeFallbackKeyProviding.hpp"
#include "Claude/CoreClaudeRuntimeContext.hpp"
#include "Platform/DateTime.hpp"
#include "Platform/Environment.hpp"
#include "Platform/Log.hpp"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace tolvin {

// Answers are cached per project for `ttlSeconds`, failures too; checks of one project
// that overlap share one evaluation (a forced one too), which runs on the thread of the
// check that started it. Safe to call from any thread.
class CoreClaudeCLIHealthChecker final : public CoreClaudeCLIHealthChecking {
public:
    using EnvironmentProvider = std::function<EnvironmentMap()>;
    using DateProvider = std::function<Date()>;

    // Idle limit of each probe.
    static constexpr double probeTimeoutSeconds = 12;

    // The application passes the resolver, installer, process runner and key store of its
    // runner; each that is null gets the same default as the runner's.
    struct Configuration {
        std::shared_ptr<const CoreClaudeCLIResolving> resolver {};
        std::shared_ptr<CoreClaudeCLIInstalling> installer {};
        std::shared_ptr<CoreCodexCLIProcessRunning> processRunner {};
        std::shared_ptr<CoreClaudeFallbackKeyProviding> fallbackKeyProvider {};
        // How long an answer is reused, failures included.
        double ttlSeconds = 10;
        // The environment the probes start from.
        EnvironmentProvider environmentProvider = ProcessEnvironment::snapshot;
        // The merged LLM settings; empty: LLMConfigFileLoader::mergedEnvironment().
        EnvironmentProvider configEnvironmentProvider {};
        // Reads the time for check times and cache expiry; tests pass their own.
        DateProvider now = std::chrono::system_clock::now;
    };

    explicit CoreClaudeCLIHealthChecker(Configuration configuration);

    CoreClaudeAgentAvailability check(const std::optional<std::filesystem::path>& projectURL, bool force) override;
    // How many checks wait for an evaluation under way (see WaiterCount).
    size_t waitingCheckCount() const { return m_cache.waitingCheckCount(); }

private:
    CoreClaudeAgentAvailability evaluate(const std::optional<std::filesystem::path>& projectURL) const;

    Configuration m_configuration;
    Logger m_logger;
    CoreAgentCLIHealthCache<CoreClaudeAgentAvailability> m_cache;
};

} // namespace tolvin
