/*
 * Describes the shape of a planner's answer as a schema and checks the rules between members that
 * the schema leaves open, such as which of them a decision needs. A plan is checked for confidence
 * first, then by decision, and tool calls get their own pass over names and execution modes.
 * Problems come back as message text rather than as exceptions, with an absent value meaning that
 * no rule was broken.
 */
#include "Agent/Runner/AgentPlanRules.hpp"

#include "Platform/Unicode.hpp"


namespace tolvin {

namespace {

AnyCodableValue typeSchema(std::string_view type)
{
    return JsonObject { { "type", type } };
}

JsonObject toolCallSchema()
{
    // The six types don't overlap, so any JSON value matches exactly one of them, as "oneOf"
    // demands: 3 fits "number" alone.
    JsonArray argsTypes;
    for (std::string_view type : { "object", "array", "string", "number", "boolean", "null" })
        argsTypes.push_back(typeSchema(type));
    return {
        { "type", "object" },
        { "additionalProperties", false },
        { "properties", JsonObject { { "name", typeSchema("string") }, { "args", JsonObject { { "oneOf", argsTypes } } } } },
        { "required", JsonArray { "name", "args" } },
    };
}

// Absent, empty and whitespace-only text all count as missing.
bool isBlank(const std::optional<std::string>& text)
{
    return !text || unicode::trimmingWhitespace(*text).empty();
}

std::optional<std::string> validateToolCalls(const AgentPlan& plan, const std::set<std::string>& toolNames,
    const std::map<std::string, AgentToolCatalogEntry>& catalogByName)
{
    if (plan.toolCalls.empty())
        return "tool_calls is required when decision=call_tool.";
    for (const auto& call : plan.toolCalls) {
        // Trimming serves only to spot a blank name. The lookup below uses the name as spelled, so
        // " search" doesn't match "search".
        if (unicode::trimmingWhitespace(call.name).empty())
            return "tool_calls[].name is required.";
        if (!toolNames.contains(call.name))
            return "tool_calls[].name '" + call.name + "' is not in tool catalog.";
    }
    if (plan.toolCallMode != AgentToolCallMode::parallel)
        return std::nullopt;
    // Runs only after every name has passed, so an unknown tool is reported before a mode
    // conflict. One tool that isn't marked parallel rejects the whole plan, even when it is the
    // only call, and so does a tool without a catalogue entry.
    for (const auto& call : plan.toolCalls) {
        auto entry = catalogByName.find(call.name);
        if (entry == catalogByName.end() || entry->second.execution != AgentToolExecutionMode::parallel)
            return "tool_call_mode=parallel is not allowed for tool '" + call.name + "'.";
    }
    return std::nullopt;
}

} // namespace

JsonObject AgentPlanRules::plannerSchema()
{
    // Since every member is required, "answer" and "question" accept null, which lets a plan leave
    // out the text its decision doesn't use.
    JsonObject properties {
        { "decision", JsonObject { { "type", "string" }, { "enum", JsonArray { "answer", "ask_user", "call_tool" } } } },
        { "confidence", typeSchema("number") },
        { "need_more_info", typeSchema("boolean") },
        { "answer", JsonObject { { "type", JsonArray { "string", "null" } } } },
        { "question", JsonObject { { "type", JsonArray { "string", "null" } } } },
        { "tool_calls", JsonObject { { "type", "array" }, { "items", toolCallSchema() } } },
        { "tool_call_mode", JsonObject { { "type", "string" }, { "enum", JsonArray { "serial", "parallel" } } } },
    };
    return {
        { "type", "object" },
        { "additionalProperties", false },
        { "properties", std::move(properties) },
        { "required", JsonArray { "decision", "confidence", "need_more_info", "answer", "question", "tool_calls", "tool_call_mode" } },
    };
}

std::optional<std::string> AgentPlanRules::validate(const AgentPlan& plan, const std::set<std::string>& toolNames,
    const std::map<std::string, AgentToolCatalogEntry>& catalogByName)
{
    // Written so that NaN fails too.
    if (!(plan.confidence >= 0 && plan.confidence <= 1))
        return "confidence must be between 0 and 1.";
    // Each decision checks its own text and its tool calls. A filled question doesn't invalidate
    // an answer, nor the reverse, and the tool names and catalogue matter only to call_tool.
    switch (plan.decision) {
    case AgentPlanDecision::answer:
        if (isBlank(plan.answer))
            return "answer is required when decision=answer.";
        if (!plan.toolCalls.empty())
            return "tool_calls must be empty when decision=answer.";
        return std::nullopt;
    case AgentPlanDecision::askUser:
        if (isBlank(plan.question))
            return "question is required when decision=ask_user.";
        if (!plan.toolCalls.empty())
            return "tool_calls must be empty when decision=ask_user.";
        return std::nullopt;
    case AgentPlanDecision::callTool:
        return validateToolCalls(plan, toolNames, catalogByName);
    }
    return std::nullopt;
}

std::optional<std::string> AgentPlanRules::combinedFeedback(const std::optional<std::string>& plannerError,
    const std::optional<std::string>& toolError)
{
    std::string feedback;
    if (plannerError && !plannerError->empty())
        feedback = "Planner error: " + *plannerError;
    // The inner parentheses build a std::string first; without them the code would try to add two
    // character pointers and not compile. The line feed appears only after a planner line, so "bad
    // plan" and "timeout" give "Planner error: bad plan", a line break and "Tool error: timeout".
    if (toolError && !toolError->empty())
        feedback += (feedback.empty() ? "" : "\n") + ("Tool error: " + *toolError);
    if (feedback.empty())
        return std::nullopt;
    return feedback;
}

} // namespace tolvin
