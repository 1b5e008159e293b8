// Renders the context sections of an outside agent's prompt: the recent conversation, the
// cards the turn is scoped to and the chat's board agent guide.
#pragma once

#include "Agent/AgentHistoryItem.hpp"
#include "Agent/CoreDirectAgentPromptCard.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin {

// Runners place the sections in the order scope, guide, history, separated by blank
// lines. Lengths count user-perceived characters; a cut text ends in "…".
struct CoreDirectAgentPromptBuilder {
    CoreDirectAgentPromptBuilder() = delete;

    static constexpr size_t historyItemLimit = 6;
    static constexpr size_t historyContentLimit = 280;
    static constexpr size_t scopedCardLimit = 128;
    static constexpr size_t cardTitleLimit = 120;

    // The last six items, oldest first, one line each: "- user: …" or "- assistant: …"
    // (context notes count as the user's).
    static std::string renderHistoryContext(const std::vector<AgentHistoryItem>& items);
    // "Current scope: <label>" and one "- id | type | title" line per card, at most 128.
    static std::string renderScopeContext(std::string_view label, const std::vector<CoreDirectAgentPromptCard>& cards);
    // Empty without a guide that has text.
    static std::string renderConversationGuide(const std::optional<std::string>& guide);
};

} // namespace tolvin
