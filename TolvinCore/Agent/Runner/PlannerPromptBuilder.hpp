// The text of a planner call: the user prompt with its labelled context sections, the
// dates it states, and the prompt-cache key shared by every call of a conversation on one
// day.
#pragma once

#include "Agent/AgentHistoryItem.hpp"
#include "Agent/AgentObservation.hpp"
#include "Agent/AgentToolCatalogEntry.hpp"
#include "Agent/Runner/AgentRunnerConfiguration.hpp"
#include "Agent/Runner/PlannerContextRecords.hpp"
#include "Agent/Tools/RunState/AgentConversationMemoryStore.hpp"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin {

// Everything one user prompt is made of besides the configuration.
struct PlannerPromptInput {
    std::string_view query;
    const std::vector<AgentHistoryItem>& history;
    // Oldest first.
    const std::vector<AgentConversationMemoryStore::RunMemory>& recentConversationRuns;
    const std::optional<std::string>& conversationGuide;
    // As the registry lists it (sorted by name).
    const std::vector<AgentToolCatalogEntry>& catalog;
    const std::map<std::string, AgentToolSpec>& knownToolDetails;
    // Compacted, the whole run so far.
    const std::vector<AgentObservation>& observations;
    const std::vector<AgentObservation>& latestStepObservations;
    int64_t expansionLevel;
    const std::optional<std::string>& feedback;
    std::string_view scratchSummary;
    // From 0.
    int64_t attempt;
    int64_t stepIndex;
    // The moment and zone the prompt's dates are told in.
    Date now;
    std::string_view timeZone;
};

class PlannerPromptBuilder {
public:
    explicit PlannerPromptBuilder(const AgentRunnerConfiguration& config);

    std::string userPrompt(const PlannerPromptInput& input) const;

    // The last plannerHistoryWindow items, and before them the last
    // plannerHistorySummaryEntries of the older ones, contents trimmed and cut to 320.
    PlannerHistoryContext compactHistoryContext(const std::vector<AgentHistoryItem>& history) const;

    // The last four runs, shortened for the prompt.
    static std::vector<PlannerConversationRunMemory> conversationRunMemory(const std::vector<AgentConversationMemoryStore::RunMemory>& runs);
    // "" without a guide or for a blank one; else the heading, the instruction and the
    // trimmed guide.
    static std::string renderConversationGuide(const std::optional<std::string>& guide);
    // Observations whose output object holds an "artifact_ref" object.
    static int64_t observationArtifactRefCount(const std::vector<AgentObservation>& observations);

    // "yyyy-MM-dd", "yyyy-MM-dd'T'HH:mm:ssXXXXX" and "MMMM d, yyyy" in en_US_POSIX.
    static std::string formatPlannerDate(Date date, std::string_view timeZone);
    static std::string formatPlannerDateTime(Date date, std::string_view timeZone);
    static std::string currentDateString(Date date, std::string_view timeZone);

    // "conversation:" + the trimmed id when it is not blank, else "run:" + the run id.
    static std::string cacheNamespace(const std::optional<std::string>& conversationID, const Uuid& runID);
    // "agent-planner-v4-" + FNV-1a of the system prompt, schema and catalogue.
    static std::string promptCacheKey(std::string_view systemPrompt, const JsonObject& plannerSchema,
        const std::vector<AgentToolCatalogEntry>& catalog, std::string_view cacheNamespace);

private:
    const int64_t m_observationWindow;
    const int64_t m_historyWindow;
    const int64_t m_historySummaryEntries;
    const bool m_visionEnabled;
    const int64_t m_maxImageAttachments;
};

} // namespace tolvin
