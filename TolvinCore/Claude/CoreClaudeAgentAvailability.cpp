/*
 * Builds a health check result with its two context paths normalised, and turns its code into a
 * fixed badge text that needs no allocation.
 */
#include "Claude/CoreClaudeAgentAvailability.hpp"

#include "Claude/CoreClaudeRuntimeContext.hpp"

namespace tolvin {

// Only the last two paths go through normalizedPath, so a blank project path becomes absent and
// compares equal to one never given; the executables are stored as they come.
CoreClaudeAgentAvailability::CoreClaudeAgentAvailability(CoreClaudeAgentAvailabilityCode code, std::string message, Date checkedAt,
    CoreClaudeAuthMode authMode, std::optional<std::string> claudeExecutable, std::optional<std::string> tolvinExecutable,
    const std::optional<std::string>& projectPath, const std::optional<std::string>& activeAppExecutablePath)
    : code(code)
    , message(std::move(message))
    , checkedAt(checkedAt)
    , authMode(authMode)
    , claudeExecutable(std::move(claudeExecutable))
    , tolvinExecutable(std::move(tolvinExecutable))
    , projectPath(CoreClaudeRuntimeContext::normalizedPath(projectPath))
    , activeAppExecutablePath(CoreClaudeRuntimeContext::normalizedPath(activeAppExecutablePath))
{
}

std::string_view CoreClaudeAgentAvailability::statusLabel() const
{
    switch (code) {
    // Only a healthy result looks at the auth mode; the other codes read the same for every mode.
    case CoreClaudeAgentAvailabilityCode::healthy:
        return authMode == CoreClaudeAuthMode::personalAuth ? "Claude ready (personal)" : "Claude ready";
    case CoreClaudeAgentAvailabilityCode::claudeMissing:
        return "Claude CLI missing";
    case CoreClaudeAgentAvailabilityCode::claudeNotLoggedIn:
        return "Claude not logged in";
    case CoreClaudeAgentAvailabilityCode::companyKeyMissing:
        return "Claude key required";
    case CoreClaudeAgentAvailabilityCode::tolvinMissing:
        return "Tolvin CLI missing";
    case CoreClaudeAgentAvailabilityCode::probeFailed:
        return "Claude probe failed";
    case CoreClaudeAgentAvailabilityCode::installFailed:
        return "Claude install failed";
    }
    // Reached only by a value outside the enumerators, such as a cast integer; the label is then
    // empty.
    return {};
}

} // namespace tolvin
