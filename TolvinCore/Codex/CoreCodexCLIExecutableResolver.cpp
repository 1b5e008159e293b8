/*
 * Widens the search for `codex` step by step: the shared search comes first and is handed the
 * fallback as a callback, which tries known install folders and then the script folders that
 * Python interpreters print when asked. Every step that fails yields an empty answer instead of an
 * error, so the next place is tried. The lookup of `tolvin` goes to its own resolver, built from
 * the same configuration. Between calls, the fallback here remembers just its last outcome, for
 * logging.
 */
#include "Codex/CoreCodexCLIExecutableResolver.hpp"

#include "AgentCLI/CoreAgentCLISupport.hpp"
#include "Platform/Process.hpp"

#include <chrono>

namespace tolvin {

namespace {

using Search = CoreAgentCLIExecutableSearch;
using PathList = Search::PathList;

// A broken interpreter must not stall a turn.
constexpr auto pythonProbeLimit = std::chrono::seconds(15);

// Prints the folders an interpreter installs console scripts into: its own, then the
// per-user one. Each once, none empty.
constexpr std::string_view pythonScriptDirectoriesProbe = R"PY(import os, sysconfig
seen = []
def emit(path):
    if path and path not in seen:
        seen.append(path)
        print(path)
emit(sysconfig.get_path("scripts"))
try:
    import site
    emit(os.path.join(site.getuserbase(), "bin"))
except Exception:
    pass
)PY";

// Where npm installs global packages on Linux: the prefix the environment names, else
// the system-wide /usr/local.
PathList npmGlobalBinHints(const EnvironmentMap& environment)
{
    PathList hints;
    // With NPM_CONFIG_PREFIX set to /opt/npm the hints are /opt/npm/bin, then /usr/local/bin;
    // without it, only the latter.
    if (const auto prefix = CoreAgentCLISupport::nonEmptyValue(environment, "NPM_CONFIG_PREFIX"))
        hints.push_back(Search::expandingTilde(*prefix, environment) + "/bin");
    hints.push_back("/usr/local/bin");
    return hints;
}

// Per-user folders go in ahead of npm's. A prefix of /usr/local would name /usr/local/bin twice,
// which the deduplication removes.
PathList codexBinDirectoryHints(const EnvironmentMap& environment)
{
    auto hints = Search::commonUserBinHints(environment, false);
    const auto npm = npmGlobalBinHints(environment);
    hints.insert(hints.end(), npm.begin(), npm.end());
    return Search::deduplicatedNonEmptyPaths(hints);
}

} // namespace

CoreCodexCLIExecutableResolver::CoreCodexCLIExecutableResolver()
    : CoreCodexCLIExecutableResolver(Configuration {})
{
}

// Members are set up in the order the class declares them, so the environment provider and the
// shell lookup are copied out before the last initialiser moves the configuration away. The tool's
// resolver must stay declared after them.
CoreCodexCLIExecutableResolver::CoreCodexCLIExecutableResolver(Configuration configuration)
    : m_environmentProvider(configuration.environmentProvider)
    , m_search(configuration.shellLookup)
    , m_tolvinResolver(std::move(configuration))
{
}

std::optional<std::string> CoreCodexCLIExecutableResolver::resolveCodexExecutable() const
{
    // The environment provider is asked on each call; no path found earlier is kept here.
    return m_search.resolve("codex", "TOLVIN_CODEX_CLI_PATH", m_environmentProvider(),
        [this](const EnvironmentMap& environment, const std::string& requestID) { return resolveCodexFallback(environment, requestID); });
}

std::optional<std::string> CoreCodexCLIExecutableResolver::resolveTolvinExecutable() const
{
    return m_tolvinResolver.resolveTolvinExecutable();
}

// Returns the first hit, so the order of folders and interpreters is the order of preference.
std::optional<std::string> CoreCodexCLIExecutableResolver::resolveCodexFallback(const EnvironmentMap& environment, const std::string& requestID) const
{
    // These are mere file tests, so they come before the interpreters, which cost child processes.
    for (const auto& folder : codexBinDirectoryHints(environment)) {
        if (auto hit = Search::resolveExecutableInDirectory("codex", folder, environment)) {
            // Recording the hit lets a later miss be logged again.
            m_fallbackOutcomes.changed("codex", "found");
            return hit;
        }
    }
    // The whole candidate list, login shell lookups included, is built before the first
    // interpreter is probed.
    for (const auto& python : pythonInterpreterCandidates(environment, requestID)) {
        for (const auto& folder : probePythonScriptDirectories(python, environment, requestID)) {
            if (auto hit = Search::resolveExecutableInDirectory("codex", folder, environment)) {
                m_fallbackOutcomes.changed("codex", "found");
                return hit;
            }
        }
    }
    // True only when the outcome differs from the last one: missing, missing, found, missing logs
    // the first and the fourth.
    if (m_fallbackOutcomes.changed("codex", "missing"))
        m_logger.error("codex_resolve_fallback_miss", { { "request_id", requestID } });
    return std::nullopt;
}

// Gathers interpreters by preference: the override variable, the search path, the login shell,
// then fixed system and pyenv locations.
std::vector<std::string> CoreCodexCLIExecutableResolver::pythonInterpreterCandidates(const EnvironmentMap& environment,
    const std::string& requestID) const
{
    PathList candidates;
    const auto add = [&](const std::optional<std::string>& candidate) {
        if (candidate)
            candidates.push_back(*candidate);
    };
    add(environmentValue(environment, "TOLVIN_CODEX_PYTHON_PATH"));
    add(Search::resolveCandidate("python3", environment));
    add(Search::resolveCandidate("python", environment));
    add(m_search.resolveFromLoginShell("python3", environment, requestID));
    add(m_search.resolveFromLoginShell("python", environment, requestID));
    candidates.push_back("/usr/local/bin/python3");
    candidates.push_back("/usr/bin/python3");
    if (const auto home = CoreAgentCLISupport::nonEmptyValue(environment, "HOME")) {
        candidates.push_back(*home + "/.pyenv/shims/python3");
        candidates.push_back(*home + "/.pyenv/shims/python");
    }
    PathList interpreters;
    // Duplicates go first, so a path found both on the search path and by the login shell is
    // checked and probed once. Candidates that do not normalise to an executable are dropped, the
    // override included.
    for (const auto& candidate : Search::deduplicatedNonEmptyPaths(candidates)) {
        if (auto path = Search::normalizeExecutablePath(candidate))
            interpreters.push_back(std::move(*path));
    }
    return interpreters;
}

// A failed probe gives an empty list, so the caller moves on to the next interpreter. The time
// limit holds for each interpreter, not for the whole search.
std::vector<std::string> CoreCodexCLIExecutableResolver::probePythonScriptDirectories(const std::string& pythonExecutable,
    const EnvironmentMap& environment, const std::string& requestID) const
{
    ProcessOptions options;
    options.executable = pythonExecutable;
    options.arguments = { "-c", std::string(pythonScriptDirectoriesProbe) };
    options.environment = environment;
    ProcessResult result;
    try {
        result = Process::runToCompletion(options, pythonProbeLimit);
    } catch (const Error& error) {
        m_logger.error("codex_python_probe_failed", { { "request_id", requestID }, { "python", pythonExecutable }, { "error", error.what() } });
        return {};
    }
    // An interpreter without a usable per-user folder still exits with 0, because the script
    // catches that error after printing its own folder.
    if (!result.status.isSuccess()) {
        m_logger.error("codex_python_probe_nonzero", { { "request_id", requestID }, { "python", pythonExecutable },
                                                           { "exit_code", result.status.terminationStatus } });
        return {};
    }
    const auto lines = Search::meaningfulLines(result.standardOutput);
    if (!lines)
        return {};
    return Search::deduplicatedNonEmptyPaths(*lines);
}

} // namespace tolvin
