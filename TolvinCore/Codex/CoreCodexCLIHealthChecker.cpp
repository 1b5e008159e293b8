/*
 * Decides readiness by a chain of checks that ends at the first failure: find the agent, run its
 * version and login probes, find the tool, run its `doctor`. A check enters through the cache,
 * which calls the evaluation when it has no answer to give. Each way out of the evaluation records
 * a condition for the project, so that a lasting problem is not logged again, and builds an answer
 * holding the executables found so far.
 */
#include "Codex/CoreCodexCLIHealthChecker.hpp"

#include "AgentCLI/CoreAgentCLISupport.hpp"
#include "Platform/Unicode.hpp"
#include "Platform/Uuid.hpp"

#include <algorithm>

namespace tolvin {

namespace fs = std::filesystem;

// The cache is given the member clock, since the parameter has been moved from by then. This needs
// the clock to be declared before the cache in the class.
CoreCodexCLIHealthChecker::CoreCodexCLIHealthChecker(std::shared_ptr<const CoreCodexCLIResolving> resolver,
    std::shared_ptr<CoreCodexCLIProcessRunning> processRunner, double ttlSeconds, EnvironmentProvider environmentProvider, DateProvider now)
    : m_resolver(std::move(resolver))
    , m_processRunner(std::move(processRunner))
    , m_environmentProvider(std::move(environmentProvider))
    , m_now(std::move(now))
    , m_cache(ttlSeconds, m_now)
{
}

bool CoreCodexCLIHealthChecker::isLoggedIn(const std::vector<std::string>& outputLines)
{
    // The text must open the line: "Logged in using an API key" counts, while "Not logged in"
    // contains the same words and does not.
    return std::any_of(outputLines.begin(), outputLines.end(), [](const std::string& line) {
        const auto text = unicode::lowercased(CoreAgentCLISupport::trimmed(line));
        return text.starts_with("logged in") || text.starts_with("api key configured");
    });
}

CoreCodexAgentAvailability CoreCodexCLIHealthChecker::check(const std::optional<fs::path>& projectURL, bool force)
{
    // The identifier is made inside the callback, so each evaluation gets its own, which ties its
    // log lines together; a cached answer makes none.
    return m_cache.check(projectURL, force, [&] { return evaluate(projectURL, Uuid::random().uppercaseString()); });
}

bool CoreCodexCLIHealthChecker::isNewCondition(const std::optional<fs::path>& projectURL, std::string_view condition) const
{
    // Keyed like the cache, so one project's condition does not hide another's. Only the last
    // condition is kept: a change from A to B and back to A counts as new each time.
    return m_loggedConditions.changed(CoreAgentCLIHealthCache<CoreCodexAgentAvailability>::projectKey(projectURL), condition);
}

CoreCodexAgentAvailability CoreCodexCLIHealthChecker::answer(CoreCodexAgentAvailabilityCode code, std::string message,
    std::optional<std::string> codexExecutable, std::optional<std::string> tolvinExecutable) const
{
    // The time is read when the answer is built, after the probes that led to it.
    return { code, std::move(message), m_now(), std::move(codexExecutable), std::move(tolvinExecutable) };
}

// Ordered so that each step can rely on the ones before it: a login probe means little if the
// agent cannot even print its version.
CoreCodexAgentAvailability CoreCodexCLIHealthChecker::evaluate(const std::optional<fs::path>& projectURL, const std::string& checkID) const
{
    using Code = CoreCodexAgentAvailabilityCode;
    const auto baseEnvironment = m_environmentProvider();
    const auto pathPreview = CoreAgentCLISupport::pathPreview(environmentValue(baseEnvironment, "PATH"));

    const auto codex = m_resolver->resolveCodexExecutable();
    if (!codex) {
        if (isNewCondition(projectURL, "codex_health_codex_missing"))
            m_logger.error("codex_health_codex_missing", { { "check_id", checkID }, { "path_preview", pathPreview } });
        return answer(Code::codexMissing,
            "Codex CLI was not found. Ensure `codex` is on PATH, available in the active Python environment, or set `TOLVIN_CODEX_CLI_PATH`.");
    }

    // An agent installed as a script may need an interpreter that lies beside it, such as node;
    // putting its folder first on the search path lets the child find it.
    const auto probeEnvironment = CoreAgentCLISupport::withExecutableFolderFirst(baseEnvironment, *codex);
    CoreCodexCLIProcessResult version;
    try {
        version = m_processRunner->run(*codex, { "--version" }, probeEnvironment, projectURL, std::nullopt, versionProbeTimeoutSeconds, {}, {});
    } catch (const std::exception& error) {
        // An exception means the probe gave no result at all; a probe that ran and reported
        // failure is handled by its exit code below.
        if (isNewCondition(projectURL, "codex_version_failed"))
            m_logger.error("codex_version_failed", { { "check_id", checkID }, { "codex", *codex }, { "error", error.what() } });
        return answer(Code::probeFailed, "Failed to run Codex CLI version probe.", codex);
    }
    if (version.exitCode != 0) {
        const auto text = CoreAgentCLISupport::firstMeaningfulLine(version.stderrLines).value_or("unknown error");
        if (isNewCondition(projectURL, "codex_version_nonzero"))
            m_logger.error("codex_version_nonzero", { { "check_id", checkID }, { "exit_code", version.exitCode }, { "detail", text } });
        return answer(Code::probeFailed, "Codex version probe failed: " + text, codex);
    }

    CoreCodexCLIProcessResult login;
    try {
        login = m_processRunner->run(*codex, { "login", "status" }, probeEnvironment, projectURL, std::nullopt, loginProbeTimeoutSeconds, {}, {});
    } catch (const std::exception& error) {
        if (isNewCondition(projectURL, "codex_login_status_failed"))
            m_logger.error("codex_login_status_failed", { { "check_id", checkID }, { "codex", *codex }, { "error", error.what() } });
        return answer(Code::probeFailed, "Failed to run Codex login status probe.", codex);
    }
    // Both signs are needed: exit code 0 without a recognised line still counts as not logged in.
    if (login.exitCode != 0 || !isLoggedIn(CoreAgentCLISupport::outputLines(login))) {
        if (isNewCondition(projectURL, "codex_login_not_ready"))
            m_logger.error("codex_login_not_ready", { { "check_id", checkID }, { "exit_code", login.exitCode } });
        return answer(Code::codexNotLoggedIn, "Codex CLI is not logged in. Run `codex login`.", codex);
    }

    // Looked up only once the agent has passed, because this lookup may build the tool and take
    // minutes.
    const auto tolvin = m_resolver->resolveTolvinExecutable();
    if (!tolvin) {
        if (isNewCondition(projectURL, "codex_health_tolvin_missing"))
            m_logger.error("codex_health_tolvin_missing", { { "check_id", checkID }, { "path_preview", pathPreview } });
        return answer(Code::tolvinMissing,
            "Tolvin CLI was not found. Ensure `tolvin` is installed on PATH, available in your local TolvinCore build output, or set `TOLVIN_TOLVIN_CLI_PATH`.",
            codex);
    }

    // Starts from the plain environment, so the agent's folder is not put first for the tool.
    // Without a project, an inherited TOLVIN_PROJECT_PATH stays as it is.
    auto toolEnvironment = baseEnvironment;
    if (projectURL)
        toolEnvironment["TOLVIN_PROJECT_PATH"] = projectURL->native();
    CoreCodexCLIProcessResult doctor;
    try {
        doctor = m_processRunner->run(*tolvin, { "doctor" }, toolEnvironment, projectURL, std::nullopt, doctorProbeTimeoutSeconds, {}, {});
    } catch (const std::exception& error) {
        if (isNewCondition(projectURL, "tolvin_doctor_failed"))
            m_logger.error("tolvin_doctor_failed", { { "check_id", checkID }, { "tolvin", *tolvin }, { "error", error.what() } });
        return answer(Code::probeFailed, "Failed to run `tolvin doctor`.", codex, tolvin);
    }
    if (doctor.exitCode != 0) {
        const auto text = CoreAgentCLISupport::probeFailureDetail(doctor);
        if (isNewCondition(projectURL, "tolvin_doctor_nonzero"))
            m_logger.error("tolvin_doctor_nonzero", { { "check_id", checkID }, { "exit_code", doctor.exitCode }, { "detail", text } });
        return answer(Code::probeFailed, "`tolvin doctor` failed: " + text, codex, tolvin);
    }
    // The result is not needed; the call records the healthy state, so that a problem seen before
    // is logged again if it returns.
    isNewCondition(projectURL, "healthy");
    return answer(Code::healthy, "Codex and Tolvin CLIs are ready.", codex, tolvin);
}

} // namespace tolvin
