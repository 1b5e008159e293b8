/*
 * Finds the PATH a user's shell would set by running that shell with a command that prints it.
 * resolve looks at the cached answer, then asks a login shell, then if needed an interactive one,
 * and last builds a path from common tool folders and the given PATH. query turns a failed run
 * into an absent value, so resolve simply moves on to the next source. The cached path is the one
 * member that changes after construction, and m_lock guards it.
 */
#include "Claude/CoreClaudeShellPathResolver.hpp"

#include "AgentCLI/CoreAgentCLIExecutableSearch.hpp"
#include "AgentCLI/CoreAgentCLISupport.hpp"
#include "AgentCLI/CoreCodexCLIProcessRunner.hpp"
#include "Platform/ExecutableLookup.hpp"
#include "Platform/Paths.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <system_error>

namespace tolvin {

namespace fs = std::filesystem;

namespace {

// Prints the shell's search path on a line of its own.
constexpr std::string_view printPathCommand = "printf '%s\\n' \"$PATH\"";

bool pathExists(const fs::path& path)
{
    // With an error code passed in, a folder that cannot be examined counts as absent instead of
    // throwing.
    std::error_code error;
    return fs::exists(path, error);
}

// The "bin" folder of the newest installed node version that has one.
std::optional<std::string> newestNodeVersionBin(const fs::path& home)
{
    // The first existing folder wins, so this relies on the hints coming newest first.
    for (auto& folder : CoreAgentCLIExecutableSearch::nodeVersionBinHints(home)) {
        if (pathExists(folder))
            return std::move(folder);
    }
    return std::nullopt;
}

fs::path userHome()
{
    try {
        return Paths::homeDirectory();
    } catch (const Error&) {
        // Lets shared() be built without a known home; per-user folders are then looked for under
        // the root, as in "/.local/bin".
        return "/";
    }
}

} // namespace

CoreClaudeShellPathResolver::CoreClaudeShellPathResolver(std::shared_ptr<CoreCodexCLIProcessRunning> processRunner, fs::path homeDirectory,
    std::vector<std::string> systemFolders)
    : m_processRunner(std::move(processRunner))
    , m_homeDirectory(std::move(homeDirectory))
    , m_systemFolders(std::move(systemFolders))
{
}

CoreClaudeShellPathResolver& CoreClaudeShellPathResolver::shared()
{
    static CoreClaudeShellPathResolver resolver(std::make_shared<CoreCodexCLIProcessRunner>(), userHome());
    return resolver;
}

std::vector<std::string> CoreClaudeShellPathResolver::defaultSystemFolders()
{
    return { "/opt/homebrew/bin", "/opt/homebrew/sbin", "/usr/local/bin", "/usr/local/sbin" };
}

std::optional<std::string> CoreClaudeShellPathResolver::resolve(const EnvironmentMap& baseEnvironment, std::stop_token stop)
{
    {
        std::lock_guard lock(m_lock);
        // An empty stored path does not count as an answer, so the next call asks the shell again.
        // The lock is released before the queries, so a slow shell does not hold up other callers
        // here.
        if (m_cachedPath && !m_cachedPath->empty())
            return m_cachedPath;
    }
    const auto shell = normalizedShellPath(baseEnvironment);
    if (const auto loginPath = query(shell, { "-l", "-c" }, baseEnvironment, stop)) {
        // zsh and bash read .zshrc or .bashrc in interactive shells, and node version managers
        // often add their folder there, so a login PATH may lack node. If the second query fails,
        // the login answer is kept.
        if (requiresInteractiveSupplement(*loginPath, shell)) {
            if (auto interactivePath = query(shell, { "-l", "-i", "-c" }, baseEnvironment, stop))
                return store(std::move(*interactivePath));
        }
        return store(*loginPath);
    }
    if (auto interactivePath = query(shell, { "-l", "-i", "-c" }, baseEnvironment, stop))
        return store(std::move(*interactivePath));
    auto fallback = store(fallbackPath(baseEnvironment));
    if (fallback.empty())
        return std::nullopt;
    return fallback;
}

std::string CoreClaudeShellPathResolver::store(std::string path)
{
    std::lock_guard lock(m_lock);
    m_cachedPath = path;
    return path;
}

std::optional<std::string> CoreClaudeShellPathResolver::query(const std::string& shell, std::vector<std::string> flags,
    const EnvironmentMap& environment, std::stop_token stop) const
{
    // The flags end with "-c", and the shell takes the next argument as its command.
    flags.emplace_back(printPathCommand);
    try {
        const auto result = m_processRunner->run(shell, flags, environment, m_homeDirectory, std::nullopt, queryTimeoutSeconds, {}, {}, stop);
        // A timed-out run is dropped even if it printed something, since its output may be
        // incomplete.
        if (result.exitCode != 0 || result.timedOut)
            return std::nullopt;
        return extractPath(result.stdoutLines);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool CoreClaudeShellPathResolver::requiresInteractiveSupplement(const std::string& path, const std::string& shell)
{
    const auto name = unicode::lowercased(fs::path(shell).filename().native());
    if (name != "zsh" && name != "bash")
        return false;
    return !executableNamed("node", path) && !executableNamed("npx", path);
}

bool CoreClaudeShellPathResolver::executableNamed(const std::string& name, const std::string& path)
{
    return findExecutable(name, path).has_value();
}

std::string CoreClaudeShellPathResolver::fallbackPath(const EnvironmentMap& environment) const
{
    auto entries = CoreAgentCLISupport::splitPathEntries(environmentValue(environment, "PATH"));
    const auto common = commonFallbackDirectories();
    // Common folders are taken out of the old entries so that they are not listed twice. With
    // common folders "/usr/local/bin" and "/home/a/.cargo/bin", a PATH of
    // "/usr/bin:/usr/local/bin" becomes "/usr/local/bin:/home/a/.cargo/bin:/usr/bin".
    std::erase_if(entries, [&](const std::string& entry) { return std::find(common.begin(), common.end(), entry) != common.end(); });
    entries.insert(entries.begin(), common.begin(), common.end());
    std::string path;
    for (const auto& entry : entries) {
        if (!path.empty())
            path += ':';
        path += entry;
    }
    return path;
}

std::vector<std::string> CoreClaudeShellPathResolver::commonFallbackDirectories() const
{
    std::vector<std::string> folders;
    for (const auto& folder : m_systemFolders) {
        if (pathExists(folder))
            folders.push_back(folder);
    }
    for (const auto* relative : { ".local/bin", ".cargo/bin", ".bun/bin" }) {
        const auto folder = m_homeDirectory / relative;
        if (pathExists(folder))
            folders.push_back(folder.native());
    }
    if (auto nodeBin = newestNodeVersionBin(m_homeDirectory))
        folders.push_back(std::move(*nodeBin));
    return folders;
}

std::string CoreClaudeShellPathResolver::normalizedShellPath(const EnvironmentMap& environment)
{
    if (auto shell = unicode::trimmedUnlessBlank(environmentValue(environment, "SHELL")))
        return std::move(*shell);
    if (auto shell = unicode::trimmedUnlessBlank(environmentValue(ProcessEnvironment::snapshot(), "SHELL")))
        return std::move(*shell);
    return "/bin/bash";
}

std::optional<std::string> CoreClaudeShellPathResolver::extractPath(const std::vector<std::string>& lines)
{
    // Read from the end because profile scripts may print text of their own before the PATH
    // command runs.
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        auto text = CoreAgentCLISupport::trimmed(*line);
        if (!text.empty() && text.find('/') != std::string::npos)
            return text;
    }
    return std::nullopt;
}

} // namespace tolvin
