/*
 * Turns tool specifications, run memories and history figures into JSON values for the planner
 * prompt. The `of` functions pick and default the fields of a tool, and each `toJSON` then writes
 * its record through a `JsonKeyedWriter`, nesting lists of records with `plannerJSONValue`.
 * `encodeIfPresent` leaves absent fields out, while `encode` is used for those that are always
 * written.
 */
#include "Agent/Runner/PlannerContextRecords.hpp"

#include "Agent/Runner/PlannerJSON.hpp"

#include <algorithm>

namespace tolvin {

namespace {

// Keeps a missing mode absent, so that each caller decides what it means: the catalogue fills in
// "serial", the details omit the key.
std::optional<std::string> executionName(const std::optional<AgentToolExecutionMode>& mode)
{
    if (!mode)
        return std::nullopt;
    return std::string(rawValue(*mode));
}

} // namespace

PlannerCatalogTool PlannerCatalogTool::of(const AgentToolCatalogEntry& entry)
{
    return { entry.name, entry.summary, executionName(entry.execution).value_or("serial") };
}

AnyCodableValue PlannerCatalogTool::toJSON() const
{
    return JsonKeyedWriter().encode("name", name).encode("summary", summary).encode("execution", execution).finish();
}

AnyCodableValue PlannerCatalogEnvelope::toJSON() const
{
    return JsonKeyedWriter().encode("tools", plannerJSONValue(tools)).finish();
}

PlannerToolDetails PlannerToolDetails::of(const AgentToolSpec& spec)
{
    // Stays absent for a missing and for an empty list alike, so neither puts an "examples" key in
    // the prompt.
    std::optional<JsonArray> examples;
    // `min` keeps the end iterator within the list: five examples give the first two, one gives
    // that one.
    if (spec.examples && !spec.examples->empty())
        examples.emplace(spec.examples->begin(), spec.examples->begin() + std::min<size_t>(spec.examples->size(), 2));
    // Designated initialisers must follow the declaration order of the members, so a new field
    // needs the same place in both.
    return {
        .name = spec.name,
        .execution = executionName(spec.execution),
        .notes = spec.notes,
        .inputSchema = spec.inputSchema,
        .outputSchema = spec.outputSchema,
        .mediaOutputPaths = spec.mediaOutputPaths,
        .examples = std::move(examples),
    };
}

// The order of these calls does not reach the prompt, because `encodePlannerJSON` sorts the keys.
// The key texts do, so renaming one changes what the planner reads.
AnyCodableValue PlannerToolDetails::toJSON() const
{
    return JsonKeyedWriter()
        .encode("name", name)
        .encodeIfPresent("execution", execution)
        .encodeIfPresent("notes", notes)
        .encodeIfPresent("input_schema", inputSchema)
        .encodeIfPresent("output_schema", outputSchema)
        .encodeIfPresent("media_output_paths", mediaOutputPaths)
        .encodeIfPresent("examples", examples)
        .finish();
}

// The lists and the count are written unconditionally, so a mutation that changed nothing is still
// reported as such; status, checkpoint fields and hashes appear only when known.
AnyCodableValue PlannerMutationMemory::toJSON() const
{
    return JsonKeyedWriter()
        .encode("tool_name", toolName)
        .encodeIfPresent("outcome_status", outcomeStatus)
        .encode("outcome_reason_codes", outcomeReasonCodes)
        .encode("changed_count", changedCount)
        .encode("target_card_ids", targetCardIDs)
        .encode("changed_card_ids", changedCardIDs)
        .encodeIfPresent("checkpoint_command", checkpointCommand)
        .encodeIfPresent("checkpoint_id", checkpointID)
        .encodeIfPresent("before_state_hash", beforeStateHash)
        .encodeIfPresent("after_state_hash", afterStateHash)
        .finish();
}

AnyCodableValue PlannerConversationRunMemory::toJSON() const
{
    // The mutation events pass through `plannerJSONValue`, so each one follows its own `toJSON`
    // and its rules for absent fields.
    return JsonKeyedWriter()
        .encode("run_id", runID)
        .encode("query", query)
        .encode("outcome", outcome)
        .encode("tools_used", toolsUsed)
        .encode("failed_tools", failedTools)
        .encode("mutation_events", plannerJSONValue(mutationEvents))
        .finish();
}

AnyCodableValue PlannerHistoryContext::toJSON() const
{
    return JsonKeyedWriter()
        .encode("mode", mode)
        .encode("total_items", totalItems)
        .encode("omitted_count", omittedCount)
        .encode("window_items", windowItems)
        .encode("older_summary", olderSummary)
        .finish();
}

AnyCodableValue PlannerContextEdits::toJSON() const
{
    return JsonKeyedWriter()
        .encode("history_trimmed_items", historyTrimmedItems)
        .encode("observation_window_size", observationWindowSize)
        .encode("observation_artifact_refs", observationArtifactRefs)
        .finish();
}

} // namespace tolvin
