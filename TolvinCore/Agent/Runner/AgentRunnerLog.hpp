// The log lines of the agent runner: subsystem "com.Tolvin.agent", category "runner",
// info level, each a fixed "AgentRunner …" text in the line's "message" field.
#pragma once

#include "Agent/AgentPlan.hpp"
#include "Agent/AgentRunnerEvent.hpp"
#include "Platform/Log.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tolvin {

// Text arguments are clipped to RunnerText::logLimit characters (event messages are not),
// and nothing is built unless the info level is enabled.
struct AgentRunnerLog {
    AgentRunnerLog() = delete;

    static const Logger& logger();

    // The stage line of an emitted event, or absent when the event is not logged: it
    // carries a delta, or it is a tool_call without a message.
    static std::optional<std::string> stageLine(const AgentRunnerEvent& event);

    static void stage(const AgentRunnerEvent& event);
    static void query(std::string_view query, size_t historyCount);
    static void plan(int64_t stepIndex, const AgentPlan& plan);
    static void answer(int64_t stepIndex, std::string_view message);
    static void askUser(int64_t stepIndex, std::string_view question);
    static void gracefulFallback(int64_t stepIndex, std::string_view reason);
    static void toolCall(int64_t stepIndex, std::string_view tool, const AnyCodableValue& input);
    static void toolMissing(int64_t stepIndex, std::string_view tool);
    static void toolResult(int64_t stepIndex, std::string_view tool, const AnyCodableValue& output);
    static void toolError(int64_t stepIndex, std::string_view tool, std::string_view error);

    // A value's pretty, key-sorted JSON text; "" when absent or not encodable.
    static std::string argsString(const AnyCodableValue* value);
};

} // namespace tolvin
