// Finds the Codex agent ("codex") and the command-line tool `tolvin` on this machine:
// for the agent its override variable, the search path, the usual per-user install
// folders, the script folders of Python interpreters and the login shell; the tool as
// CoreTolvinCLIExecutableResolver finds it.
#pragma once

#include "AgentCLI/CoreAgentCLIExecutableSearch.hpp"
#include "AgentCLI/CoreTolvinCLIExecutableResolver.hpp"
#include "Codex/CoreCodexCLIResolving.hpp"
#include "Platform/Log.hpp"
#include "Platform/LogOnChange.hpp"

#include <optional>
#include <string>
#include <vector>

namespace tolvin {

// Answers are absolute, standardised paths (symbolic links kept) of executable regular
// files. One instance may resolve on several threads at once.
class CoreCodexCLIExecutableResolver final : public CoreCodexCLIResolving {
public:
    // The agent is looked for with the environment and the shell lookup; the tool with all of it.
    using Configuration = CoreTolvinCLIExecutableResolver::Configuration;

    // Every default of Configuration.
    CoreCodexCLIExecutableResolver();
    explicit CoreCodexCLIExecutableResolver(Configuration configuration);

    // "codex", honouring "TOLVIN_CODEX_CLI_PATH".
    std::optional<std::string> resolveCodexExecutable() const override;
    // "tolvin", honouring "TOLVIN_TOLVIN_CLI_PATH". The first call in a development
    // checkout may build the tool, which can take minutes.
    std::optional<std::string> resolveTolvinExecutable() const override;

private:
    std::optional<std::string> resolveCodexFallback(const EnvironmentMap& environment, const std::string& requestID) const;
    std::vector<std::string> pythonInterpreterCandidates(const EnvironmentMap& environment, const std::string& requestID) const;
    std::vector<std::string> probePythonScriptDirectories(const std::string& pythonExecutable, const EnvironmentMap& environment,
        const std::string& requestID) const;

    CoreTolvinCLIExecutableResolver::EnvironmentProvider m_environmentProvider;
    CoreAgentCLIExecutableSearch m_search;
    CoreTolvinCLIExecutableResolver m_tolvinResolver;
    Logger m_logger { "com.TolvinCore.codex", "resolver" };
    // The fallback's miss is logged once until it finds the agent again.
    LogOnChange m_fallbackOutcomes;
};

} // namespace tolvin
