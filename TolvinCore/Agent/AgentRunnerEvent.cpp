/*
 * Converts runner progress events to JSON and back. Stage, runID and timestamp are in every event;
 * the other keys appear only when their field is set, so an event carries just what its stage has
 * to say.
 */
#include "Agent/AgentRunnerEvent.hpp"

namespace tolvin {

AnyCodableValue AgentRunnerEvent::toJSON() const
{
    // An absent delta leaves no key, whereas a present but empty string is still written, so the
    // two remain distinct in the output.
    return JsonKeyedWriter()
        .encode("stage", stage)
        .encode("runID", runID)
        .encodeIfPresent("stepIndex", stepIndex)
        .encodeIfPresent("attempt", attempt)
        .encodeIfPresent("toolName", toolName)
        .encodeIfPresent("decision", decision)
        .encodeIfPresent("outcome", outcome)
        .encodeIfPresent("message", message)
        .encodeIfPresent("thinkingDelta", thinkingDelta)
        .encodeIfPresent("responseDelta", responseDelta)
        .encode("timestamp", timestamp)
        .finish();
}

AgentRunnerEvent AgentRunnerEvent::fromJSON(const AnyCodableValue& value)
{
    JsonKeyedReader reader(value);
    // Designated initializers must follow the declaration order of the struct, so a new field goes
    // in the same place here as in the header.
    return {
        .stage = reader.decode<AgentRunnerStage>("stage"),
        .runID = reader.decode<Uuid>("runID"),
        .stepIndex = reader.decodeIfPresent<int64_t>("stepIndex"),
        .attempt = reader.decodeIfPresent<int64_t>("attempt"),
        .toolName = reader.decodeIfPresent<std::string>("toolName"),
        .decision = reader.decodeIfPresent<AgentPlanDecision>("decision"),
        .outcome = reader.decodeIfPresent<AgentOutcome>("outcome"),
        .message = reader.decodeIfPresent<std::string>("message"),
        .thinkingDelta = reader.decodeIfPresent<std::string>("thinkingDelta"),
        .responseDelta = reader.decodeIfPresent<std::string>("responseDelta"),
        .timestamp = reader.decode<Date>("timestamp"),
    };
}

} // namespace tolvin
