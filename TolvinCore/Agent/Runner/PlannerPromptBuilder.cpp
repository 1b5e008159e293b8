/*
 * Turns the state of one agent run into the text of a planner call. userPrompt first shrinks its
 * input: history to a window and a short summary, prior runs to small records, observations to
 * those at the end. It then appends labelled sections in a fixed order, writing the structured
 * ones with encodePlannerJSON. The limits come from the configuration read at construction or from
 * the constants below, and no method changes any state. The cache functions stand beside this:
 * cacheNamespace names a scope, and promptCacheKey hashes such a scope with the system prompt,
 * schema and catalogue.
 */
#include "Agent/Runner/PlannerPromptBuilder.hpp"

#include "Agent/Runner/PlannerJSON.hpp"
#include "Agent/Runner/RunnerText.hpp"
#include "LLM/PromptCacheKey.hpp"
#include "Platform/DateFormatting.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace tolvin {

namespace {

// The limits work from opposite ends: runs and mutation events keep their last elements, while the
// used and failed tools keep their first.
constexpr size_t maxRecentRuns = 4;
constexpr size_t maxToolsUsed = 6;
constexpr size_t maxFailedTools = 4;
constexpr size_t maxMutationEvents = 4;
constexpr int64_t maxHistoryItemChars = 320;
constexpr int64_t maxRunQueryChars = 180;

// The state tools a planner may use to recall its run, with one example request each.
constexpr std::array<std::pair<std::string_view, std::string_view>, 5> stateTools { {
    { "read_conversation_state", R"({"include_history":true,"history_limit":12})" },
    { "read_task_state", R"({"scope":"latest_completed"})" },
    { "read_conversation_memory", R"({"limit":5})" },
    { "read_project_checkpoint_state",
        R"({"card_ids":["CARD_ID"],"mutation_limit":8,"mutation_window_for_cards":48,"detail_level":"digest","max_card_summaries":12})" },
    { "read_observation_artifact", R"({"artifact_id":"obs_EXAMPLE","max_chars":4000,"offset_chars":0})" },
} };

// Keeps the original order. Taking the smaller of count and size stops the iterator from going
// before begin(): with 3 items and a count of 4 it starts at end() - 3 and returns all three, and
// a count of 0 returns none.
template<typename T>
std::vector<T> lastElements(const std::vector<T>& items, size_t count)
{
    return { items.end() - static_cast<std::ptrdiff_t>(std::min(count, items.size())), items.end() };
}

template<typename T>
std::vector<T> firstElements(const std::vector<T>& items, size_t count)
{
    return { items.begin(), items.begin() + static_cast<std::ptrdiff_t>(std::min(count, items.size())) };
}

// The configured windows are signed. Cast directly, -1 would become a huge size_t and lastElements
// would keep everything; clamped first, a negative setting means an empty window.
size_t atLeastZero(int64_t value)
{
    return static_cast<size_t>(std::max<int64_t>(value, 0));
}

AgentHistoryItem compactHistoryItem(const AgentHistoryItem& item)
{
    return { .role = item.role, .content = RunnerText::trimmedAndCut(item.content, maxHistoryItemChars), .timestamp = item.timestamp };
}

PlannerMutationMemory mutationMemory(const AgentConversationMemoryStore::MutationEvent& event)
{
    PlannerMutationMemory memory {
        .toolName = event.toolName,
        .outcomeStatus = event.outcomeStatus,
        .outcomeReasonCodes = event.outcomeReasonCodes,
        .changedCount = event.changedCount,
        .targetCardIDs = event.targetCardIDs,
        .changedCardIDs = event.changedCardIDs,
    };
    // Without a checkpoint reference these four members keep the defaults of the record.
    if (const auto& reference = event.projectCheckpointRef) {
        memory.checkpointCommand = reference->command;
        memory.checkpointID = reference->checkpointID;
        memory.beforeStateHash = reference->beforeStateHash;
        memory.afterStateHash = reference->afterStateHash;
    }
    return memory;
}

std::vector<PlannerToolDetails> toolDocumentation(const std::map<std::string, AgentToolSpec>& knownToolDetails)
{
    // The map is ordered by the names' bytes, which is code-point order.
    std::vector<PlannerToolDetails> details;
    // The same set of tools therefore gives the same text, in whatever order their docs were
    // fetched.
    for (const auto& [name, spec] : knownToolDetails)
        details.push_back(PlannerToolDetails::of(spec));
    return details;
}

// The two state-tool sections: one line per tool the catalogue offers, with and without
// its example.
std::pair<std::string, std::string> stateToolSections(const std::vector<AgentToolCatalogEntry>& catalog)
{
    std::string names, examples;
    // Lines follow the order of stateTools, not that of the catalogue, and a name the catalogue
    // holds twice still gives one line.
    for (const auto& [tool, example] : stateTools) {
        const bool offered = std::any_of(catalog.begin(), catalog.end(), [&tool = tool](const auto& entry) { return entry.name == tool; });
        if (!offered)
            continue;
        names += (names.empty() ? "- " : "\n- ") + std::string(tool);
        examples += (examples.empty() ? "- " : "\n- ") + std::string(tool) + ": " + std::string(example);
    }
    // Both texts grow in the same pass, so one being empty means the other is too.
    if (names.empty())
        return { "- none", "- none" };
    return { names, examples };
}

} // namespace

PlannerPromptBuilder::PlannerPromptBuilder(const AgentRunnerConfiguration& config)
    : m_observationWindow(config.plannerObservationWindow)
    , m_historyWindow(config.plannerHistoryWindow)
    , m_historySummaryEntries(config.plannerHistorySummaryEntries)
    , m_visionEnabled(config.plannerVisionEnabled)
    , m_maxImageAttachments(config.maxPlannerImageAttachments)
{
}

// The input holds references and views, so what they point to must outlive this call. Each section
// brings its own leading line breaks, which lets an optional one be left out without touching its
// neighbours.
std::string PlannerPromptBuilder::userPrompt(const PlannerPromptInput& input) const
{
    const auto history = compactHistoryContext(input.history);
    const auto window = lastElements(input.observations, atLeastZero(m_observationWindow));
    // Tells the planner what was cut. With 10 history items and a window of 6, historyTrimmedItems
    // is 4, even if the summary still shows some of those four. Artifact references are counted in
    // the window only, and the window size is the configured number, not how many observations
    // were found.
    const PlannerContextEdits edits {
        .historyTrimmedItems = history.omittedCount,
        .observationWindowSize = m_observationWindow,
        .observationArtifactRefs = observationArtifactRefCount(window),
    };
    PlannerCatalogEnvelope catalog;
    for (const auto& entry : input.catalog)
        catalog.tools.push_back(PlannerCatalogTool::of(entry));
    const auto [stateToolNames, stateToolExamples] = stateToolSections(input.catalog);

    std::string prompt = "Query:\n" + std::string(input.query) + "\n\n";
    // An absent or blank guide renders as an empty string, so its heading disappears with it.
    if (auto guide = renderConversationGuide(input.conversationGuide); !guide.empty())
        prompt += guide + "\n\n";
    const auto zone = std::string(input.timeZone);
    // All three date lines tell the same input.now, so they cannot disagree around midnight as
    // separate clock readings could.
    prompt += "\n\nCurrent date/time context:\nCurrent local date (" + zone + "): " + formatPlannerDate(input.now, zone);
    prompt += "\nCurrent local datetime (" + zone + "): " + formatPlannerDateTime(input.now, zone);
    prompt += "\nCurrent UTC datetime: " + formatPlannerDateTime(input.now, DateFormatting::gmtTimeZone);
    // compactHistoryContext does not set the mode, so this is the record's own default.
    prompt += "\n\nHistory mode:\n" + history.mode;
    prompt += "\n\nHistory context:\n" + encodePlannerJSON(history);
    prompt += "\n\nRecent conversation execution memory (prior runs in this chat):\n"
        + encodePlannerJSON(conversationRunMemory(input.recentConversationRuns));
    prompt += "\n\nPreloaded list_tools output (static for this run):\n" + encodePlannerJSON(catalog);
    prompt += "\n\nPreloaded core tool docs (+ on-demand fetched docs):\n" + encodePlannerJSON(toolDocumentation(input.knownToolDetails));
    // Depends on the window, not on the run's total: a window of 0 reads "none" even after many
    // observations.
    prompt += "\n\nObservation mode:\n" + std::string(window.empty() ? "none" : "recent_window");
    prompt += "\n\nContext edits applied:\n" + encodePlannerJSON(edits);
    prompt += "\n\nObservations:\n" + encodePlannerJSON(window);
    prompt += "\n\nLatest step observations:\n" + encodePlannerJSON(input.latestStepObservations);
    prompt += "\n\nState tools for explicit recall:\n" + stateToolNames;
    prompt += "\n\nState tool quick examples:\n" + stateToolExamples;
    prompt += "\n\nInternal scratchpad (planner-maintained run state):\n" + std::string(input.scratchSummary);
    prompt += "\n\nRetrieval expansion level: " + std::to_string(input.expansionLevel);
    prompt += "\nPlanner multimodal input enabled: " + std::string(m_visionEnabled ? "true" : "false");
    prompt += "\nPlanner image attachment cap per turn: " + std::to_string(m_maxImageAttachments);
    // The attempt is shown counting from 1, whereas the step index below is shown as it is,
    // counting from 0.
    prompt += "\nPlanner attempt: " + std::to_string(input.attempt + 1);
    prompt += "\nCurrent step index: " + std::to_string(input.stepIndex);
    // With 12 observations, a window of 5 and 2 from the latest step, this reads provided=5,
    // latest_step=2, total=12, which shows the planner that 7 were left out.
    prompt += "\nObservation counts: provided=" + std::to_string(window.size()) + ", latest_step="
        + std::to_string(input.latestStepObservations.size()) + ", total=" + std::to_string(input.observations.size());
    if (input.feedback && !input.feedback->empty())
        prompt += "\n\nFeedback:\n" + *input.feedback;
    return prompt;
}

// Splits the history at its size minus the window. With 10 items, a window of 6 and 3 summary
// entries, items 5 to 10 become windowItems, items 2 to 4 become olderSummary, and item 1 survives
// only in the counts. omittedCount is 4, since summarised items count as omitted.
PlannerHistoryContext PlannerPromptBuilder::compactHistoryContext(const std::vector<AgentHistoryItem>& history) const
{
    const auto window = lastElements(history, atLeastZero(m_historyWindow));
    // Cannot wrap around, because lastElements returns at most history.size() items.
    const size_t omitted = history.size() - window.size();
    const std::vector<AgentHistoryItem> older(history.begin(), history.begin() + static_cast<std::ptrdiff_t>(omitted));
    PlannerHistoryContext context { .totalItems = static_cast<int64_t>(history.size()), .omittedCount = static_cast<int64_t>(omitted) };
    for (const auto& item : window)
        context.windowItems.push_back(compactHistoryItem(item));
    // Taken from the end of the older part, so the summary leads straight up to the window with no
    // gap.
    for (const auto& item : lastElements(older, atLeastZero(m_historySummaryEntries)))
        context.olderSummary.push_back(compactHistoryItem(item));
    return context;
}

std::vector<PlannerConversationRunMemory> PlannerPromptBuilder::conversationRunMemory(const std::vector<AgentConversationMemoryStore::RunMemory>& runs)
{
    std::vector<PlannerConversationRunMemory> memories;
    // The runs arrive oldest first and lastElements keeps that order, so the latest run comes last
    // in the prompt.
    for (const auto& run : lastElements(runs, maxRecentRuns)) {
        PlannerConversationRunMemory memory {
            .runID = run.runID,
            .query = RunnerText::trimmedAndCut(run.query, maxRunQueryChars),
            .outcome = run.outcome,
            .toolsUsed = firstElements(run.toolsUsed, maxToolsUsed),
            .failedTools = firstElements(run.failedTools, maxFailedTools),
        };
        // Later events win over earlier ones: of 6 events, the third to the sixth are kept.
        for (const auto& event : lastElements(run.mutationEvents, maxMutationEvents))
            memory.mutationEvents.push_back(mutationMemory(event));
        memories.push_back(std::move(memory));
    }
    return memories;
}

std::string PlannerPromptBuilder::renderConversationGuide(const std::optional<std::string>& guide)
{
    const auto trimmed = guide ? unicode::trimmingWhitespace(*guide) : std::string();
    if (trimmed.empty())
        return {};
    // The guide goes in as plain text, not as JSON, so its inner line breaks and markdown stay
    // intact.
    return "Board Agent Guide:\nTreat the following markdown as persistent conversation instructions for this chat. Follow it in addition "
           "to the normal Tolvin runtime rules unless it conflicts with them.\n"
        + trimmed;
}

int64_t PlannerPromptBuilder::observationArtifactRefCount(const std::vector<AgentObservation>& observations)
{
    return std::count_if(observations.begin(), observations.end(), [](const AgentObservation& observation) {
        // A missing output gives null before anything is dereferenced. An artifact_ref that is
        // present but holds a string or a JSON null is not counted either.
        const auto* reference = observation.output ? (*observation.output)["artifact_ref"] : nullptr;
        return reference && reference->isObject();
    });
}

std::string PlannerPromptBuilder::formatPlannerDate(Date date, std::string_view timeZone)
{
    return DateFormatting::format(date, "yyyy-MM-dd", timeZone);
}

std::string PlannerPromptBuilder::formatPlannerDateTime(Date date, std::string_view timeZone)
{
    // In Unicode date patterns the quoted T is literal and XXXXX is the offset with a colon, or Z
    // at zero: a time reads like 09:05:00+01:00 in one zone and 08:05:00Z in UTC.
    return DateFormatting::format(date, "yyyy-MM-dd'T'HH:mm:ssXXXXX", timeZone);
}

std::string PlannerPromptBuilder::currentDateString(Date date, std::string_view timeZone)
{
    // Holds no time of day, so text built from it changes only when the date in the given zone
    // does.
    return DateFormatting::format(date, "MMMM d, yyyy", timeZone);
}

std::string PlannerPromptBuilder::cacheNamespace(const std::optional<std::string>& conversationID, const Uuid& runID)
{
    // The two prefixes keep a conversation id and a run id with the same text apart. A blank id
    // falls back to the run, so such runs do not share a namespace.
    const auto trimmed = conversationID ? unicode::trimmingWhitespace(*conversationID) : std::string();
    if (!trimmed.empty())
        return "conversation:" + trimmed;
    return "run:" + runID.lowercaseString();
}

std::string PlannerPromptBuilder::promptCacheKey(std::string_view systemPrompt, const JsonObject& plannerSchema,
    const std::vector<AgentToolCatalogEntry>& catalog, std::string_view cacheNamespace)
{
    // Pointers avoid copying the entries and are valid only while the caller's catalogue is.
    // Sorting by name makes the key independent of the catalogue's order, except among entries
    // with equal names, which the stable sort leaves as they came.
    std::vector<const AgentToolCatalogEntry*> sorted;
    for (const auto& entry : catalog)
        sorted.push_back(&entry);
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto* a, const auto* b) { return a->name < b->name; });
    std::string lines;
    for (const auto* entry : sorted) {
        // An entry without an execution gives the same line as one whose raw value is "serial", so
        // that difference alone does not change the key.
        const auto execution = entry->execution ? rawValue(*entry->execution) : std::string_view("serial");
        lines += (lines.empty() ? "" : "\n") + entry->name + "|" + std::string(execution) + "|" + entry->summary;
    }
    // A change in the namespace, system prompt, schema or a tool's name, execution or summary
    // changes the hashed text. The version label is hashed and also starts the key, so raising it
    // in both places separates new keys from earlier ones.
    const auto material = "agent-planner-v4\n" + std::string(cacheNamespace) + "\n" + std::string(systemPrompt) + "\n---schema---\n"
        + canonicalJSONString(plannerSchema) + "\n---catalog---\n" + lines;
    return "agent-planner-v4-" + stableCacheKeyComponent(material);
}

} // namespace tolvin
