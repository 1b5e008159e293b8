/*
 * Decides what an agent run inherits, which key stands in for a missing sign-in and how the text
 * of a sign-in probe is read. Stripping the inherited keys and then merging the configuration
 * leaves neither key name in the environment, because the merge skips both. No state is held here;
 * the one lasting effect is the key that the fallback lookup writes into the provider.
 */
#include "Claude/CoreClaudeAuthSupport.hpp"

#include "AgentCLI/CoreAgentCLISupport.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <array>

namespace tolvin {

namespace {

constexpr std::string_view apiKeyName = "ANTHROPIC_API_KEY";
constexpr std::string_view tolvinAPIKeyName = "Tolvin_ANTHROPIC_API_KEY";

bool isClaudeSetting(std::string_view key)
{
    constexpr std::array<std::string_view, 3> names { "TOLVIN_CLAUDE_MODEL", "API_TIMEOUT_MS", "CLAUDE_ENV_FILE" };
    // The "ANTHROPIC_" prefix also matches "ANTHROPIC_API_KEY", so this test alone would let a key
    // through; the merge has to rule out the key names itself.
    constexpr std::array<std::string_view, 4> prefixes { "ANTHROPIC_", "CLAUDE_CODE_", "CLAUDE_STREAM_", "CLAUDE_ENABLE_" };
    return std::find(names.begin(), names.end(), key) != names.end()
        || std::any_of(prefixes.begin(), prefixes.end(), [&](std::string_view prefix) { return key.starts_with(prefix); });
}

bool contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

} // namespace

EnvironmentMap CoreClaudeAuthSupport::withoutAPIKeys(EnvironmentMap environment)
{
    for (const auto name : { apiKeyName, tolvinAPIKeyName }) {
        if (const auto found = environment.find(name); found != environment.end())
            environment.erase(found);
    }
    return environment;
}

EnvironmentMap CoreClaudeAuthSupport::configuredClaudeEnvironment(EnvironmentMap environment, const EnvironmentMap& configuration)
{
    for (const auto& [key, value] : configuration) {
        if (key == apiKeyName || key == tolvinAPIKeyName || !isClaudeSetting(key))
            continue;
        if (hasNonBlankValue(environment, key))
            continue;
        // Overwrites rather than inserts, because the name may already be present with a blank
        // value, which a plain insert would keep.
        if (auto trimmed = CoreAgentCLISupport::trimmed(value); !trimmed.empty())
            environment.insert_or_assign(key, std::move(trimmed));
    }
    return environment;
}

std::optional<std::string> CoreClaudeAuthSupport::resolveFallbackAPIKey(CoreClaudeFallbackKeyProviding& provider,
    const EnvironmentMap& configuration)
{
    // A key the provider already holds ends the lookup untrimmed, so a changed key in the
    // configuration goes unnoticed until the provider has none.
    if (auto key = provider.companyAPIKey())
        return key;
    auto value = environmentValue(configuration, apiKeyName);
    if (!value)
        value = environmentValue(configuration, tolvinAPIKeyName);
    if (!value)
        return std::nullopt;
    auto key = CoreAgentCLISupport::trimmed(*value);
    if (key.empty())
        return std::nullopt;
    provider.setCompanyAPIKey(key);
    return key;
}

bool CoreClaudeAuthSupport::loginSignal(std::string_view line)
{
    const auto text = unicode::lowercased(CoreAgentCLISupport::trimmed(line));
    // Denials are tested first because they contain the positive phrases: "Not logged in" also
    // contains "logged in", and "unauthenticated" contains "authenticated".
    if (contains(text, "not logged in") || contains(text, "not authenticated") || contains(text, "unauthenticated"))
        return false;
    return contains(text, "logged in") || contains(text, "authenticated");
}

bool CoreClaudeAuthSupport::isLoggedIn(int32_t exitCode, const std::vector<std::string>& outputLines)
{
    // After a non-zero exit one positive line is enough. Lines are judged singly, so a phrase
    // split over two lines is not recognised.
    return exitCode == 0 || std::any_of(outputLines.begin(), outputLines.end(), [](const std::string& line) { return loginSignal(line); });
}

bool CoreClaudeAuthSupport::hasNonBlankValue(const EnvironmentMap& environment, std::string_view name)
{
    const auto value = environmentValue(environment, name);
    return value && !CoreAgentCLISupport::trimmed(*value).empty();
}

} // namespace tolvin
