#include "Claude/CoreClaudeCLIExecutableResolver.hpp"

#include "Claude/CoreClaudeRuntimeContext.hpp"
#include "AgentCLI/CoreAgentCLISupport.hpp"
#include "Codex/CoreCodexCLIExecutableResolver.hpp"
#include "Platform/ExecutableLookup.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/Paths.hpp"
#include "Support/CorePropertyDefaults.hpp"

#include <system_error>

namespace tolvin {

namespace fs = std::filesystem;

namespace {

// "~" and "~/…" start at the home folder: the environment's HOME, else the user's.
std::string expandTilde(const std::string& path, const EnvironmentMap& environment)
{
    if (path != "~" && !path.starts_with("~/"))
        return path;
    std::string home = environmentValue(environment, "HOME").value_or("");
    if (home.empty()) {
        try {
            home = Paths::homeDirectory().native();
        } catch (const Error&) {
            return path;
        }
    }
    return home + path.substr(1);
}

// The standardised absolute path when an executable file that is no folder is there.
std::optional<std::string> normalizeExecutablePath(const std::string& path)
{
    fs::path candidate(path);
    if (candidate.is_relative()) {
        std::error_code error;
        candidate = fs::current_path(error) / candidate;
        if (error)
            return std::nullopt;
    }
    candidate = FileSystem::standardized(candidate);
    if (!isExecutableFile(candidate))
        return std::nullopt;
    return candidate.native();
}

} // namespace

CoreClaudeCLIExecutableResolver::CoreClaudeCLIExecutableResolver()
    : CoreClaudeCLIExecutableResolver(Configuration {})
{
}

CoreClaudeCLIExecutableResolver::CoreClaudeCLIExecutableResolver(Configuration configuration)
    : m_configuration(std::move(configuration))
    , m_logger(defaults::CoreClaudeCLIExecutableResolver::logger.logger())
{
    if (!m_configuration.tolvinResolver)
        m_configuration.tolvinResolver = std::make_shared<CoreCodexCLIExecutableResolver>();
}

std::shared_ptr<CoreClaudeCLIExecutableResolver> CoreClaudeCLIExecutableResolver::withInstaller(EnvironmentProvider environmentProvider,
    std::shared_ptr<const CoreClaudeCLIInstalling> installer)
{
    return std::make_shared<CoreClaudeCLIExecutableResolver>(Configuration {
        .environmentProvider = std::move(environmentProvider),
        .installedCLIHintProvider = [installer = std::move(installer)] { return installer->installedExecutablePath(); },
    });
}

std::vector<std::string> CoreClaudeCLIExecutableResolver::defaultAbsoluteClaudeCandidates()
{
    return { "~/.local/bin/claude", "/opt/homebrew/bin/claude", "/usr/local/bin/claude" };
}

std::optional<std::string> CoreClaudeCLIExecutableResolver::defaultShellLookup(const std::string& name)
{
    return CoreCodexCLIExecutableResolver::defaultShellLookup(name);
}

std::optional<std::string> CoreClaudeCLIExecutableResolver::resolveCandidate(std::string_view candidate, const EnvironmentMap& environment) const
{
    const auto name = CoreAgentCLISupport::trimmed(candidate);
    if (name.empty())
        return std::nullopt;
    if (name.find('/') != std::string::npos)
        return normalizeExecutablePath(expandTilde(name, environment));
    for (const auto& entry : CoreAgentCLISupport::splitPathEntries(environmentValue(environment, "PATH"))) {
        const auto folder = expandTilde(entry, environment);
        if (folder.empty())
            continue;
        if (auto hit = normalizeExecutablePath((fs::path(folder) / name).native()))
            return hit;
    }
    return std::nullopt;
}

std::optional<std::string> CoreClaudeCLIExecutableResolver::resolveClaudeExecutable() const
{
    const auto environment = m_configuration.environmentProvider();
    if (const auto override = environmentValue(environment, "TOLVIN_CLAUDE_CLI_PATH")) {
        if (auto hit = resolveCandidate(*override, environment))
            return hit;
    }
    if (auto hit = resolveCandidate("claude", environment))
        return hit;
    for (const auto& candidate : m_configuration.absoluteClaudeExecutableCandidates) {
        if (auto hit = resolveCandidate(candidate, environment))
            return hit;
    }
    if (m_configuration.installedCLIHintProvider) {
        if (const auto hint = m_configuration.installedCLIHintProvider()) {
            if (auto hit = resolveCandidate(*hint, environment))
                return hit;
        }
    }
    if (m_configuration.shellLookup) {
        if (const auto hint = m_configuration.shellLookup("claude")) {
            if (auto hit = resolveCandidate(*hint, environment))
                return hit;
        }
    }
    m_logger.error("claude_resolve_failed");
    return std::nullopt;
}

std::optional<std::string> CoreClaudeCLIExecutableResolver::resolveTolvinExecutable() const
{
    const auto environment = m_configuration.environmentProvider();
    if (const auto override = environmentValue(environment, CoreClaudeRuntimeContext::tolvinCLIPathOverrideEnvKey)) {
        if (auto hit = resolveCandidate(*override, environment); hit && CoreClaudeRuntimeContext::namesTolvin(*hit))
            return hit;
    }
    const auto context = CoreClaudeRuntimeContext::detect(environment, std::nullopt, std::nullopt);
    if (context.activeAppExecutablePath && CoreClaudeRuntimeContext::namesTolvin(*context.activeAppExecutablePath)) {
        if (auto hit = resolveCandidate(*context.activeAppExecutablePath, environment))
            return hit;
    }
    if (auto hit = m_configuration.tolvinResolver->resolveTolvinExecutable())
        return hit;
    m_logger.error("claude_resolve_tolvin_failed");
    return std::nullopt;
}

} // namespace tolvin
