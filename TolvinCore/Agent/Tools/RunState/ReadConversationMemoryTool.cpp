/*
 * Answers a planner's request for the run memories of one conversation. run() decodes the optional
 * limit, fetches the conversation's runs from the shared store, drops the older ones beyond the
 * limit and encodes the rest together with the full count. The JSON functions and the schemas in
 * the constructor spell the same keys separately, so a renamed key has to change in both.
 */
#include "Agent/Tools/RunState/ReadConversationMemoryTool.hpp"

#include "Agent/AgentToolCoding.hpp"
#include "Agent/ContractSchemaText.hpp"

#include <algorithm>

namespace tolvin {

AnyCodableValue ReadConversationMemoryTool::Request::toJSON() const
{
    return JsonKeyedWriter().encodeIfPresent("limit", limit).finish();
}

ReadConversationMemoryTool::Request ReadConversationMemoryTool::Request::fromJSON(const AnyCodableValue& value)
{
    JsonKeyedReader reader(value);
    return { .limit = reader.decodeIfPresent<int64_t>("limit") };
}

AnyCodableValue ReadConversationMemoryTool::Response::toJSON() const
{
    return JsonKeyedWriter().encode("conversation_id", conversationID).encode("total_runs", totalRuns).encode("runs", runs).finish();
}

ReadConversationMemoryTool::Response ReadConversationMemoryTool::Response::fromJSON(const AnyCodableValue& value)
{
    JsonKeyedReader reader(value);
    return {
        .conversationID = reader.decode<std::string>("conversation_id"),
        .totalRuns = reader.decode<int64_t>("total_runs"),
        .runs = reader.decode<std::vector<AgentConversationMemoryStore::RunMemory>>("runs"),
    };
}

// The conversation ID is bound here and is not an input property, so a request cannot select
// another conversation.
ReadConversationMemoryTool::ReadConversationMemoryTool(std::shared_ptr<const AgentConversationMemoryStore> store, std::string conversationID)
    : m_spec {
        .name = "read_conversation_memory",
        .summary = "Read prior run memory for this chat conversation.",
        .inputSchema = ContractSchemaText::parse(R"({
            "type": "object",
            "properties": {
                "limit": {"type": "integer", "minimum": 1, "description": "Return at most the latest N runs."}
            }
        })"),
        .outputSchema = ContractSchemaText::parse(R"({
            "type": "object",
            "properties": {
                "conversation_id": {"type": "string"},
                "total_runs": {"type": "integer"},
                "runs": {"type": "array"}
            },
            "required": ["conversation_id", "total_runs", "runs"]
        })"),
        .examples = JsonArray { JsonObject {}, JsonObject { { "limit", 10 } } },
        .notes = "Use this to recover context across previous agent runs in the same conversation without replaying full prior prompts.",
        .execution = AgentToolExecutionMode::serial,
    }
    , m_store(std::move(store))
    , m_conversationID(std::move(conversationID))
{
}

AnyCodableValue ReadConversationMemoryTool::run(const AnyCodableValue& input, const AgentToolContext&, std::stop_token)
{
    const auto request = decode<Request>(input);
    auto runs = m_store->runs(m_conversationID);
    // Counted before trimming, so the planner can tell that older runs exist beyond those
    // returned.
    const auto total = int64_t(runs.size());
    // An absent limit means all runs. With 7 runs, 3 stays 3, 50 becomes 7, and 0 or -2 becomes 1.
    // With no runs the result is still 1, which the test below turns into no trimming.
    const int64_t limit = std::max<int64_t>(1, std::min(request.limit.value_or(total), total));
    // Runs come oldest first, so the cut is at the front: 7 runs with limit 3 lose the first 4.
    if (limit < total)
        runs.erase(runs.begin(), runs.end() - limit);
    return fromEncodable(Response { .conversationID = m_conversationID, .totalRuns = total, .runs = std::move(runs) });
}

} // namespace tolvin
