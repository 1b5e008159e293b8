/*
 * Stores a step's tool observations in one of two forms, a single record or a list, and converts
 * the step to JSON and back. Code that wants the observations in either form goes through
 * allObservations().
 */
#include "Agent/AgentStep.hpp"

namespace tolvin {

void AgentStep::recordObservations(std::vector<AgentObservation> made)
{
    // One observation fills the single form; zero or three would fill the list, so an empty list
    // still shows that recording took place.
    if (made.size() == 1) {
        observation = std::move(made.front());
        observations.reset();
        return;
    }
    // Clearing the other form keeps exactly one set when a step is recorded again.
    observation.reset();
    observations = std::move(made);
}

std::vector<AgentObservation> AgentStep::allObservations() const
{
    if (observations)
        return *observations;
    if (observation)
        return { *observation };
    return {};
}

AnyCodableValue AgentStep::toJSON() const
{
    return JsonKeyedWriter()
        .encode("index", index)
        .encode("plan", plan)
        .encodeIfPresent("observation", observation)
        .encodeIfPresent("observations", observations)
        .finish();
}

AgentStep AgentStep::fromJSON(const AnyCodableValue& value)
{
    JsonKeyedReader reader(value);
    // Both keys are taken as they come; if both are present, allObservations() returns the list.
    return {
        .index = reader.decode<int64_t>("index"),
        .plan = reader.decode<AgentPlan>("plan"),
        .observation = reader.decodeIfPresent<AgentObservation>("observation"),
        .observations = reader.decodeIfPresent<std::vector<AgentObservation>>("observations"),
    };
}

} // namespace tolvin
