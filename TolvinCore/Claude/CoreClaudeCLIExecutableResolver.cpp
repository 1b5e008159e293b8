/*
 * Turns overrides, command names and hints into executable paths by trying the sources in a fixed
 * order and stopping at the first that resolves. Each lookup calls the environment provider anew
 * and keeps that one environment for its own candidate checks. A source that fails to resolve is
 * passed over, so a stale override or hint does not end a search.
 */
#include "Claude/CoreClaudeCLIExecutableResolver.hpp"

#include "AgentCLI/CoreTolvinCLIExecutableResolver.hpp"
#include "Claude/CoreClaudeRuntimeContext.hpp"
#include "Support/CorePropertyDefaults.hpp"

namespace tolvin {

namespace {

using Search = CoreAgentCLIExecutableSearch;

} // namespace

CoreClaudeCLIExecutableResolver::CoreClaudeCLIExecutableResolver()
    : CoreClaudeCLIExecutableResolver(Configuration {})
{
}

CoreClaudeCLIExecutableResolver::CoreClaudeCLIExecutableResolver(Configuration configuration)
    : m_configuration(std::move(configuration))
    , m_logger(defaults::CoreClaudeCLIExecutableResolver::logger.logger())
{
    // Filled in here so that resolveTolvinExecutable can call the resolver without a null check.
    if (!m_configuration.tolvinResolver)
        m_configuration.tolvinResolver = std::make_shared<CoreTolvinCLIExecutableResolver>();
}

std::shared_ptr<CoreClaudeCLIExecutableResolver> CoreClaudeCLIExecutableResolver::withInstaller(EnvironmentProvider environmentProvider,
    std::shared_ptr<const CoreClaudeCLIInstalling> installer)
{
    // The hint shares ownership of the installer, which therefore lives as long as the resolver,
    // and asks it at search time, so an install made after construction is still found. The
    // installer must not be null, as the hint calls it unchecked.
    return std::make_shared<CoreClaudeCLIExecutableResolver>(Configuration {
        .environmentProvider = std::move(environmentProvider),
        .installedCLIHintProvider = [installer = std::move(installer)] { return installer->installedExecutablePath(); },
    });
}

std::vector<std::string> CoreClaudeCLIExecutableResolver::defaultAbsoluteClaudeCandidates()
{
    return { "~/.local/bin/claude", "/opt/homebrew/bin/claude", "/usr/local/bin/claude" };
}

std::optional<std::string> CoreClaudeCLIExecutableResolver::resolveClaudeExecutable() const
{
    auto hit = searchClaudeExecutable();
    // The outcome is recorded before the hit is tested. With the tests swapped, a find would never
    // be recorded and a later disappearance would go unlogged: missing, missing, found, missing
    // logs on the first and fourth calls.
    if (m_outcomes.changed("claude", hit ? "found" : "missing") && !hit)
        m_logger.error("claude_resolve_failed");
    return hit;
}

std::optional<std::string> CoreClaudeCLIExecutableResolver::searchClaudeExecutable() const
{
    const auto environment = m_configuration.environmentProvider();
    if (const auto override = environmentValue(environment, "TOLVIN_CLAUDE_CLI_PATH")) {
        if (auto hit = Search::resolveCandidate(*override, environment))
            return hit;
    }
    if (auto hit = Search::resolveCandidate("claude", environment))
        return hit;
    for (const auto& candidate : m_configuration.absoluteClaudeExecutableCandidates) {
        if (auto hit = Search::resolveCandidate(candidate, environment))
            return hit;
    }
    if (m_configuration.installedCLIHintProvider) {
        if (const auto hint = m_configuration.installedCLIHintProvider()) {
            if (auto hit = Search::resolveCandidate(*hint, environment))
                return hit;
        }
    }
    // The shell is asked only once every other source has failed, so a normal find never reaches
    // it.
    if (m_configuration.shellLookup) {
        if (const auto hint = m_configuration.shellLookup("claude")) {
            if (auto hit = Search::resolveCandidate(*hint, environment))
                return hit;
        }
    }
    return std::nullopt;
}

std::optional<std::string> CoreClaudeCLIExecutableResolver::resolveTolvinExecutable() const
{
    const auto environment = m_configuration.environmentProvider();
    if (const auto override = environmentValue(environment, CoreClaudeRuntimeContext::tolvinCLIPathOverrideEnvKey)) {
        // The name is checked on the resolved path, not on the override's text, so an override
        // that leads to some other program is skipped.
        if (auto hit = Search::resolveCandidate(*override, environment); hit && CoreClaudeRuntimeContext::namesTolvin(*hit))
            return hit;
    }
    const auto context = CoreClaudeRuntimeContext::detect(environment, std::nullopt, std::nullopt);
    // Without the name check, whatever application is active would be returned as the tool.
    if (context.activeAppExecutablePath && CoreClaudeRuntimeContext::namesTolvin(*context.activeAppExecutablePath)) {
        if (auto hit = Search::resolveCandidate(*context.activeAppExecutablePath, environment))
            return hit;
    }
    // This answer is taken as it comes; the name check applies only to the two sources above.
    if (auto hit = m_configuration.tolvinResolver->resolveTolvinExecutable())
        return hit;
    m_logger.error("claude_resolve_tolvin_failed");
    return std::nullopt;
}

} // namespace tolvin
