// The records in which the planner's user prompt carries its context as JSON. They are
// only ever written, compactly with sorted keys (encodePlannerJSON).
#pragma once

#include "Agent/AgentHistoryItem.hpp"
#include "Agent/AgentMutationOutcome.hpp"
#include "Agent/AgentResult.hpp"
#include "Agent/AgentToolCatalogEntry.hpp"
#include "Platform/Uuid.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolvin {

// One entry of the tool catalogue.
struct PlannerCatalogTool {
    std::string name {};
    std::string summary {};
    // "serial" or "parallel"; tools without a mode are serial.
    std::string execution {};

    static PlannerCatalogTool of(const AgentToolCatalogEntry& entry);
    AnyCodableValue toJSON() const;
};

struct PlannerCatalogEnvelope {
    std::vector<PlannerCatalogTool> tools {};

    AnyCodableValue toJSON() const;
};

// The documentation of one tool; the summary is in the catalogue.
struct PlannerToolDetails {
    std::string name {};
    std::optional<std::string> execution {};
    std::optional<std::string> notes {};
    std::optional<AnyCodableValue> inputSchema {};
    std::optional<AnyCodableValue> outputSchema {};
    std::optional<std::vector<std::string>> mediaOutputPaths {};
    // At most two.
    std::optional<JsonArray> examples {};

    static PlannerToolDetails of(const AgentToolSpec& spec);
    AnyCodableValue toJSON() const;
};

// One mutation of an earlier run of the conversation.
struct PlannerMutationMemory {
    std::string toolName {};
    std::optional<AgentMutationOutcomeStatus> outcomeStatus {};
    std::vector<std::string> outcomeReasonCodes {};
    int64_t changedCount = 0;
    std::vector<std::string> targetCardIDs {};
    std::vector<std::string> changedCardIDs {};
    std::optional<std::string> checkpointCommand {};
    std::optional<std::string> checkpointID {};
    std::optional<std::string> beforeStateHash {};
    std::optional<std::string> afterStateHash {};

    AnyCodableValue toJSON() const;
};

// One earlier run of the conversation.
struct PlannerConversationRunMemory {
    Uuid runID {};
    std::string query {};
    AgentOutcome outcome = AgentOutcome::answer;
    std::vector<std::string> toolsUsed {};
    std::vector<std::string> failedTools {};
    std::vector<PlannerMutationMemory> mutationEvents {};

    AnyCodableValue toJSON() const;
};

// The chat history as the planner sees it: a window of the latest items and a summary
// of some items before it.
struct PlannerHistoryContext {
    std::string mode = "window_plus_summary";
    int64_t totalItems = 0;
    int64_t omittedCount = 0;
    std::vector<AgentHistoryItem> windowItems {};
    std::vector<AgentHistoryItem> olderSummary {};

    AnyCodableValue toJSON() const;
};

// What the prompt builder left out.
struct PlannerContextEdits {
    int64_t historyTrimmedItems = 0;
    // The configured window, not the number of observations shown.
    int64_t observationWindowSize = 0;
    int64_t observationArtifactRefs = 0;

    AnyCodableValue toJSON() const;
};

} // namespace tolvin
