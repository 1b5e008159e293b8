// The tool calls of one planner step: arguments decoded, calls that would repeat a
// mutation at an unchanged board skipped, the rest run one after another or all at once,
// every call reported, and one observation returned per call in plan order.
#pragma once

#include "Agent/AgentPlan.hpp"
#include "Agent/AgentToolRegistry.hpp"
#include "Agent/Runner/AgentRunnerEventChannel.hpp"
#include "Agent/Runner/MutationBookkeeping.hpp"

#include <atomic>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

namespace tolvin {

class ToolCallExecution {
public:
    // What one step's calls run against.
    struct Environment {
        const AgentToolRegistry& registry;
        // Held weakly by the thinking relays handed to tools.
        std::shared_ptr<const AgentRunnerEventChannel> events;
        Uuid runID;
        int64_t stepIndex;
        // The run's step index as it moves on, for thinking text a tool reports late.
        std::shared_ptr<const std::atomic<int64_t>> currentStepIndex;
        std::stop_token stopToken;
    };

    // The calls of a plan by index: their decoded arguments and signatures, and which of
    // them run (ascending) and which are skipped (ascending).
    struct PreparedCalls {
        JsonArray decodedArgs;
        std::vector<std::string> signatures;
        std::vector<size_t> indicesToExecute;
        std::vector<size_t> redundantIndices;
    };

    // Judged against the bookkeeping as it stands before the step, so two identical
    // calls in one plan both run.
    static PreparedCalls prepare(const std::vector<AgentToolCall>& calls, const MutationBookkeeping& bookkeeping);

    explicit ToolCallExecution(Environment environment);

    // Runs the calls to execute (in parallel when the plan asks for it and there are
    // several), then reports the skipped ones. `executedBefore` is the run's count of
    // calls executed before this step, from which each call's attempt ordinal follows.
    std::vector<AgentObservation> execute(const AgentPlan& plan, const PreparedCalls& prepared, int64_t executedBefore,
        const MutationBookkeeping& bookkeeping) const;

    // One call; never throws: a missing tool, a thrown error and an error the output
    // reports all end in the observation.
    AgentObservation runTool(const AgentToolCall& call, const AnyCodableValue& decodedArgs, int64_t attempt) const;

    // A string that holds JSON text becomes that value; anything else stays as it is.
    static AnyCodableValue decodeToolArgs(const AnyCodableValue& args);
    // name + "|" + the arguments' compact key-sorted JSON ("[]" when not encodable).
    static std::string toolCallFingerprint(std::string_view name, const AnyCodableValue& args);

private:
    AgentToolContext::ThinkingHandler thinkingRelay(const std::string& toolName) const;
    AgentObservation skippedCall(const AgentToolCall& call, const AnyCodableValue& decodedArgs, const std::string& message) const;

    Environment m_environment;
};

} // namespace tolvin
