// The input of one chat turn through an outside agent; each agent names it with its own
// model profiles and live events (CoreCodexAgentRunRequest, CoreClaudeAgentRunRequest).
#pragma once

#include "Agent/AgentHistoryItem.hpp"
#include "Agent/CoreDirectAgentPromptCard.hpp"
#include "Platform/Uuid.hpp"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tolvin {

// Not comparable and not encoded: it holds the event handler.
template<typename ModelProfile, typename StreamEvent>
struct CoreAgentRunRequest {
    // Receives every live event of the turn, in order; called on the thread running the turn.
    using StreamEventHandler = std::function<void(const StreamEvent&)>;

    // The user's message for this turn.
    std::string query {};
    // Earlier turns of the chat, rendered into a seed prompt.
    std::vector<AgentHistoryItem> history {};
    std::string scopeLabel {};
    std::vector<CoreDirectAgentPromptCard> scopeCards {};
    // The chat's standing guide; rendered when not blank.
    std::optional<std::string> conversationGuide {};
    std::optional<ModelProfile> modelProfile {};
    // Wins over the profile.
    std::optional<std::string> modelIdentifierOverride {};
    // Wins over the profile.
    std::optional<std::string> reasoningEffortOverride {};
    // Carried along: every run may use the internet.
    bool allowInternet = false;
    // Keys the agent's conversation per chat.
    Uuid chatId {};
    // This turn, for log lines.
    Uuid runID {};
    // The project folder: the agent's working directory.
    std::filesystem::path projectURL {};
    StreamEventHandler streamEventHandler {};
};

} // namespace tolvin
