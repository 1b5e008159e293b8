/*
 * Turns the tool calls of a plan into observations in two stages. prepare decodes and fingerprints
 * each call and sorts it into run or skip; execute then needs that result together with the same
 * plan, because both are read by the same indices. Each executed call goes through runTool, which
 * looks the tool up, runs it and turns any failure into observation text. Events go out through
 * the shared channel along the way, and skipped calls get a made-up output instead of a run.
 */
#include "Agent/Runner/ToolCallExecution.hpp"

#include "Agent/Runner/AgentRunnerLog.hpp"
#include "Agent/Runner/ToolOutputReading.hpp"

#include <thread>

namespace tolvin {

ToolCallExecution::PreparedCalls ToolCallExecution::prepare(const std::vector<AgentToolCall>& calls, const MutationBookkeeping& bookkeeping)
{
    PreparedCalls prepared;
    for (size_t index = 0; index < calls.size(); ++index) {
        auto args = decodeToolArgs(calls[index].args);
        // The decoded form is fingerprinted, so arguments sent as JSON text and the same arguments
        // sent as an object share one signature.
        auto signature = toolCallFingerprint(calls[index].name, args);
        (bookkeeping.isRedundant(signature) ? prepared.redundantIndices : prepared.indicesToExecute).push_back(index);
        prepared.decodedArgs.push_back(std::move(args));
        prepared.signatures.push_back(std::move(signature));
    }
    return prepared;
}

ToolCallExecution::ToolCallExecution(Environment environment)
    : m_environment(std::move(environment))
{
}

std::vector<AgentObservation> ToolCallExecution::execute(const AgentPlan& plan, const PreparedCalls& prepared, int64_t executedBefore,
    const MutationBookkeeping& bookkeeping) const
{
    // Sized for the whole plan before anything runs, so each call can write its own slot while
    // others are running, without the vector moving.
    const auto& toExecute = prepared.indicesToExecute;
    std::vector<AgentObservation> observations(plan.toolCalls.size());
    const auto run = [&](size_t position) {
        // A position counts only the calls that run, an index counts all calls of the plan. With
        // call 0 skipped, calls 1 and 2 to run and executedBefore 4, call 2 has position 1 and
        // attempt 4 + 1 + 1 = 6.
        const size_t index = toExecute[position];
        observations[index] = runTool(plan.toolCalls[index], prepared.decodedArgs[index], executedBefore + static_cast<int64_t>(position) + 1);
    };
    if (plan.toolCallMode == AgentToolCallMode::parallel && toExecute.size() > 1) {
        // All at once, each on a thread of its own; results land in their own slots, so
        // they come out in plan order whatever order the calls finish in.
        std::vector<std::jthread> calls;
        // The threads join when this vector leaves the block, so every slot is filled and the
        // locals captured by reference are still alive until the last call ends.
        calls.reserve(toExecute.size());
        for (size_t position = 0; position < toExecute.size(); ++position)
            calls.emplace_back(run, position);
    } else {
        for (size_t position = 0; position < toExecute.size(); ++position)
            run(position);
    }
    // Skipped calls are reported after all the executed ones, whatever their place in the plan,
    // and use up no attempt number.
    for (size_t index : prepared.redundantIndices) {
        const auto message = bookkeeping.skipMessage();
        m_environment.events->emit({ .stage = AgentRunnerStage::toolResult, .runID = m_environment.runID, .stepIndex = m_environment.stepIndex,
            .toolName = plan.toolCalls[index].name, .message = message });
        observations[index] = skippedCall(plan.toolCalls[index], prepared.decodedArgs[index], message);
    }
    return observations;
}

AgentObservation ToolCallExecution::runTool(const AgentToolCall& call, const AnyCodableValue& decodedArgs, int64_t attempt) const
{
    const auto& events = *m_environment.events;
    const auto step = m_environment.stepIndex;
    const auto tool = m_environment.registry.tool(call.name);
    const auto startedAt = events.now();
    AgentObservation observation { .toolName = call.name, .input = decodedArgs, .startedAt = startedAt };
    const auto report = [&](std::string message) {
        events.emit({ .stage = AgentRunnerStage::toolResult, .runID = m_environment.runID, .stepIndex = step, .toolName = call.name,
            .message = std::move(message) });
    };

    // A missing tool gets a toolResult event with no toolCall event before it, since nothing was
    // started.
    if (!tool) {
        AgentRunnerLog::toolMissing(step, call.name);
        report("Tool not found.");
        observation.error = "Tool not found: " + call.name;
        observation.completedAt = events.now();
        return observation;
    }

    events.emit({ .stage = AgentRunnerStage::toolCall, .runID = m_environment.runID, .stepIndex = step, .toolName = call.name,
        .message = "Running tool." });
    AgentRunnerLog::toolCall(step, call.name, decodedArgs);
    const AgentToolContext context(m_environment.runID, step, attempt, startedAt, thinkingRelay(call.name));
    AnyCodableValue output;
    // No exception from the tool may leave this function: in parallel mode it runs on a thread of
    // its own, where an uncaught exception would end the process. The second handler covers thrown
    // values that are not standard exceptions.
    try {
        output = tool->run(decodedArgs, context, m_environment.stopToken);
    } catch (const std::exception& error) {
        AgentRunnerLog::toolError(step, call.name, error.what());
        report("Tool failed: " + std::string(error.what()));
        observation.error = error.what();
        observation.completedAt = events.now();
        return observation;
    } catch (...) {
        constexpr std::string_view unknown = "The tool failed with an unknown error.";
        AgentRunnerLog::toolError(step, call.name, unknown);
        report("Tool failed: " + std::string(unknown));
        observation.error = std::string(unknown);
        observation.completedAt = events.now();
        return observation;
    }

    // Read before the output is moved into the observation. A tool that returns normally but
    // reports a failure leaves both its output and an error there.
    auto inBandError = ToolOutputReading::inBandToolErrorMessage(output);
    AgentRunnerLog::toolResult(step, call.name, output);
    report(inBandError ? "Tool reported error payload: " + *inBandError : "Tool completed.");
    observation.output = std::move(output);
    observation.error = std::move(inBandError);
    observation.completedAt = events.now();
    return observation;
}

// The text {"id":1} becomes an object with one member, while the text hello does not parse and
// reaches the tool as the string it was.
AnyCodableValue ToolCallExecution::decodeToolArgs(const AnyCodableValue& args)
{
    const auto* text = args.stringValue();
    if (!text)
        return args;
    try {
        return AnyCodableValue::parse(*text);
    } catch (const std::exception&) {
        return args;
    }
}

// Canonical writing makes the member order of the arguments irrelevant, so {"b":2,"a":1} and
// {"a":1,"b":2} match. Arguments that cannot be encoded all share "[]", so such calls to one tool
// have equal fingerprints.
std::string ToolCallExecution::toolCallFingerprint(std::string_view name, const AnyCodableValue& args)
{
    std::string json;
    try {
        json = args.serialized(JsonWriteOptions::canonical());
    } catch (const std::exception&) {
        json = "[]";
    }
    return std::string(name) + "|" + json;
}

// The handler captures copies and a weak reference, not this object, so a tool may keep it after
// the step. Once the channel is gone it does nothing, and the step index is loaded when text
// arrives, not when the handler is made.
AgentToolContext::ThinkingHandler ToolCallExecution::thinkingRelay(const std::string& toolName) const
{
    std::weak_ptr<const AgentRunnerEventChannel> events = m_environment.events;
    return [events, toolName, runID = m_environment.runID, step = m_environment.currentStepIndex](const std::string& text) {
        const auto channel = events.lock();
        if (!channel || text.empty())
            return;
        channel->deliver({ .stage = AgentRunnerStage::toolCall, .runID = runID, .stepIndex = step->load(), .toolName = toolName,
            .thinkingDelta = text });
    };
}

// The observation carries no error, so a skipped call reads as a success that changed nothing.
AgentObservation ToolCallExecution::skippedCall(const AgentToolCall& call, const AnyCodableValue& decodedArgs, const std::string& message) const
{
    AgentObservation observation { .toolName = call.name, .input = decodedArgs, .output = ToolOutputReading::redundantMutationOutput(message) };
    observation.startedAt = m_environment.events->now();
    observation.completedAt = m_environment.events->now();
    return observation;
}

} // namespace tolvin
