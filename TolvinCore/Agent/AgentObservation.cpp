/*
 * Converts an observation to a JSON object and back. Writer and reader spell the same six
 * snake_case keys separately, so a key renamed on one side alone breaks the round trip.
 */
#include "Agent/AgentObservation.hpp"

namespace tolvin {

AnyCodableValue AgentObservation::toJSON() const
{
    // Only tool_name is written unconditionally. The optional fields leave no key when absent, so
    // a successful call has no "error" key for a reader to mistake for a failure.
    return JsonKeyedWriter()
        .encode("tool_name", toolName)
        .encodeIfPresent("input", input)
        .encodeIfPresent("output", output)
        .encodeIfPresent("error", error)
        .encodeIfPresent("started_at", startedAt)
        .encodeIfPresent("completed_at", completedAt)
        .finish();
}

AgentObservation AgentObservation::fromJSON(const AnyCodableValue& value)
{
    JsonKeyedReader reader(value);
    return {
        .toolName = reader.decode<std::string>("tool_name"),
        .input = reader.decodeIfPresent<AnyCodableValue>("input"),
        .output = reader.decodeIfPresent<AnyCodableValue>("output"),
        .error = reader.decodeIfPresent<std::string>("error"),
        .startedAt = reader.decodeIfPresent<Date>("started_at"),
        .completedAt = reader.decodeIfPresent<Date>("completed_at"),
    };
}

} // namespace tolvin
