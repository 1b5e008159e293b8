#include "Agent/Tools/RunState/AgentConversationMemoryStore.hpp"

#include "Agent/AgentToolCoding.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>

namespace tolvin {

namespace {

// Each text once (canonically equivalent texts count as one; the first spelling stays),
// ascending by the scalar values of their canonical composition.
std::vector<std::string> uniqueSorted(const std::vector<std::string>& texts)
{
    std::map<std::string, std::string> byCanonicalForm;
    for (const auto& text : texts)
        byCanonicalForm.try_emplace(unicode::nfc(text), text);
    std::vector<std::string> result;
    result.reserve(byCanonicalForm.size());
    for (auto& [canonical, text] : byCanonicalForm)
        result.push_back(std::move(text));
    return result;
}

template<typename Record>
std::optional<Record> decodedIfPossible(const AnyCodableValue& value)
{
    try {
        return decode<Record>(value);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The "card_id" strings of the non-empty objects in "results", optionally only of those
// whose "changed" is the Boolean true.
std::vector<std::string> resultCardIDs(const JsonObject& output, bool changedOnly)
{
    std::vector<std::string> ids;
    const auto* results = output.find("results");
    const auto* array = results ? results->arrayValue() : nullptr;
    if (!array)
        return ids;
    for (const auto& element : *array) {
        const auto* object = element.objectValue();
        if (!object || object->empty())
            continue;
        const auto* cardID = object->find("card_id");
        const auto* text = cardID ? cardID->stringValue() : nullptr;
        if (!text)
            continue;
        const auto* changed = object->find("changed");
        if (changedOnly && !(changed && changed->boolValue() == true))
            continue;
        ids.push_back(*text);
    }
    return ids;
}

} // namespace

AnyCodableValue AgentConversationMemoryStore::MutationEvent::toJSON() const
{
    return JsonKeyedWriter()
        .encode("tool_name", toolName)
        .encode("attempted", attempted)
        .encode("succeeded", succeeded)
        .encode("failed", failed)
        .encode("changed_count", changedCount)
        .encodeIfPresent("outcome_status", outcomeStatus)
        .encode("outcome_reason_codes", outcomeReasonCodes)
        .encode("target_card_ids", targetCardIDs)
        .encode("changed_card_ids", changedCardIDs)
        .encodeIfPresent("project_checkpoint_ref", projectCheckpointRef)
        .finish();
}

AgentConversationMemoryStore::MutationEvent AgentConversationMemoryStore::MutationEvent::fromJSON(const AnyCodableValue& value)
{
    JsonKeyedReader reader(value);
    return {
        .toolName = reader.decode<std::string>("tool_name"),
        .attempted = reader.decode<int64_t>("attempted"),
        .succeeded = reader.decode<int64_t>("succeeded"),
        .failed = reader.decode<int64_t>("failed"),
        .changedCount = reader.decode<int64_t>("changed_count"),
        .outcomeStatus = reader.decodeIfPresent<AgentMutationOutcomeStatus>("outcome_status"),
        .outcomeReasonCodes = reader.decode<std::vector<std::string>>("outcome_reason_codes"),
        .targetCardIDs = reader.decode<std::vector<std::string>>("target_card_ids"),
        .changedCardIDs = reader.decode<std::vector<std::string>>("changed_card_ids"),
        .projectCheckpointRef = reader.decodeIfPresent<WorkspaceProjectMutationCheckpointRef>("project_checkpoint_ref"),
    };
}

AnyCodableValue AgentConversationMemoryStore::RunMemory::toJSON() const
{
    return JsonKeyedWriter()
        .encode("run_id", runID)
        .encode("query", query)
        .encode("started_at", startedAt)
        .encode("finished_at", finishedAt)
        .encode("outcome", outcome)
        .encode("message", message)
        .encode("step_count", stepCount)
        .encode("observation_count", observationCount)
        .encode("tools_used", toolsUsed)
        .encode("failed_tools", failedTools)
        .encode("mutation_events", mutationEvents)
        .finish();
}

AgentConversationMemoryStore::RunMemory AgentConversationMemoryStore::RunMemory::fromJSON(const AnyCodableValue& value)
{
    JsonKeyedReader reader(value);
    return {
        .runID = reader.decode<Uuid>("run_id"),
        .query = reader.decode<std::string>("query"),
        .startedAt = reader.decode<Date>("started_at"),
        .finishedAt = reader.decode<Date>("finished_at"),
        .outcome = reader.decode<AgentOutcome>("outcome"),
        .message = reader.decode<std::string>("message"),
        .stepCount = reader.decode<int64_t>("step_count"),
        .observationCount = reader.decode<int64_t>("observation_count"),
        .toolsUsed = reader.decode<std::vector<std::string>>("tools_used"),
        .failedTools = reader.decode<std::vector<std::string>>("failed_tools"),
        .mutationEvents = reader.decode<std::vector<MutationEvent>>("mutation_events"),
    };
}

AgentConversationMemoryStore::AgentConversationMemoryStore(int64_t maxRunsPerConversation)
    : m_maxRunsPerConversation(std::max<int64_t>(1, maxRunsPerConversation))
{
}

void AgentConversationMemoryStore::recordRun(const std::string& conversationID, Uuid runID, std::string query, Date startedAt,
    Date finishedAt, const AgentResult& result)
{
    std::vector<std::string> toolNames;
    std::vector<std::string> failedToolNames;
    for (const auto& observation : result.observations) {
        toolNames.push_back(observation.toolName);
        if (observation.error)
            failedToolNames.push_back(observation.toolName);
    }
    RunMemory memory {
        .runID = runID,
        .query = std::move(query),
        .startedAt = startedAt,
        .finishedAt = finishedAt,
        .outcome = result.outcome,
        .message = result.message,
        .stepCount = int64_t(result.steps.size()),
        .observationCount = int64_t(result.observations.size()),
        .toolsUsed = uniqueSorted(toolNames),
        .failedTools = uniqueSorted(failedToolNames),
        .mutationEvents = extractMutationEvents(result.observations),
    };

    const std::lock_guard lock(m_mutex);
    auto& runs = m_runsByConversation[conversationID];
    runs.push_back(std::move(memory));
    if (runs.size() > size_t(m_maxRunsPerConversation))
        runs.erase(runs.begin(), runs.end() - m_maxRunsPerConversation);
}

std::vector<AgentConversationMemoryStore::RunMemory> AgentConversationMemoryStore::runs(const std::string& conversationID) const
{
    const std::lock_guard lock(m_mutex);
    const auto found = m_runsByConversation.find(conversationID);
    return found == m_runsByConversation.end() ? std::vector<RunMemory> {} : found->second;
}

std::vector<AgentConversationMemoryStore::MutationEvent> AgentConversationMemoryStore::extractMutationEvents(
    const std::vector<AgentObservation>& observations)
{
    std::vector<MutationEvent> events;
    for (const auto& observation : observations) {
        const auto* output = observation.output ? observation.output->objectValue() : nullptr;
        if (!output || output->empty())
            continue;
        const auto* mutation = output->find("mutation");
        const auto summary = mutation ? decodedIfPossible<AgentMutationSummary>(*mutation) : std::nullopt;
        if (!summary)
            continue;
        const auto* outcomeValue = output->find("mutation_outcome");
        const auto outcome = outcomeValue ? decodedIfPossible<AgentMutationOutcome>(*outcomeValue) : std::nullopt;

        MutationEvent event {
            .toolName = observation.toolName,
            .attempted = summary->attempted,
            .succeeded = summary->succeeded,
            .failed = summary->failed,
            .changedCount = summary->changedCount,
            .outcomeStatus = outcome ? std::optional(outcome->status) : std::nullopt,
            .outcomeReasonCodes = outcome ? outcome->reasonCodes : std::vector<std::string> {},
            .targetCardIDs = outcome ? normalizedCardIDs(outcome->targetCardIDs) : std::vector<std::string> {},
            .changedCardIDs = outcome ? normalizedCardIDs(outcome->changedCardIDs) : std::vector<std::string> {},
            .projectCheckpointRef = parseProjectCheckpointRef(output->find("project_checkpoint_ref")),
        };
        // Without ids from the outcome, the per-card results name them.
        if (event.targetCardIDs.empty())
            event.targetCardIDs = normalizedCardIDs(resultCardIDs(*output, false));
        if (event.changedCardIDs.empty())
            event.changedCardIDs = normalizedCardIDs(resultCardIDs(*output, true));
        events.push_back(std::move(event));
    }
    return events;
}

std::optional<WorkspaceProjectMutationCheckpointRef> AgentConversationMemoryStore::parseProjectCheckpointRef(const AnyCodableValue* value)
{
    if (!value || !value->isObject())
        return std::nullopt;
    const auto envelope = decodedIfPossible<WorkspaceProjectMutationCheckpointRefEnvelope>(*value);
    if (!envelope || envelope->status != WorkspaceProjectCheckpointEnvelopeStatus::ok)
        return std::nullopt;
    return envelope->checkpoint;
}

std::vector<std::string> AgentConversationMemoryStore::normalizedCardIDs(const std::vector<std::string>& cardIDs)
{
    std::vector<std::string> trimmed;
    for (const auto& cardID : cardIDs) {
        auto text = unicode::trimmingWhitespace(cardID);
        if (!text.empty())
            trimmed.push_back(std::move(text));
    }
    return uniqueSorted(trimmed);
}

} // namespace tolvin
