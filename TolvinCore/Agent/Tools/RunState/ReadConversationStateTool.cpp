/*
 * Answers a planner's request for the context and progress of its own run. run() takes one
 * snapshot of the run's state store, trims the chat history to the requested tail or leaves it
 * out, and encodes the result as a ConversationStateResponse. The store is only read, and what is
 * trimmed or moved belongs to the snapshot. Defaults are applied in run(), not while decoding, so
 * a decoded request still shows which fields were given.
 */
#include "Agent/Tools/RunState/ReadConversationStateTool.hpp"

#include "Agent/AgentToolCoding.hpp"
#include "Agent/ContractSchemaText.hpp"

#include <algorithm>

namespace tolvin {

// "history_count" is written even when "history" is left out, so a planner that skipped the
// history still learns how much there is. A history that was asked for but is empty is present as
// an empty list, not absent.
AnyCodableValue ConversationStateResponse::toJSON() const
{
    return JsonKeyedWriter()
        .encode("run_id", runID)
        .encode("query", query)
        .encode("started_at", startedAt)
        .encode("current_step_index", currentStepIndex)
        .encode("total_steps", totalSteps)
        .encode("history_count", historyCount)
        .encodeIfPresent("history", history)
        .encode("query_image_sources", queryImageSources)
        .encodeIfPresent("outcome", outcome)
        .encodeIfPresent("outcome_message", outcomeMessage)
        .finish();
}

// Mirrors toJSON(): the keys written there with encodeIfPresent are the ones read here with
// decodeIfPresent. A field that becomes optional has to change on both sides.
ConversationStateResponse ConversationStateResponse::fromJSON(const AnyCodableValue& value)
{
    JsonKeyedReader reader(value);
    return {
        .runID = reader.decode<Uuid>("run_id"),
        .query = reader.decode<std::string>("query"),
        .startedAt = reader.decode<Date>("started_at"),
        .currentStepIndex = reader.decode<int64_t>("current_step_index"),
        .totalSteps = reader.decode<int64_t>("total_steps"),
        .historyCount = reader.decode<int64_t>("history_count"),
        .history = reader.decodeIfPresent<std::vector<AgentHistoryItem>>("history"),
        .queryImageSources = reader.decode<std::vector<std::string>>("query_image_sources"),
        .outcome = reader.decodeIfPresent<AgentOutcome>("outcome"),
        .outcomeMessage = reader.decodeIfPresent<std::string>("outcome_message"),
    };
}

AnyCodableValue ReadConversationStateTool::Request::toJSON() const
{
    return JsonKeyedWriter().encodeIfPresent("include_history", includeHistory).encodeIfPresent("history_limit", historyLimit).finish();
}

ReadConversationStateTool::Request ReadConversationStateTool::Request::fromJSON(const AnyCodableValue& value)
{
    JsonKeyedReader reader(value);
    return {
        .includeHistory = reader.decodeIfPresent<bool>("include_history"),
        .historyLimit = reader.decodeIfPresent<int64_t>("history_limit"),
    };
}

// The default of 12 is spelled out in the schema, the example and the notes, while run() uses
// defaultHistoryLimit; changing the constant means changing these texts too.
ReadConversationStateTool::ReadConversationStateTool(std::shared_ptr<const AgentRunStateStore> store)
    : m_spec {
        .name = "read_conversation_state",
        .summary = "Read run-scoped conversation context (query, chat history, images, progress).",
        .inputSchema = ContractSchemaText::parse(R"({
            "type": "object",
            "properties": {
                "include_history": {"type": "boolean", "description": "Include chat history entries in the response. Default: true."},
                "history_limit": {"type": "integer", "minimum": 1, "description": "When include_history=true, return only the latest N history items. Default: 12."}
            }
        })"),
        .outputSchema = ContractSchemaText::parse(R"({
            "type": "object",
            "properties": {
                "run_id": {"type": "string"},
                "query": {"type": "string"},
                "started_at": {"type": "string"},
                "current_step_index": {"type": "integer"},
                "total_steps": {"type": "integer"},
                "history_count": {"type": "integer"},
                "history": {"type": ["array", "null"]},
                "query_image_sources": {"type": "array", "items": {"type": "string"}},
                "outcome": {"type": ["string", "null"], "enum": ["answer", "ask_user", "exhausted", "failed", null]},
                "outcome_message": {"type": ["string", "null"]}
            },
            "required": ["run_id", "query", "started_at", "current_step_index", "total_steps", "history_count", "query_image_sources"]
        })"),
        .examples = JsonArray {
            JsonObject { { "include_history", true }, { "history_limit", 12 } },
            JsonObject { { "include_history", false } },
        },
        .notes = "Use when older user/assistant turns are needed for the current decision.\n"
                 "Defaults: include_history=true, history_limit=12.\n"
                 "Examples:\n"
                 "- {\"include_history\":true,\"history_limit\":12}\n"
                 "- {\"include_history\":false}\n"
                 "Avoid repeated identical calls in consecutive steps unless new history was added.",
        .execution = AgentToolExecutionMode::serial,
    }
    , m_store(std::move(store))
{
}

AnyCodableValue ReadConversationStateTool::run(const AnyCodableValue& input, const AgentToolContext&, std::stop_token)
{
    const auto request = decode<Request>(input);
    // A single snapshot serves the whole answer, so step index, outcome and history belong to the
    // same moment even if the run moves on meanwhile.
    auto snapshot = m_store->snapshot();

    // Taken before the history is trimmed and moved away; afterwards the full count would be lost.
    const auto count = int64_t(snapshot.history.size());
    std::optional<std::vector<AgentHistoryItem>> history;
    // When the history is declined, the optional stays empty and "history_limit" has no effect.
    if (request.includeHistory.value_or(true)) {
        // With 30 items, an absent limit gives 12, 5 stays 5, 100 becomes 30 and 0 becomes 1. With
        // no items the result is 1, and nothing is trimmed.
        const int64_t limit = std::max<int64_t>(1, std::min(count, request.historyLimit.value_or(defaultHistoryLimit)));
        // Keeps the tail: 30 items with limit 12 lose the first 18. The test also keeps end() -
        // limit inside the vector, which an empty history with its limit of 1 would otherwise
        // leave.
        if (limit < count)
            snapshot.history.erase(snapshot.history.begin(), snapshot.history.end() - limit);
        history = std::move(snapshot.history);
    }
    // The total is the number of recorded steps, not the highest index: if only steps 0 and 4 were
    // recorded it is 2, while the current step may be 4.
    return fromEncodable(ConversationStateResponse {
        .runID = snapshot.runID,
        .query = std::move(snapshot.query),
        .startedAt = snapshot.startedAt,
        .currentStepIndex = snapshot.currentStepIndex,
        .totalSteps = int64_t(snapshot.steps.size()),
        .historyCount = count,
        .history = std::move(history),
        .queryImageSources = std::move(snapshot.queryImageSources),
        .outcome = snapshot.outcome,
        .outcomeMessage = std::move(snapshot.outcomeMessage),
    });
}

} // namespace tolvin
