// Finds the command-line tool `tolvin` for the outside agents: its override variable, the
// search path, the running program's folder, the usual per-user install folders, the
// build trees of a source checkout, a development build there, then the login shell.
#pragma once

#include "AgentCLI/CoreAgentCLIExecutableSearch.hpp"
#include "AgentCLI/CoreTolvinCLIResolving.hpp"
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
class CoreTolvinCLIExecutableResolver final : public CoreTolvinCLIResolving {
public:
    using EnvironmentProvider = std::function<EnvironmentMap()>;
    using ShellLookup = CoreAgentCLIExecutableSearch::ShellLookup;
    using PathsProvider = std::function<std::vector<std::string>()>;
    // Builds the tool in a repository root; true on success.
    using TolvinBuilder = std::function<bool(const std::string& repositoryRoot)>;

    struct Configuration {
        // Called once per resolution and once per development build.
        EnvironmentProvider environmentProvider = ProcessEnvironment::snapshot;
        // Empty: no login-shell lookup.
        ShellLookup shellLookup = CoreAgentCLIExecutableSearch::defaultShellLookup;
        // Candidate repository roots of a source checkout.
        PathsProvider repoRootHintsProvider = defaultRepoRootHints;
        // Empty: the built-in development build, which builds only the checkout this
        // library was compiled from.
        TolvinBuilder tolvinBuilder {};
        // Folders the running application's own programs lie in.
        PathsProvider appBundleBinHintsProvider = defaultAppBundleBinHints;
    };

    // Every default of Configuration.
    CoreTolvinCLIExecutableResolver();
    explicit CoreTolvinCLIExecutableResolver(Configuration configuration);

    // "tolvin", honouring "TOLVIN_TOLVIN_CLI_PATH". The first call in a development
    // checkout may build the tool, which can take minutes.
    std::optional<std::string> resolveTolvinExecutable() const override;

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

    std::optional<std::string> resolveTolvinFallback(const EnvironmentMap& environment, const std::string& requestID) const;
    std::vector<RepositoryRoot> repositoryRootHints(const EnvironmentMap& environment) const;
    std::vector<std::string> tolvinBinDirectoryHints(const EnvironmentMap& environment, const std::vector<RepositoryRoot>& roots) const;
    std::optional<std::string> resolveTolvinByBuilding(const std::vector<RepositoryRoot>& roots, const std::string& requestID) const;
    bool buildTolvin(const std::string& repositoryRoot) const;
    bool runDevelopmentBuild(const std::string& repositoryRoot) const;

    Configuration m_configuration;
    CoreAgentCLIExecutableSearch m_search;
    Logger m_logger { "com.TolvinCore.codex", "resolver" };
};

} // namespace tolvin
