// One accepted planner decision within an agent run, with the observations of the tool
// calls it requested.
#pragma once

#include "Agent/AgentObservation.hpp"
#include "Agent/AgentPlan.hpp"

#include <optional>
#include <vector>

namespace tolvin {

// Steps have no equality of their own.
struct AgentStep {
    // Counted from 0; equals the step's position in its run.
    int64_t index = 0;
    AgentPlan plan {};
    // Both absent until the step's calls have run; then exactly one is set (see
    // recordObservations). A step that calls no tool keeps both absent.
    std::optional<AgentObservation> observation {};
    std::optional<std::vector<AgentObservation>> observations {};

    // Exactly one observation goes into `observation`; none or several into
    // `observations` (possibly empty).
    void recordObservations(std::vector<AgentObservation> made);
    // `observations` when present, else `observation` when present, else none.
    std::vector<AgentObservation> allObservations() const;

    AnyCodableValue toJSON() const;
    static AgentStep fromJSON(const AnyCodableValue& value);
};

} // namespace tolvin
