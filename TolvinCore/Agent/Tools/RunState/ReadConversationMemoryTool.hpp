// The `read_conversation_memory` tool: a planner reads the summaries of the earlier agent
// runs of its chat conversation.
#pragma once

#include "Agent/AgentTool.hpp"
#include "Agent/Tools/RunState/AgentConversationMemoryStore.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tolvin {

class ReadConversationMemoryTool final : public AgentTool {
public:
    struct Request {
        // The latest N runs; absent means all. Clamped to 1...number of runs.
        std::optional<int64_t> limit {};

        bool operator==(const Request&) const = default;
        AnyCodableValue toJSON() const;
        static Request fromJSON(const AnyCodableValue& value);
    };

    struct Response {
        std::string conversationID {};
        // Before the limit.
        int64_t totalRuns = 0;
        // Oldest first, whole.
        std::vector<AgentConversationMemoryStore::RunMemory> runs {};

        bool operator==(const Response&) const = default;
        AnyCodableValue toJSON() const;
        static Response fromJSON(const AnyCodableValue& value);
    };

    // The tool answers for `conversationID` exactly as given.
    ReadConversationMemoryTool(std::shared_ptr<const AgentConversationMemoryStore> store, std::string conversationID);

    AgentToolSpec spec() const override { return m_spec; }
    // Throws the decoder's errors only.
    AnyCodableValue run(const AnyCodableValue& input, const AgentToolContext& context, std::stop_token stopToken) override;

private:
    AgentToolSpec m_spec;
    std::shared_ptr<const AgentConversationMemoryStore> m_store;
    std::string m_conversationID;
};

} // namespace tolvin
