// The `read_task_state` tool: a planner reads the per-step record of its own run (plans,
// tool calls, observations), to check what earlier steps did before the next mutation.
#pragma once

#include "Agent/AgentTool.hpp"
#include "Agent/Tools/RunState/AgentRunStateStore.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tolvin {

// Which step records a request selects.
enum class TaskStateScope {
    // The record with the highest step index.
    current,
    all,
    // The record of "step_index".
    step,
    // The last record below the current step index.
    latestCompleted,
};

template<>
struct EnumTraits<TaskStateScope> {
    static constexpr std::string_view name = "Scope";
    static constexpr std::array values {
        std::pair { TaskStateScope::current, std::string_view("current") },
        std::pair { TaskStateScope::all, std::string_view("all") },
        std::pair { TaskStateScope::step, std::string_view("step") },
        std::pair { TaskStateScope::latestCompleted, std::string_view("latest_completed") },
    };
};

// Absent optional fields are left out, never null; "args" of a call that was asked for is
// written even when the recorded arguments are null.
struct TaskToolCall {
    std::string name {};
    std::optional<AnyCodableValue> args {};

    bool operator==(const TaskToolCall&) const = default;
    AnyCodableValue toJSON() const;
    static TaskToolCall fromJSON(const AnyCodableValue& value);
};

struct TaskObservation {
    std::string toolName {};
    std::optional<std::string> error {};
    std::optional<Date> startedAt {};
    std::optional<Date> completedAt {};
    std::optional<AnyCodableValue> input {};
    std::optional<AnyCodableValue> output {};

    bool operator==(const TaskObservation&) const = default;
    AnyCodableValue toJSON() const;
    static TaskObservation fromJSON(const AnyCodableValue& value);
};

struct TaskStepState {
    int64_t stepIndex = 0;
    // The plan's fields; absent when the step has no plan.
    std::optional<AgentPlanDecision> decision {};
    std::optional<bool> needMoreInfo {};
    std::optional<AgentToolCallMode> toolCallMode {};
    std::vector<TaskToolCall> toolCalls {};
    std::optional<int64_t> plannerAttempt {};
    std::optional<std::string> feedback {};
    std::optional<int64_t> expansionLevel {};
    std::vector<TaskObservation> observations {};
    Date updatedAt {};

    bool operator==(const TaskStepState&) const = default;
    AnyCodableValue toJSON() const;
    static TaskStepState fromJSON(const AnyCodableValue& value);
};

struct TaskStateResponse {
    Uuid runID {};
    int64_t currentStepIndex = 0;
    // Every record of the run, whatever the scope selected.
    int64_t totalSteps = 0;
    TaskStateScope selectedScope = TaskStateScope::latestCompleted;
    std::optional<AgentOutcome> outcome {};
    std::optional<std::string> outcomeMessage {};
    std::vector<TaskStepState> steps {};

    bool operator==(const TaskStateResponse&) const = default;
    AnyCodableValue toJSON() const;
    static TaskStateResponse fromJSON(const AnyCodableValue& value);
};

class ReadTaskStateTool final : public AgentTool {
public:
    using Scope = TaskStateScope;

    struct Request {
        // Absent: step when a step index is given, else latestCompleted.
        std::optional<Scope> scope {};
        std::optional<int64_t> stepIndex {};
        // When given, must be the run's id (in either letter case).
        std::optional<Uuid> runID {};
        std::optional<bool> includePayload {};
        std::optional<bool> includeToolArgs {};

        bool operator==(const Request&) const = default;
        AnyCodableValue toJSON() const;
        static Request fromJSON(const AnyCodableValue& value);
    };

    explicit ReadTaskStateTool(std::shared_ptr<const AgentRunStateStore> store);

    AgentToolSpec spec() const override { return m_spec; }
    // Throws the decoder's errors, and RunStateToolError for another run's id, a step scope
    // without an index, or an index without a record.
    AnyCodableValue run(const AnyCodableValue& input, const AgentToolContext& context, std::stop_token stopToken) override;

private:
    AgentToolSpec m_spec;
    std::shared_ptr<const AgentRunStateStore> m_store;
};

} // namespace tolvin
