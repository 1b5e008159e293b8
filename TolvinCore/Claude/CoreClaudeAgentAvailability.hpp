// Whether a Claude turn can run in a project right now, and why not, as the health
// checker found.
#pragma once

#include "Claude/CoreClaudeAuthMode.hpp"
#include "Platform/DateTime.hpp"
#include "Platform/Enum.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace tolvin {

// Written to JSON as its raw text. The checker produces every code but claudeNotLoggedIn,
// which completes the set the application maps to its own states: claudeMissing when its
// installer seam only reports an earlier install, installFailed when an install failed.
enum class CoreClaudeAgentAvailabilityCode {
    healthy,
    claudeMissing,
    claudeNotLoggedIn,
    companyKeyMissing,
    tolvinMissing,
    probeFailed,
    installFailed,
};

template<>
struct EnumTraits<CoreClaudeAgentAvailabilityCode> {
    static constexpr std::string_view name = "CoreClaudeAgentAvailabilityCode";
    static constexpr std::array values {
        std::pair { CoreClaudeAgentAvailabilityCode::healthy, std::string_view("healthy") },
        std::pair { CoreClaudeAgentAvailabilityCode::claudeMissing, std::string_view("claude_missing") },
        std::pair { CoreClaudeAgentAvailabilityCode::claudeNotLoggedIn, std::string_view("claude_not_logged_in") },
        std::pair { CoreClaudeAgentAvailabilityCode::companyKeyMissing, std::string_view("company_key_missing") },
        std::pair { CoreClaudeAgentAvailabilityCode::tolvinMissing, std::string_view("tolvin_missing") },
        std::pair { CoreClaudeAgentAvailabilityCode::probeFailed, std::string_view("probe_failed") },
        std::pair { CoreClaudeAgentAvailabilityCode::installFailed, std::string_view("install_failed") },
    };
};

struct CoreClaudeAgentAvailability {
    CoreClaudeAgentAvailabilityCode code = CoreClaudeAgentAvailabilityCode::healthy;
    // A sentence for the user.
    std::string message {};
    // When the check finished.
    Date checkedAt {};
    CoreClaudeAuthMode authMode = CoreClaudeAuthMode::unavailable;
    // Absolute paths of what was checked, kept as given.
    std::optional<std::string> claudeExecutable {};
    std::optional<std::string> tolvinExecutable {};
    // Normalised paths: blank becomes absent (CoreClaudeRuntimeContext::normalizedPath).
    std::optional<std::string> projectPath {};
    std::optional<std::string> activeAppExecutablePath {};

    CoreClaudeAgentAvailability() = default;
    CoreClaudeAgentAvailability(CoreClaudeAgentAvailabilityCode code, std::string message, Date checkedAt, CoreClaudeAuthMode authMode,
        std::optional<std::string> claudeExecutable, std::optional<std::string> tolvinExecutable,
        const std::optional<std::string>& projectPath, const std::optional<std::string>& activeAppExecutablePath);

    bool isHealthy() const { return code == CoreClaudeAgentAvailabilityCode::healthy; }
    bool requiresCompanyKey() const { return code == CoreClaudeAgentAvailabilityCode::companyKeyMissing; }
    // A short text for badges: "Claude ready (personal)", "Claude key required", …
    std::string_view statusLabel() const;

    bool operator==(const CoreClaudeAgentAvailability&) const = default;
};

} // namespace tolvin
