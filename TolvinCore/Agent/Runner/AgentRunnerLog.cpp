/*
 * Writes the progress of an agent run to the log, one info-level line for each call that passes
 * its filters. Most methods hand `write` an event name and a lambda that joins the text. `stage`
 * instead asks `stageLine`, because an event may yield no line. Queries, messages, reasons, errors
 * and JSON values go through `clipped`, while tool names and event messages are written whole. The
 * methods share nothing but the logger.
 */
#include "Agent/Runner/AgentRunnerLog.hpp"

#include "Agent/Runner/RunnerText.hpp"

namespace tolvin {

namespace {

// Runs `build` at most once and before returning, so the callers' lambdas may capture by reference
// and use views that live only for the call.
template<typename Build>
void write(std::string_view event, Build&& build)
{
    if (!Logger::isEnabled(LogLevel::info))
        return;
    AgentRunnerLog::logger().info(event, { { "message", build() } });
}

std::string clipped(std::string_view text)
{
    return RunnerText::clippedForLog(text);
}

// Absent text becomes "-", but text that is present and empty stays empty, so "tool=-" and "tool="
// are different cases in the log.
std::string orDash(const std::optional<std::string>& text)
{
    return text ? *text : "-";
}

template<typename E>
std::string rawOrDash(const std::optional<E>& value)
{
    return value ? std::string(rawValue(*value)) : "-";
}

} // namespace

const Logger& AgentRunnerLog::logger()
{
    // Built on the first call, once even when threads race for it, and kept until the program
    // ends, so the returned reference can be held.
    static const Logger log { "com.Tolvin.agent", "runner" };
    return log;
}

std::optional<std::string> AgentRunnerLog::stageLine(const AgentRunnerEvent& event)
{
    // Tested first, so an event that carries a delta is dropped even if it also has a message.
    if (event.thinkingDelta || event.responseDelta)
        return std::nullopt;
    // An empty message counts as none: it drops a tool call event and adds no "msg=" to other
    // stages.
    const bool hasMessage = event.message && !event.message->empty();
    if (event.stage == AgentRunnerStage::toolCall && !hasMessage)
        return std::nullopt;
    std::string line = "AgentRunner stage=" + std::string(rawValue(event.stage)) + " step=" + std::to_string(event.stepIndex.value_or(-1))
        + " attempt=" + std::to_string(event.attempt.value_or(0)) + " tool=" + orDash(event.toolName) + " decision=" + rawOrDash(event.decision)
        + " outcome=" + rawOrDash(event.outcome);
    // Free text goes last, where spaces in it cannot split the fixed fields.
    if (hasMessage)
        line += " msg=" + *event.message;
    return line;
}

void AgentRunnerLog::stage(const AgentRunnerEvent& event)
{
    // This path bypasses `write`, so it needs its own level test to avoid building a line that
    // nobody reads.
    if (!Logger::isEnabled(LogLevel::info))
        return;
    if (auto line = stageLine(event))
        logger().info("agent_runner_stage", { { "message", *line } });
}

void AgentRunnerLog::query(std::string_view query, size_t historyCount)
{
    write("agent_runner_query", [&] { return "AgentRunner query=" + clipped(query) + " history_count=" + std::to_string(historyCount); });
}

void AgentRunnerLog::plan(int64_t stepIndex, const AgentPlan& plan)
{
    write("agent_runner_plan", [&] {
        // Only the first call is named and has its arguments logged. A plan with three calls shows
        // the first one's name and "tool_count=3"; a plan with none shows "tool=-" and
        // "tool_count=0".
        const auto* first = plan.toolCalls.empty() ? nullptr : &plan.toolCalls.front();
        return "AgentRunner plan step=" + std::to_string(stepIndex) + " decision=" + std::string(rawValue(plan.decision))
            + " need_more_info=" + (plan.needMoreInfo ? "true" : "false") + " tool=" + (first ? first->name : "-")
            + " tool_count=" + std::to_string(plan.toolCalls.size()) + " args=" + clipped(argsString(first ? &first->args : nullptr));
    });
}

void AgentRunnerLog::answer(int64_t stepIndex, std::string_view message)
{
    write("agent_runner_answer", [&] { return "AgentRunner answer step=" + std::to_string(stepIndex) + " message=" + clipped(message); });
}

void AgentRunnerLog::askUser(int64_t stepIndex, std::string_view question)
{
    write("agent_runner_ask_user", [&] { return "AgentRunner ask_user step=" + std::to_string(stepIndex) + " question=" + clipped(question); });
}

void AgentRunnerLog::gracefulFallback(int64_t stepIndex, std::string_view reason)
{
    write("agent_runner_graceful_fallback",
        [&] { return "AgentRunner graceful_fallback step=" + std::to_string(stepIndex) + " reason=" + clipped(reason); });
}

void AgentRunnerLog::toolCall(int64_t stepIndex, std::string_view tool, const AnyCodableValue& input)
{
    // The JSON text is built in full and clipped afterwards, so a long input may be logged as
    // incomplete JSON.
    write("agent_runner_tool_call", [&] {
        return "AgentRunner tool_call step=" + std::to_string(stepIndex) + " tool=" + std::string(tool) + " input=" + clipped(argsString(&input));
    });
}

void AgentRunnerLog::toolMissing(int64_t stepIndex, std::string_view tool)
{
    write("agent_runner_tool_missing", [&] { return "AgentRunner tool_missing step=" + std::to_string(stepIndex) + " tool=" + std::string(tool); });
}

void AgentRunnerLog::toolResult(int64_t stepIndex, std::string_view tool, const AnyCodableValue& output)
{
    write("agent_runner_tool_result", [&] {
        return "AgentRunner tool_result step=" + std::to_string(stepIndex) + " tool=" + std::string(tool) + " output=" + clipped(argsString(&output));
    });
}

void AgentRunnerLog::toolError(int64_t stepIndex, std::string_view tool, std::string_view error)
{
    write("agent_runner_tool_error", [&] {
        return "AgentRunner tool_error step=" + std::to_string(stepIndex) + " tool=" + std::string(tool) + " error=" + clipped(error);
    });
}

// Takes a pointer so that `plan` can pass null when there is no first call.
std::string AgentRunnerLog::argsString(const AnyCodableValue* value)
{
    return value ? value->jsonString().value_or("") : "";
}

} // namespace tolvin
