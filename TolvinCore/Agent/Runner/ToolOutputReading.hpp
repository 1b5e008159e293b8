// What the agent runner reads from a tool's JSON output: failures reported in-band, the
// mutation summary and the board-state hash after a mutation; and the output that stands
// in for a repeated mutation it skipped.
#pragma once

#include "Agent/AgentMutationOutcome.hpp"
#include "Agent/AgentObservation.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin {

// Pure and never throwing: a member of the wrong kind, a missing one or a summary that
// does not decode simply gives nothing. An output that is not an object gives nothing.
struct ToolOutputReading {
    ToolOutputReading() = delete;

    // A scalar as text: booleans as "true"/"false", integers in decimal, doubles in the
    // shortest form that reads back ("2.0"), strings trimmed (possibly to ""). Absent for
    // arrays, objects, null and an absent value.
    static std::optional<std::string> scalarString(const AnyCodableValue* value);

    // The failure an output reports: a top-level "status" of "error" (any case, trimmed)
    // with its "error_code" and "message" (or "text"), then up to three failed "results"
    // entries. Absent when it reports none; never empty.
    static std::optional<std::string> inBandToolErrorMessage(const AnyCodableValue& output);

    // One line per failed call (the first three), then the fixed advice sentence.
    static std::string buildToolErrorFeedback(const std::vector<AgentObservation>& errors);

    // The output's "mutation" object, when it decodes with all five members.
    static std::optional<AgentMutationSummary> mutationSummary(const std::optional<AnyCodableValue>& output);

    // "mutation_outcome.after_state_hash", else "project_checkpoint_ref.checkpoint.after_state_hash";
    // trimmed, never empty.
    static std::optional<std::string> mutationCheckpointAfterStateHash(const std::optional<AnyCodableValue>& output);

    // An "ok" output with a no-effect mutation, the "redundant_skip" reason and an
    // unavailable checkpoint reference, all carrying `message`.
    static AnyCodableValue redundantMutationOutput(std::string_view message);
};

} // namespace tolvin
