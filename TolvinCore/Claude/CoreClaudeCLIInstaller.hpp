// Makes sure a usable Claude agent exists without asking the user to install one: finds
// an earlier install, else installs the vendor's agent package (which carries its own
// `claude`) into a private folder with a Python interpreter, else runs the vendor's
// native install script. Nothing downloaded runs unless it matches a pinned digest.
#pragma once

#include "AgentCLI/CoreAgentCLIExecutableSearch.hpp"
#include "AgentCLI/CoreCodexCLIProcessRunning.hpp"
#include "Claude/CoreClaudeCLIInstalling.hpp"
#include "Platform/Environment.hpp"
#include "Platform/Log.hpp"
#include "Platform/WaiterCount.hpp"

#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tolvin {

// One install at a time: calls that arrive while one runs wait for it and share its
// answer; the next call after it starts afresh. Safe to call from any thread.
class CoreClaudeCLIInstaller final : public CoreClaudeCLIInstalling {
public:
    using EnvironmentProvider = std::function<EnvironmentMap()>;
    // The Python interpreter to install with, when one is ready.
    using ManagedInterpreterProvider = std::function<std::optional<std::string>()>;
    // Adds the interpreter's own settings to an environment for a working folder.
    using ManagedEnvironmentProvider = std::function<EnvironmentMap(EnvironmentMap environment, const std::filesystem::path& workingDirectory)>;
    // Where the user's shell finds a command; only a hint.
    using ShellLookup = CoreAgentCLIExecutableSearch::ShellLookup;

    // The agent package pip installs: one exact version whose distribution files must
    // match one of the digests. Without digests the package is never installed.
    struct PinnedPackage {
        std::string name = "claude-agent-sdk";
        std::string version {};
        // SHA-256 digests (lower-case hex) of the accepted distribution files.
        std::vector<std::string> sha256 {};

        bool isPinned() const { return !version.empty() && !sha256.empty(); }
    };

    struct Configuration {
        // Required: runs every child process of an install.
        std::shared_ptr<CoreCodexCLIProcessRunning> processRunner {};
        EnvironmentProvider environmentProvider = ProcessEnvironment::snapshot;
        // Empty: defaultInstallRootURL().
        std::filesystem::path installRootURL {};
        // Absent: defaultNativeClaudeExecutableCandidates().
        std::optional<std::vector<std::string>> nativeClaudeExecutableCandidates {};
        // Empty: defaultManagedInterpreter.
        ManagedInterpreterProvider managedInterpreterProvider {};
        // Empty: the environment unchanged.
        ManagedEnvironmentProvider managedEnvironmentProvider {};
        PinnedPackage managedPackage {};
        // The vendor's published install script and the digest of the text that runs
        // (the fetched lines joined by line feeds, plus one). Without a digest the script
        // is neither fetched nor run.
        std::string nativeInstallScriptURL = "https://claude.ai/install.sh";
        std::string nativeInstallScriptSHA256 {};
        std::string nativeInstallFetchExecutable = "/usr/bin/curl";
        std::string nativeInstallShellExecutable = "/bin/bash";
        // Asked for "claude" after the native install when no candidate holds it; empty:
        // not asked.
        ShellLookup loginShellLookup = CoreAgentCLIExecutableSearch::defaultShellLookup;
    };

    explicit CoreClaudeCLIInstaller(Configuration configuration);

    std::optional<std::string> ensureInstalled() override;
    // The first of: the native candidates, the package's bundled agent, an npm install
    // and an older virtual-environment install under the install root.
    std::optional<std::string> installedExecutablePath() const override;
    // How many calls wait for the install under way (see WaiterCount).
    size_t waitingCallCount() const { return m_waitingCalls.count(); }

    const std::filesystem::path& installRootURL() const { return m_configuration.installRootURL; }
    std::filesystem::path sdkSitePackagesURL() const;
    std::filesystem::path sdkBundledClaudeExecutablePath() const;
    std::filesystem::path npmClaudeExecutablePath() const;
    std::filesystem::path legacyVenvClaudeExecutablePath() const;

    // "<data home>/Tolvin/ClaudeCLI"; a folder in the temporary folder without a home.
    static std::filesystem::path defaultInstallRootURL();
    // "~/.local/bin/claude".
    static std::vector<std::string> defaultNativeClaudeExecutableCandidates();
    // "TOLVIN_PYTHON_MANAGED_RUNTIME_EXECUTABLE" when it names an executable file.
    static std::optional<std::string> defaultManagedInterpreter();

private:
    std::optional<std::string> performInstall() const;
    std::optional<std::string> performManagedPythonInstall() const;
    std::optional<std::string> performNativeInstall() const;
    std::optional<std::string> resolveNativeInstalledExecutablePath() const;
    std::optional<std::string> firstInstalledExecutable(const std::vector<std::string>& paths) const;

    Configuration m_configuration;
    Logger m_logger;
    std::mutex m_lock;
    std::optional<std::shared_future<std::optional<std::string>>> m_inFlightInstall;
    WaiterCount m_waitingCalls;
};

} // namespace tolvin
