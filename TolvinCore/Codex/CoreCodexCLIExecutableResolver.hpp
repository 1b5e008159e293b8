// Finds the Codex agent ("codex") and the command-line tool `tolvin` on this machine:
// override variables, the search path, the usual per-user install folders, the script
// folders of Python interpreters, the login shell and, for the tool, a source checkout.
#pragma once

#include "Codex/CoreCodexCLIResolving.hpp"
#include "Platform/Environment.hpp"
#include "Platform/Log.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tolvin {

// Answers are absolute, standardised paths (symbolic links kept) of executable regular
// files. Holds no mutable state: one instance may resolve on several threads at once. The
// only shared state is the set of checkouts a development build was tried in, so that
// each is built at most once per process.
class CoreCodexCLIExecutableResolver final : public CoreCodexCLIResolving {
public:
    using EnvironmentProvider = std::function<EnvironmentMap()>;
    // Where the user's shell finds a command; absent when it does not.
    using ShellLookup = std::function<std::optional<std::string>(const std::string& name)>;
    using PathsProvider = std::function<std::vector<std::string>()>;
    // Builds the tool in a repository root; true on success.
    using TolvinBuilder = std::function<bool(const std::string& repositoryRoot)>;

    struct Configuration {
        // Called once per resolution and once per development build.
        EnvironmentProvider environmentProvider = ProcessEnvironment::snapshot;
        // Empty: no login-shell lookup.
        ShellLookup shellLookup = defaultShellLookup;
        // Candidate repository roots of a source checkout.
        PathsProvider repoRootHintsProvider = defaultRepoRootHints;
        // Empty: the built-in development build, which builds only the checkout this
        // library was compiled from.
        TolvinBuilder tolvinBuilder {};
        // Folders the running application's own programs lie in.
        PathsProvider appBundleBinHintsProvider = defaultAppBundleBinHints;
    };

    // Every default of Configuration.
    CoreCodexCLIExecutableResolver();
    explicit CoreCodexCLIExecutableResolver(Configuration configuration);

    // "codex", honouring "TOLVIN_CODEX_CLI_PATH".
    std::optional<std::string> resolveCodexExecutable() const override;
    // "tolvin", honouring "TOLVIN_TOLVIN_CLI_PATH". The first call in a development
    // checkout may build the tool, which can take minutes.
    std::optional<std::string> resolveTolvinExecutable() const override;

    // Asks the user's shell ($SHELL, else /bin/bash; as a login shell, then as an
    // interactive one) for `command -v` of the name, each attempt bounded in time. Names
    // with characters outside letters, digits and "._+-" start no shell.
    static std::optional<std::string> defaultShellLookup(const std::string& name);
    // The checkout this library was compiled from, when it is still on disk.
    static std::vector<std::string> defaultRepoRootHints();
    // The folder of the running program.
    static std::vector<std::string> defaultAppBundleBinHints();
    static const std::optional<std::string>& defaultCompileTimeRepositoryRoot();

private:
    struct RepositoryRoot {
        std::string path;
        // False for a root known only from the working directory: it is searched for
        // built tools but never built, so a planted checkout cannot run its build.
        bool isBuildable = false;
    };

    std::optional<std::string> resolveExecutable(const std::string& name, std::string_view envOverrideKey) const;
    std::optional<std::string> resolveCodexFallback(const EnvironmentMap& environment, const std::string& requestID) const;
    std::vector<std::string> pythonInterpreterCandidates(const EnvironmentMap& environment, const std::string& requestID) const;
    std::vector<std::string> probePythonScriptDirectories(const std::string& pythonExecutable, const EnvironmentMap& environment,
        const std::string& requestID) const;
    std::optional<std::string> resolveTolvinFallback(const EnvironmentMap& environment, const std::string& requestID) const;
    std::vector<RepositoryRoot> repositoryRootHints(const EnvironmentMap& environment) const;
    std::vector<std::string> tolvinBinDirectoryHints(const EnvironmentMap& environment, const std::vector<RepositoryRoot>& roots) const;
    std::optional<std::string> resolveTolvinByBuilding(const std::vector<RepositoryRoot>& roots, const std::string& requestID) const;
    bool buildTolvin(const std::string& repositoryRoot) const;
    bool runDevelopmentBuild(const std::string& repositoryRoot) const;
    std::optional<std::string> resolveFromLoginShell(const std::string& name, const EnvironmentMap& environment,
        const std::string& requestID) const;

    Configuration m_configuration;
    Logger m_logger { "com.TolvinCore.codex", "resolver" };
};

} // namespace tolvin
