/*
 * Converts planner decisions and the tool calls inside them to JSON and back. A plan hands its
 * call list to the coder as a whole, and each element takes the shape given by AgentToolCall's own
 * pair of functions.
 */
#include "Agent/AgentPlan.hpp"

namespace tolvin {

AnyCodableValue AgentToolCall::toJSON() const
{
    return JsonKeyedWriter().encode("name", name).encode("args", args).finish();
}

AgentToolCall AgentToolCall::fromJSON(const AnyCodableValue& value)
{
    JsonKeyedReader reader(value);
    // Positional initialization: the order must follow the declaration, name before args.
    return { reader.decode<std::string>("name"), reader.decode<AnyCodableValue>("args") };
}

AnyCodableValue AgentPlan::toJSON() const
{
    // std::hash of a plan hashes this JSON, so a field dropped here would still count in == but no
    // longer in the hash.
    return JsonKeyedWriter()
        .encode("decision", decision)
        .encode("confidence", confidence)
        .encode("need_more_info", needMoreInfo)
        .encodeIfPresent("answer", answer)
        .encodeIfPresent("question", question)
        .encode("tool_calls", toolCalls)
        .encodeIfPresent("tool_call_mode", toolCallMode)
        .finish();
}

AgentPlan AgentPlan::fromJSON(const AnyCodableValue& value)
{
    // An absent tool_call_mode stays absent instead of becoming serial, so the consumer can still
    // tell the two apart.
    JsonKeyedReader reader(value);
    return {
        .decision = reader.decode<AgentPlanDecision>("decision"),
        .confidence = reader.decode<double>("confidence"),
        .needMoreInfo = reader.decode<bool>("need_more_info"),
        .answer = reader.decodeIfPresent<std::string>("answer"),
        .question = reader.decodeIfPresent<std::string>("question"),
        .toolCalls = reader.decode<std::vector<AgentToolCall>>("tool_calls"),
        .toolCallMode = reader.decodeIfPresent<AgentToolCallMode>("tool_call_mode"),
    };
}

} // namespace tolvin
