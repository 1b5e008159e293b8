// The search path the user's login shell would have, so that the Claude agent and the
// tools it starts (node, npx, package managers) are found as in the user's terminal.
#pragma once

#include "AgentCLI/CoreCodexCLIProcessRunning.hpp"
#include "Platform/Environment.hpp"

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace tolvin {

// Asks the shell once per process and keeps a non-empty answer for good. Safe to call
// from any thread; two first calls that overlap both ask, and the answer stored last stays.
class CoreClaudeShellPathResolver {
public:
    // Idle limit of each shell query.
    static constexpr double queryTimeoutSeconds = 1.5;

    // `homeDirectory` is where the shell starts and where the per-user tool folders are.
    // `systemFolders` are the fixed tool folders tried before them.
    CoreClaudeShellPathResolver(std::shared_ptr<CoreCodexCLIProcessRunning> processRunner, std::filesystem::path homeDirectory,
        std::vector<std::string> systemFolders = defaultSystemFolders());

    // The one instance the runners share, over the user's home folder.
    static CoreClaudeShellPathResolver& shared();

    // The login shell's "PATH"; an interactive shell's when the login shell's lacks both
    // node and npx; otherwise the common tool folders in front of the given "PATH".
    // Absent only when all of that is empty.
    std::optional<std::string> resolve(const EnvironmentMap& baseEnvironment, std::stop_token stop = {});

    // For zsh and bash only: whether neither node nor npx is on `path`.
    static bool requiresInteractiveSupplement(const std::string& path, const std::string& shell);
    // Whether a folder of `path` holds an executable file `name`.
    static bool executableNamed(const std::string& name, const std::string& path);
    // The common tool folders first, then the other entries of the environment's "PATH".
    std::string fallbackPath(const EnvironmentMap& environment) const;
    // The system folders, then ~/.local/bin, ~/.cargo/bin and ~/.bun/bin, each when it
    // exists, then the "bin" folder of the newest node version under ~/.nvm.
    std::vector<std::string> commonFallbackDirectories() const;
    // The environment's "SHELL", else this process's, else "/bin/bash".
    static std::string normalizedShellPath(const EnvironmentMap& environment);
    // The last line (trimmed) that is not blank and holds a "/".
    static std::optional<std::string> extractPath(const std::vector<std::string>& lines);

    // "/opt/homebrew/bin", "/opt/homebrew/sbin", "/usr/local/bin", "/usr/local/sbin".
    static std::vector<std::string> defaultSystemFolders();

private:
    std::optional<std::string> query(const std::string& shell, std::vector<std::string> flags, const EnvironmentMap& environment,
        std::stop_token stop) const;
    std::string store(std::string path);

    std::shared_ptr<CoreCodexCLIProcessRunning> m_processRunner;
    std::filesystem::path m_homeDirectory;
    std::vector<std::string> m_systemFolders;
    std::mutex m_lock;
    std::optional<std::string> m_cachedPath;
};

} // namespace tolvin
