// One planner decision of an agent loop: answer, ask the user, or call tools.
#pragma once

#include "Platform/JsonCoding.hpp"

#include <optional>
#include <string>
#include <vector>

namespace tolvin {

enum class AgentPlanDecision { answer, askUser, callTool };

template<>
struct EnumTraits<AgentPlanDecision> {
    static constexpr std::string_view name = "AgentPlanDecision";
    static constexpr std::array values {
        std::pair { AgentPlanDecision::answer, std::string_view("answer") },
        std::pair { AgentPlanDecision::askUser, std::string_view("ask_user") },
        std::pair { AgentPlanDecision::callTool, std::string_view("call_tool") },
    };
};

// Whether a plan's calls run one after another or at the same time.
enum class AgentToolCallMode { serial, parallel };

template<>
struct EnumTraits<AgentToolCallMode> {
    static constexpr std::string_view name = "AgentToolCallMode";
    static constexpr std::array values {
        std::pair { AgentToolCallMode::serial, std::string_view("serial") },
        std::pair { AgentToolCallMode::parallel, std::string_view("parallel") },
    };
};

// One requested call: a registry tool name and its input. "args" is required, but JSON
// null is a valid input.
struct AgentToolCall {
    std::string name {};
    AnyCodableValue args {};

    bool operator==(const AgentToolCall&) const = default;

    AnyCodableValue toJSON() const;
    static AgentToolCall fromJSON(const AnyCodableValue& value);
};

// Read strictly: no alternative keys, defaults or conversions. The record does not check
// that it is consistent (an answer for `answer`, calls only for `callTool`, confidence in
// 0...1); the loop that consumes plans does.
struct AgentPlan {
    AgentPlanDecision decision = AgentPlanDecision::answer;
    double confidence = 0;
    bool needMoreInfo = false;
    std::optional<std::string> answer {};
    std::optional<std::string> question {};
    // Written as [] when empty, and required on reading.
    std::vector<AgentToolCall> toolCalls {};
    std::optional<AgentToolCallMode> toolCallMode {};

    bool operator==(const AgentPlan&) const = default;

    AnyCodableValue toJSON() const;
    static AgentPlan fromJSON(const AnyCodableValue& value);
};

} // namespace tolvin

template<>
struct std::hash<tolvin::AgentToolCall> {
    size_t operator()(const tolvin::AgentToolCall& call) const { return call.toJSON().hash(); }
};

template<>
struct std::hash<tolvin::AgentPlan> {
    size_t operator()(const tolvin::AgentPlan& plan) const { return plan.toJSON().hash(); }
};
