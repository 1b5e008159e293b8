// Tells whether the Codex agent is ready for a project: its version, its login and the
// command-line tool's `doctor` in the project, each probed as a child process.
#pragma once

#include "AgentCLI/CoreAgentCLIHealthCache.hpp"
#include "AgentCLI/CoreCodexCLIProcessRunning.hpp"
#include "Codex/CoreCodexCLIHealthChecking.hpp"
#include "Codex/CoreCodexCLIResolving.hpp"
#include "Platform/Environment.hpp"
#include "Platform/Log.hpp"
#include "Platform/LogOnChange.hpp"

#include <functional>
#include <memory>
#include <string>

namespace tolvin {

// Answers are cached per project for `ttlSeconds`, failures too; checks of one project
// that overlap share one evaluation, which runs on the thread of the check that started
// it. Safe to call from any thread.
class CoreCodexCLIHealthChecker final : public CoreCodexCLIHealthChecking {
public:
    using EnvironmentProvider = std::function<EnvironmentMap()>;
    using DateProvider = std::function<Date()>;

    static constexpr double versionProbeTimeoutSeconds = 8;
    static constexpr double loginProbeTimeoutSeconds = 8;
    static constexpr double doctorProbeTimeoutSeconds = 12;

    // `now` reads the time for check times and cache expiry; tests pass their own.
    CoreCodexCLIHealthChecker(std::shared_ptr<const CoreCodexCLIResolving> resolver, std::shared_ptr<CoreCodexCLIProcessRunning> processRunner,
        double ttlSeconds, EnvironmentProvider environmentProvider = ProcessEnvironment::snapshot, DateProvider now = std::chrono::system_clock::now);

    CoreCodexAgentAvailability check(const std::optional<std::filesystem::path>& projectURL, bool force) override;

    // Whether a line of `codex login status`, trimmed and lower-cased, says the agent is
    // signed in: "logged in …" (an account) or "api key configured …" (a stored API key).
    static bool isLoggedIn(const std::vector<std::string>& outputLines);

private:
    CoreCodexAgentAvailability evaluate(const std::optional<std::filesystem::path>& projectURL, const std::string& checkID) const;
    // Whether the project's checks end in another condition than the last time (an
    // answer's log line names it): a condition that persists is logged once.
    bool isNewCondition(const std::optional<std::filesystem::path>& projectURL, std::string_view condition) const;
    CoreCodexAgentAvailability answer(CoreCodexAgentAvailabilityCode code, std::string message, std::optional<std::string> codexExecutable = {},
        std::optional<std::string> tolvinExecutable = {}) const;

    std::shared_ptr<const CoreCodexCLIResolving> m_resolver;
    std::shared_ptr<CoreCodexCLIProcessRunning> m_processRunner;
    EnvironmentProvider m_environmentProvider;
    DateProvider m_now;
    Logger m_logger { "com.TolvinCore.codex", "availability" };
    CoreAgentCLIHealthCache<CoreCodexAgentAvailability> m_cache;
    LogOnChange m_loggedConditions;
};

} // namespace tolvin
