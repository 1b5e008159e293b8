// Finds the Claude agent ("claude") and the command-line tool `tolvin`: override
// variables, the search path, fixed install places, a managed install and the login
// shell for the agent; the environment, then the shared tool resolver, for the tool.
#pragma once

#include "AgentCLI/CoreAgentCLIExecutableSearch.hpp"
#include "AgentCLI/CoreTolvinCLIResolving.hpp"
#include "Claude/CoreClaudeCLIInstalling.hpp"
#include "Claude/CoreClaudeCLIResolving.hpp"
#include "Platform/Environment.hpp"
#include "Platform/Log.hpp"
#include "Platform/LogOnChange.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tolvin {

// Answers are standardised absolute paths (symbolic links kept) of existing executable
// files that are no folders. Nothing is cached and nothing changes after construction,
// so one resolver may be used on several threads at once.
class CoreClaudeCLIExecutableResolver final : public CoreClaudeCLIResolving {
public:
    using EnvironmentProvider = std::function<EnvironmentMap()>;
    // Where the user's shell finds a command; only a hint, checked like any candidate.
    using ShellLookup = CoreAgentCLIExecutableSearch::ShellLookup;
    // The path of a managed install of the agent, if there is one.
    using InstalledCLIHintProvider = std::function<std::optional<std::string>()>;

    struct Configuration {
        // Called once per resolution.
        EnvironmentProvider environmentProvider = ProcessEnvironment::snapshot;
        // Empty: the login shell is not asked.
        ShellLookup shellLookup = CoreAgentCLIExecutableSearch::defaultShellLookup;
        // Fixed places for the agent, tried in order; "~" is the home folder.
        std::vector<std::string> absoluteClaudeExecutableCandidates = defaultAbsoluteClaudeCandidates();
        // Empty: no managed install.
        InstalledCLIHintProvider installedCLIHintProvider {};
        // Asked for the tool when the environment does not name it. Null: a
        // CoreTolvinCLIExecutableResolver with all its defaults.
        std::shared_ptr<const CoreTolvinCLIResolving> tolvinResolver {};
    };

    CoreClaudeCLIExecutableResolver();
    explicit CoreClaudeCLIExecutableResolver(Configuration configuration);
    // The defaults, over `environmentProvider`, with what `installer` installed as the
    // managed install.
    static std::shared_ptr<CoreClaudeCLIExecutableResolver> withInstaller(EnvironmentProvider environmentProvider,
        std::shared_ptr<const CoreClaudeCLIInstalling> installer);

    // "TOLVIN_CLAUDE_CLI_PATH" (a path or a command name), "claude" on "PATH", the fixed
    // candidates, the managed install, then the login shell.
    std::optional<std::string> resolveClaudeExecutable() const override;
    // "TOLVIN_TOLVIN_CLI_PATH" or the active application when either is a program called
    // "tolvin" (in any case); else whatever the tool resolver finds.
    std::optional<std::string> resolveTolvinExecutable() const override;

    // "~/.local/bin/claude", "/opt/homebrew/bin/claude", "/usr/local/bin/claude".
    static std::vector<std::string> defaultAbsoluteClaudeCandidates();

private:
    std::optional<std::string> searchClaudeExecutable() const;

    Configuration m_configuration;
    Logger m_logger;
    // An agent that stays absent is logged once until it is found again.
    LogOnChange m_outcomes;
};

} // namespace tolvin
