// How one agent run (or one outside-agent chat turn) ended.
#pragma once

#include "Agent/AgentObservation.hpp"
#include "Agent/AgentStep.hpp"

#include <optional>
#include <string>
#include <vector>

namespace tolvin {

enum class AgentOutcome {
    answer,
    // A question, or a reply that carries a guided form or option set.
    askUser,
    // Stopped at a limit before a reply; no producer here ends with it, readers accept it.
    exhausted,
    failed,
};

template<>
struct EnumTraits<AgentOutcome> {
    static constexpr std::string_view name = "AgentOutcome";
    static constexpr std::array values {
        std::pair { AgentOutcome::answer, std::string_view("answer") },
        std::pair { AgentOutcome::askUser, std::string_view("ask_user") },
        std::pair { AgentOutcome::exhausted, std::string_view("exhausted") },
        std::pair { AgentOutcome::failed, std::string_view("failed") },
    };
};

// A failed run is reported here, never by an exception.
struct AgentResult {
    AgentOutcome outcome = AgentOutcome::answer;
    // The answer, the question, the fallback text or the failure reason.
    std::string message {};
    // Empty when no planner of this system took part. Both lists are always written.
    std::vector<AgentStep> steps {};
    // Every observation of the run, in order, across all steps.
    std::vector<AgentObservation> observations {};
    // The planner's confidence in the final decision, 0...1.
    std::optional<double> confidence {};

    AnyCodableValue toJSON() const;
    static AgentResult fromJSON(const AnyCodableValue& value);
};

} // namespace tolvin
