// The entries of the chat input's provider, model and effort menus.
#pragma once

#include "Model/ViewModels/Chat/ChatInputMode.hpp"

#include <string>

namespace tolvin::desktop {

struct ChatProviderOption {
    ChatInputMode inputMode = ChatInputMode::claudeAgent;
    std::string title {};
    std::string subtitle {};

    // The mode's raw value.
    std::string id() const { return std::string(rawValue(inputMode)); }
    bool operator==(const ChatProviderOption&) const = default;
};

struct ChatModelOption {
    ChatInputMode inputMode = ChatInputMode::claudeAgent;
    std::string title {};
    std::string subtitle {};
    // The model identifier handed to the agent.
    std::string rawModelValue {};

    // "codex_agent:gpt-5.5".
    std::string id() const { return std::string(rawValue(inputMode)) + ":" + rawModelValue; }
    bool operator==(const ChatModelOption&) const = default;
};

struct ChatReasoningEffortOption {
    ChatReasoningEffort effort = defaultReasoningEffort;
    std::string title {};
    std::string subtitle {};

    std::string id() const { return std::string(rawValue(effort)); }
    bool operator==(const ChatReasoningEffortOption&) const = default;
};

} // namespace tolvin::desktop
