/*
 * Converts the end state of a run to JSON and back. Steps and observations are required keys even
 * when their lists are empty, while a missing confidence simply reads as absent. Reading does not
 * compare the flat observation list with the observations nested in the steps.
 */
#include "Agent/AgentResult.hpp"

namespace tolvin {

AnyCodableValue AgentResult::toJSON() const
{
    return JsonKeyedWriter()
        .encode("outcome", outcome)
        .encode("message", message)
        .encode("steps", steps)
        .encode("observations", observations)
        .encodeIfPresent("confidence", confidence)
        .finish();
}

AgentResult AgentResult::fromJSON(const AnyCodableValue& value)
{
    JsonKeyedReader reader(value);
    return {
        .outcome = reader.decode<AgentOutcome>("outcome"),
        .message = reader.decode<std::string>("message"),
        .steps = reader.decode<std::vector<AgentStep>>("steps"),
        .observations = reader.decode<std::vector<AgentObservation>>("observations"),
        .confidence = reader.decodeIfPresent<double>("confidence"),
    };
}

} // namespace tolvin
