/*
 * Answers a planner's question about its own run by turning a snapshot of the run-state store into
 * JSON. A call flows through run: the input is decoded, a given run id is checked, a scope is
 * settled, selectSteps picks the records and stepState cuts each down to what was asked for. The
 * store is only read, through a pointer to const. The toJSON and fromJSON pairs fix the wire form,
 * so a key changed in one has to change in the other, and in the schema text where it appears
 * there.
 */
#include "Agent/Tools/RunState/ReadTaskStateTool.hpp"

#include "Agent/AgentToolCoding.hpp"
#include "Agent/ContractSchemaText.hpp"
#include "Agent/Tools/RunState/RunStateToolError.hpp"

namespace tolvin {

namespace {

using StepRecord = AgentRunStateStore::StepRecord;

// Returns copies of the chosen records, in the snapshot's order. Both current and latestCompleted
// rely on that order being ascending by step index, since they search from the back. An empty
// result is a normal answer for every scope but step, which throws instead.
std::vector<StepRecord> selectSteps(const AgentRunStateStore::Snapshot& snapshot, TaskStateScope scope, std::optional<int64_t> stepIndex)
{
    const auto& steps = snapshot.steps;
    switch (scope) {
    case TaskStateScope::current:
        // back() on an empty vector is undefined, so a run without records has to be caught first.
        return steps.empty() ? std::vector<StepRecord> {} : std::vector { steps.back() };
    case TaskStateScope::all:
        return steps;
    case TaskStateScope::step: {
        // Reached without an index only when the caller named scope=step outright, because run
        // picks this scope by itself only when an index is present.
        if (!stepIndex)
            throw RunStateToolError::invalidInput("step_index is required when scope=step.");
        // Matches the recorded step index, not the position in the vector, so gaps in the
        // numbering do no harm. Should two records share an index, the first one wins.
        for (const auto& step : steps) {
            if (step.stepIndex == *stepIndex)
                return { step };
        }
        throw RunStateToolError::invalidInput("No step found for step_index=" + std::to_string(*stepIndex) + ".");
    }
    case TaskStateScope::latestCompleted:
        // Walks back to the last record strictly below the current index. With records 1, 2, 3 and
        // a current index of 3, record 3 is passed over and 2 is returned; with only record 3 the
        // result is empty.
        for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
            if (step->stepIndex < snapshot.currentStepIndex)
                return { *step };
        }
        return {};
    }
    // Every enumerator returns or throws above; this covers a value outside the enumeration.
    return {};
}

// Builds the outgoing form of one record. The two flags only leave data out: names, errors and
// times are copied whatever they say, so a caller can still see what ran and how it ended.
TaskStepState stepState(const StepRecord& record, bool includePayload, bool includeToolArgs)
{
    TaskStepState state {
        .stepIndex = record.stepIndex,
        .plannerAttempt = record.plannerAttempt,
        .feedback = record.feedback,
        .expansionLevel = record.expansionLevel,
        .updatedAt = record.updatedAt,
    };
    // Without a plan the three optional fields stay absent and the list of calls stays empty.
    if (record.plan) {
        state.decision = record.plan->decision;
        state.needMoreInfo = record.plan->needMoreInfo;
        state.toolCallMode = record.plan->toolCallMode;
        for (const auto& call : record.plan->toolCalls)
            state.toolCalls.push_back({ call.name, includeToolArgs ? std::optional(call.args) : std::nullopt });
    }
    // An input or output missing from the answer can mean that payloads were not asked for or that
    // none was recorded; the observation itself does not tell which.
    for (const auto& observation : record.observations) {
        state.observations.push_back({
            .toolName = observation.toolName,
            .error = observation.error,
            .startedAt = observation.startedAt,
            .completedAt = observation.completedAt,
            .input = includePayload ? observation.input : std::nullopt,
            .output = includePayload ? observation.output : std::nullopt,
        });
    }
    return state;
}

} // namespace

AnyCodableValue TaskToolCall::toJSON() const
{
    return JsonKeyedWriter().encode("name", name).encodeIfPresent("args", args).finish();
}

TaskToolCall TaskToolCall::fromJSON(const AnyCodableValue& value)
{
    JsonKeyedReader reader(value);
    return { .name = reader.decode<std::string>("name"), .args = reader.decodeIfPresent<AnyCodableValue>("args") };
}

AnyCodableValue TaskObservation::toJSON() const
{
    return JsonKeyedWriter()
        .encode("tool_name", toolName)
        .encodeIfPresent("error", error)
        .encodeIfPresent("started_at", startedAt)
        .encodeIfPresent("completed_at", completedAt)
        .encodeIfPresent("input", input)
        .encodeIfPresent("output", output)
        .finish();
}

TaskObservation TaskObservation::fromJSON(const AnyCodableValue& value)
{
    JsonKeyedReader reader(value);
    return {
        .toolName = reader.decode<std::string>("tool_name"),
        .error = reader.decodeIfPresent<std::string>("error"),
        .startedAt = reader.decodeIfPresent<Date>("started_at"),
        .completedAt = reader.decodeIfPresent<Date>("completed_at"),
        .input = reader.decodeIfPresent<AnyCodableValue>("input"),
        .output = reader.decodeIfPresent<AnyCodableValue>("output"),
    };
}

// The two lists are written even when empty, because fromJSON decodes them as required keys; a
// step without a plan therefore carries an empty "tool_calls" array.
AnyCodableValue TaskStepState::toJSON() const
{
    return JsonKeyedWriter()
        .encode("step_index", stepIndex)
        .encodeIfPresent("decision", decision)
        .encodeIfPresent("need_more_info", needMoreInfo)
        .encodeIfPresent("tool_call_mode", toolCallMode)
        .encode("tool_calls", toolCalls)
        .encodeIfPresent("planner_attempt", plannerAttempt)
        .encodeIfPresent("feedback", feedback)
        .encodeIfPresent("expansion_level", expansionLevel)
        .encode("observations", observations)
        .encode("updated_at", updatedAt)
        .finish();
}

TaskStepState TaskStepState::fromJSON(const AnyCodableValue& value)
{
    JsonKeyedReader reader(value);
    return {
        .stepIndex = reader.decode<int64_t>("step_index"),
        .decision = reader.decodeIfPresent<AgentPlanDecision>("decision"),
        .needMoreInfo = reader.decodeIfPresent<bool>("need_more_info"),
        .toolCallMode = reader.decodeIfPresent<AgentToolCallMode>("tool_call_mode"),
        .toolCalls = reader.decode<std::vector<TaskToolCall>>("tool_calls"),
        .plannerAttempt = reader.decodeIfPresent<int64_t>("planner_attempt"),
        .feedback = reader.decodeIfPresent<std::string>("feedback"),
        .expansionLevel = reader.decodeIfPresent<int64_t>("expansion_level"),
        .observations = reader.decode<std::vector<TaskObservation>>("observations"),
        .updatedAt = reader.decode<Date>("updated_at"),
    };
}

// The keys written unconditionally here are the ones the output schema lists as required; keep the
// two in step.
AnyCodableValue TaskStateResponse::toJSON() const
{
    return JsonKeyedWriter()
        .encode("run_id", runID)
        .encode("current_step_index", currentStepIndex)
        .encode("total_steps", totalSteps)
        .encode("selected_scope", selectedScope)
        .encodeIfPresent("outcome", outcome)
        .encodeIfPresent("outcome_message", outcomeMessage)
        .encode("steps", steps)
        .finish();
}

TaskStateResponse TaskStateResponse::fromJSON(const AnyCodableValue& value)
{
    JsonKeyedReader reader(value);
    return {
        .runID = reader.decode<Uuid>("run_id"),
        .currentStepIndex = reader.decode<int64_t>("current_step_index"),
        .totalSteps = reader.decode<int64_t>("total_steps"),
        .selectedScope = reader.decode<TaskStateScope>("selected_scope"),
        .outcome = reader.decodeIfPresent<AgentOutcome>("outcome"),
        .outcomeMessage = reader.decodeIfPresent<std::string>("outcome_message"),
        .steps = reader.decode<std::vector<TaskStepState>>("steps"),
    };
}

AnyCodableValue ReadTaskStateTool::Request::toJSON() const
{
    return JsonKeyedWriter()
        .encodeIfPresent("scope", scope)
        .encodeIfPresent("step_index", stepIndex)
        .encodeIfPresent("run_id", runID)
        .encodeIfPresent("include_payload", includePayload)
        .encodeIfPresent("include_tool_args", includeToolArgs)
        .finish();
}

// No key is required, so an empty object is a valid request; run fills in the defaults.
ReadTaskStateTool::Request ReadTaskStateTool::Request::fromJSON(const AnyCodableValue& value)
{
    JsonKeyedReader reader(value);
    return {
        .scope = reader.decodeIfPresent<Scope>("scope"),
        .stepIndex = reader.decodeIfPresent<int64_t>("step_index"),
        .runID = reader.decodeIfPresent<Uuid>("run_id"),
        .includePayload = reader.decodeIfPresent<bool>("include_payload"),
        .includeToolArgs = reader.decodeIfPresent<bool>("include_tool_args"),
    };
}

// The specification repeats by hand what the code does elsewhere: the scope names must match
// EnumTraits<TaskStateScope>, the property names Request::fromJSON, and the stated defaults those
// chosen in run.
ReadTaskStateTool::ReadTaskStateTool(std::shared_ptr<const AgentRunStateStore> store)
    : m_spec {
        .name = "read_task_state",
        .summary = "Read per-step task state for the current run (plans, tool calls, and observations).",
        .inputSchema = ContractSchemaText::parse(R"({
            "type": "object",
            "properties": {
                "scope": {"type": "string", "enum": ["current", "all", "step", "latest_completed"], "description": "Which step set to return. Default: latest_completed."},
                "step_index": {"type": "integer", "description": "Required when scope=step."},
                "run_id": {"type": "string", "description": "Optional run id guard. If provided, must match current run_id."},
                "include_payload": {"type": "boolean", "description": "Include observation input/output payloads."},
                "include_tool_args": {"type": "boolean", "description": "Include original tool args from the recorded plan."}
            }
        })"),
        .outputSchema = ContractSchemaText::parse(R"({
            "type": "object",
            "properties": {
                "run_id": {"type": "string"},
                "current_step_index": {"type": "integer"},
                "total_steps": {"type": "integer"},
                "selected_scope": {"type": "string"},
                "outcome": {"type": ["string", "null"]},
                "outcome_message": {"type": ["string", "null"]},
                "steps": {"type": "array"}
            },
            "required": ["run_id", "current_step_index", "total_steps", "selected_scope", "steps"]
        })"),
        .examples = JsonArray {
            JsonObject { { "scope", "latest_completed" } },
            JsonObject { { "scope", "step" }, { "step_index", 2 }, { "include_payload", true }, { "include_tool_args", true } },
            JsonObject { { "scope", "all" }, { "include_tool_args", false } },
        },
        .notes = "Use to verify prior step execution before the next mutation.\n"
                 "Defaults: scope=latest_completed.\n"
                 "Rules:\n"
                 "- If step_index is provided and scope is omitted, it is treated as scope=step.\n"
                 "- When scope=step, step_index is required.\n"
                 "Examples:\n"
                 "- {\"scope\":\"latest_completed\"}\n"
                 "- {\"scope\":\"step\",\"step_index\":2,\"include_payload\":true}\n"
                 "- {\"scope\":\"all\"}\n"
                 "Avoid repeated identical calls with unchanged args in consecutive steps.",
        .execution = AgentToolExecutionMode::serial,
    }
    , m_store(std::move(store))
{
}

AnyCodableValue ReadTaskStateTool::run(const AnyCodableValue& input, const AgentToolContext&, std::stop_token)
{
    const auto request = decode<Request>(input);
    // Taken once, so that the id check, the selection and the totals all describe the same moment.
    const auto snapshot = m_store->snapshot();
    if (request.runID && *request.runID != snapshot.runID)
        throw RunStateToolError::invalidInput("run_id does not match current run.");

    // An explicit scope beats the index: {"step_index": 2} selects step 2, {"scope": "all",
    // "step_index": 2} returns every record and ignores the index, and {} falls back to
    // latest_completed.
    const auto scope = request.scope.value_or(request.stepIndex ? Scope::step : Scope::latestCompleted);
    const bool includePayload = request.includePayload.value_or(false);
    const bool includeToolArgs = request.includeToolArgs.value_or(false);

    // Reports the scope that was settled on, which tells a caller who omitted it how the request
    // was understood. The total counts the whole snapshot, so it can exceed the number of steps
    // returned.
    TaskStateResponse response {
        .runID = snapshot.runID,
        .currentStepIndex = snapshot.currentStepIndex,
        .totalSteps = int64_t(snapshot.steps.size()),
        .selectedScope = scope,
        .outcome = snapshot.outcome,
        .outcomeMessage = snapshot.outcomeMessage,
    };
    // When selectSteps throws, the half-built response is dropped and the caller gets only the
    // error.
    for (const auto& record : selectSteps(snapshot, scope, request.stepIndex))
        response.steps.push_back(stepState(record, includePayload, includeToolArgs));
    return fromEncodable(response);
}

} // namespace tolvin
