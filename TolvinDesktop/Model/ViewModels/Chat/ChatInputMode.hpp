// Which outside agent runs a chat (its input mode) and how hard it reasons (the effort
// shared by both agents), with the titles the chat input shows for them.
#pragma once

#include "Platform/Enum.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tolvin::desktop {

// In menu order.
enum class ChatInputMode { codexAgent, claudeAgent };

// In menu order.
enum class ChatReasoningEffort { low, medium, high };

inline constexpr ChatReasoningEffort defaultReasoningEffort = ChatReasoningEffort::medium;

// "Codex" / "Claude Code".
std::string_view title(ChatInputMode mode);
// "Runs Codex CLI" / "Runs Claude Code CLI".
std::string_view subtitle(ChatInputMode mode);
std::string_view title(ChatReasoningEffort effort);
std::string_view subtitle(ChatReasoningEffort effort);

// A stored mode: the two raw values exactly, and "agent" and "chat", which earlier
// versions wrote, as Claude Code; anything else (another case, blanks) as none.
std::optional<ChatInputMode> inputModeFromStoredRawValue(const std::optional<std::string>& stored);
// A stored effort, trimmed and lower-cased first; anything else as none.
std::optional<ChatReasoningEffort> reasoningEffortFromStoredRawValue(const std::optional<std::string>& stored);

} // namespace tolvin::desktop

template<>
struct tolvin::EnumTraits<tolvin::desktop::ChatInputMode> {
    static constexpr std::string_view name = "ChatInputMode";
    static constexpr std::array values {
        std::pair { desktop::ChatInputMode::codexAgent, std::string_view("codex_agent") },
        std::pair { desktop::ChatInputMode::claudeAgent, std::string_view("claude_agent") },
    };
};

template<>
struct tolvin::EnumTraits<tolvin::desktop::ChatReasoningEffort> {
    static constexpr std::string_view name = "ChatReasoningEffort";
    static constexpr std::array values {
        std::pair { desktop::ChatReasoningEffort::low, std::string_view("low") },
        std::pair { desktop::ChatReasoningEffort::medium, std::string_view("medium") },
        std::pair { desktop::ChatReasoningEffort::high, std::string_view("high") },
    };
};
