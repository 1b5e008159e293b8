/*
 * Gives each availability code a short English label for display, without looking at the message
 * or the executables.
 */
#include "Codex/CoreCodexAgentAvailability.hpp"

namespace tolvin {

std::string_view CoreCodexAgentAvailability::statusLabel() const
{
    switch (code) {
    case CoreCodexAgentAvailabilityCode::healthy:
        return "Codex ready";
    case CoreCodexAgentAvailabilityCode::codexMissing:
        return "Codex CLI missing";
    case CoreCodexAgentAvailabilityCode::codexNotLoggedIn:
        return "Codex not logged in";
    case CoreCodexAgentAvailabilityCode::tolvinMissing:
        return "Tolvin CLI missing";
    case CoreCodexAgentAvailabilityCode::probeFailed:
        return "Codex probe failed";
    }
    // Reached only when code holds a value outside the enumerators, for instance after a cast.
    return {};
}

} // namespace tolvin
