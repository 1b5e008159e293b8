// The `read_conversation_state` tool: a planner reads the conversation context of its own
// run (query, image sources, chat history, progress).
#pragma once

#include "Agent/AgentTool.hpp"
#include "Agent/Tools/RunState/AgentRunStateStore.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tolvin {

// The answer. Absent optional fields are left out: "history" when it was not asked for,
// "outcome" and "outcome_message" while the run has none.
struct ConversationStateResponse {
    Uuid runID {};
    std::string query {};
    Date startedAt {};
    int64_t currentStepIndex = 0;
    int64_t totalSteps = 0;
    // All history items the run holds, however many are returned.
    int64_t historyCount = 0;
    std::optional<std::vector<AgentHistoryItem>> history {};
    std::vector<std::string> queryImageSources {};
    std::optional<AgentOutcome> outcome {};
    std::optional<std::string> outcomeMessage {};

    bool operator==(const ConversationStateResponse&) const = default;
    AnyCodableValue toJSON() const;
    static ConversationStateResponse fromJSON(const AnyCodableValue& value);
};

class ReadConversationStateTool final : public AgentTool {
public:
    struct Request {
        // Default true.
        std::optional<bool> includeHistory {};
        // The latest N items; default 12, at least 1.
        std::optional<int64_t> historyLimit {};

        bool operator==(const Request&) const = default;
        AnyCodableValue toJSON() const;
        static Request fromJSON(const AnyCodableValue& value);
    };

    static constexpr int64_t defaultHistoryLimit = 12;

    explicit ReadConversationStateTool(std::shared_ptr<const AgentRunStateStore> store);

    AgentToolSpec spec() const override { return m_spec; }
    // Throws the decoder's errors only; limits are clamped.
    AnyCodableValue run(const AnyCodableValue& input, const AgentToolContext& context, std::stop_token stopToken) override;

private:
    AgentToolSpec m_spec;
    std::shared_ptr<const AgentRunStateStore> m_store;
};

} // namespace tolvin
