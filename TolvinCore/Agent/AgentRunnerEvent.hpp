// One progress report of the in-process agent runner.
#pragma once

#include "Agent/AgentPlan.hpp"
#include "Agent/AgentResult.hpp"
#include "Platform/DateTime.hpp"
#include "Platform/Uuid.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace tolvin {

enum class AgentRunnerStage {
    started,
    // Asking the planner, retrying it, or streaming its reasoning.
    planning,
    planReady,
    // A tool is about to run, or a running tool streams its reasoning.
    toolCall,
    // A call ended: completed, failed, not found or skipped.
    toolResult,
    answering,
    finished,
    // Never emitted here: the runner ends every run with `finished`.
    failed,
};

template<>
struct EnumTraits<AgentRunnerStage> {
    static constexpr std::string_view name = "AgentRunnerStage";
    static constexpr std::array values {
        std::pair { AgentRunnerStage::started, std::string_view("started") },
        std::pair { AgentRunnerStage::planning, std::string_view("planning") },
        std::pair { AgentRunnerStage::planReady, std::string_view("plan_ready") },
        std::pair { AgentRunnerStage::toolCall, std::string_view("tool_call") },
        std::pair { AgentRunnerStage::toolResult, std::string_view("tool_result") },
        std::pair { AgentRunnerStage::answering, std::string_view("answering") },
        std::pair { AgentRunnerStage::finished, std::string_view("finished") },
        std::pair { AgentRunnerStage::failed, std::string_view("failed") },
    };
};

// Unlike the step records, the JSON keys are the field names themselves ("runID",
// "stepIndex").
struct AgentRunnerEvent {
    AgentRunnerStage stage = AgentRunnerStage::started;
    Uuid runID {};
    std::optional<int64_t> stepIndex {};
    // The planner attempt within the step, from 1.
    std::optional<int64_t> attempt {};
    std::optional<std::string> toolName {};
    std::optional<AgentPlanDecision> decision {};
    std::optional<AgentOutcome> outcome {};
    // A short status line; absent on events that carry a delta.
    std::optional<std::string> message {};
    std::optional<std::string> thinkingDelta {};
    std::optional<std::string> responseDelta {};
    Date timestamp {};

    AnyCodableValue toJSON() const;
    static AgentRunnerEvent fromJSON(const AnyCodableValue& value);
};

} // namespace tolvin
