// Whether the Codex agent is ready for a project, and why not, as the health checker found.
#pragma once

#include "Platform/DateTime.hpp"
#include "Platform/Enum.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace tolvin {

// Written to JSON as its raw text.
enum class CoreCodexAgentAvailabilityCode {
    healthy,
    codexMissing,
    codexNotLoggedIn,
    tolvinMissing,
    probeFailed,
};

template<>
struct EnumTraits<CoreCodexAgentAvailabilityCode> {
    static constexpr std::string_view name = "CoreCodexAgentAvailabilityCode";
    static constexpr std::array values {
        std::pair { CoreCodexAgentAvailabilityCode::healthy, std::string_view("healthy") },
        std::pair { CoreCodexAgentAvailabilityCode::codexMissing, std::string_view("codex_missing") },
        std::pair { CoreCodexAgentAvailabilityCode::codexNotLoggedIn, std::string_view("codex_not_logged_in") },
        std::pair { CoreCodexAgentAvailabilityCode::tolvinMissing, std::string_view("tolvin_missing") },
        std::pair { CoreCodexAgentAvailabilityCode::probeFailed, std::string_view("probe_failed") },
    };
};

struct CoreCodexAgentAvailability {
    CoreCodexAgentAvailabilityCode code = CoreCodexAgentAvailabilityCode::healthy;
    // For the user: what is wrong and how to mend it.
    std::string message {};
    Date checkedAt {};
    std::optional<std::string> codexExecutable {};
    std::optional<std::string> tolvinExecutable {};

    bool isHealthy() const { return code == CoreCodexAgentAvailabilityCode::healthy; }
    // "Codex ready", "Codex CLI missing", …
    std::string_view statusLabel() const;

    bool operator==(const CoreCodexAgentAvailability&) const = default;
};

} // namespace tolvin
