// The input of one Claude chat turn.
#pragma once

#include "Agent/AgentHistoryItem.hpp"
#include "Claude/CoreClaudeAgentModelProfile.hpp"
#include "Claude/CoreClaudeAgentStreamEvent.hpp"
#include "Claude/CoreClaudePromptCard.hpp"
#include "Platform/Uuid.hpp"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tolvin {

// Not comparable and not encoded: it holds the event handler.
struct CoreClaudeAgentRunRequest {
    // Receives live events while the turn runs, in order within each stream; may be
    // called from any thread the process runner reads on.
    using StreamEventHandler = std::function<void(const CoreClaudeAgentStreamEvent&)>;

    // The user's message for this turn.
    std::string query {};
    // Earlier turns of the conversation, rendered into a seed prompt.
    std::vector<AgentHistoryItem> history {};
    std::string scopeLabel {};
    std::vector<CoreClaudePromptCard> scopeCards {};
    std::optional<CoreClaudeAgentModelProfile> modelProfile {};
    // Wins over the profile.
    std::optional<std::string> modelIdentifierOverride {};
    std::optional<std::string> reasoningEffortOverride {};
    // The chat's standing guide; rendered when not blank.
    std::optional<std::string> conversationGuide {};
    // Carried along; every Claude run may use the internet.
    bool allowInternet = false;
    // Keys the agent session.
    Uuid chatId {};
    // This turn, for log lines.
    Uuid runID {};
    // The project folder: the agent's working directory.
    std::filesystem::path projectURL {};
    StreamEventHandler streamEventHandler {};
};

} // namespace tolvin
