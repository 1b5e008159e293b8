// The rules the Claude runner and health checker share for the agent's environment and
// sign-in: which configuration settings reach the agent, where a company key comes from
// and how the agent's sign-in answer reads.
#pragma once

#include "Claude/CoreClaudeFallbackKeyProviding.hpp"
#include "Platform/Environment.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin {

struct CoreClaudeAuthSupport {
    CoreClaudeAuthSupport() = delete;

    // `environment` without "ANTHROPIC_API_KEY" and "Tolvin_ANTHROPIC_API_KEY", so no
    // inherited key reaches the agent unless a run sets one on purpose.
    static EnvironmentMap withoutAPIKeys(EnvironmentMap environment);

    // `environment` plus the Claude settings of `configuration`: "TOLVIN_CLAUDE_MODEL",
    // "API_TIMEOUT_MS", "CLAUDE_ENV_FILE" and keys beginning "ANTHROPIC_",
    // "CLAUDE_CODE_", "CLAUDE_STREAM_" or "CLAUDE_ENABLE_", trimmed, never the API keys. A
    // non-blank value already in `environment` wins; blank settings are left out.
    static EnvironmentMap configuredClaudeEnvironment(EnvironmentMap environment, const EnvironmentMap& configuration);

    // The key in `provider`; else "ANTHROPIC_API_KEY" of `configuration` (or, only when
    // that is absent, "Tolvin_ANTHROPIC_API_KEY"), trimmed, which is then stored in
    // `provider` for later turns. Absent when neither has a non-blank key.
    static std::optional<std::string> resolveFallbackAPIKey(CoreClaudeFallbackKeyProviding& provider, const EnvironmentMap& configuration);

    // Whether `auth status` says the agent is signed in: exit status 0, or a line that
    // says "logged in" or "authenticated" without saying "not logged in", "not
    // authenticated" or "unauthenticated" (in any case).
    static bool isLoggedIn(int32_t exitCode, const std::vector<std::string>& outputLines);
    static bool loginSignal(std::string_view line);

    // Whether the variable is set to something other than white space.
    static bool hasNonBlankValue(const EnvironmentMap& environment, std::string_view name);
};

} // namespace tolvin
