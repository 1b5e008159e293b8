// The input of one Codex chat turn.
#pragma once

#include "Agent/AgentHistoryItem.hpp"
#include "Codex/CoreCodexAgentModelProfile.hpp"
#include "Codex/CoreCodexAgentStreamEvent.hpp"
#include "Codex/CoreCodexPromptCard.hpp"
#include "Platform/Uuid.hpp"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tolvin {

// Not comparable and not encoded: it holds the event handler.
struct CoreCodexAgentRunRequest {
    // Receives every live event of the turn; called on the thread running the turn.
    using StreamEventHandler = std::function<void(const CoreCodexAgentStreamEvent&)>;

    // The user's message for this turn.
    std::string query {};
    // Earlier turns of the chat, rendered into a seed prompt.
    std::vector<AgentHistoryItem> history {};
    std::string scopeLabel {};
    std::vector<CoreCodexPromptCard> scopeCards {};
    // The chat's standing guide; rendered when not blank.
    std::optional<std::string> conversationGuide {};
    std::optional<CoreCodexAgentModelProfile> modelProfile {};
    // Wins over the profile.
    std::optional<std::string> modelIdentifierOverride {};
    // Wins over the profile.
    std::optional<std::string> reasoningEffortOverride {};
    // Carried along; the Codex runner offers web search whenever the agent supports it.
    bool allowInternet = false;
    // Keys the runner's conversation per chat.
    Uuid chatId {};
    // This turn, for log lines.
    Uuid runID {};
    // The project folder: the child's working directory.
    std::filesystem::path projectURL {};
    StreamEventHandler streamEventHandler {};
};

} // namespace tolvin
