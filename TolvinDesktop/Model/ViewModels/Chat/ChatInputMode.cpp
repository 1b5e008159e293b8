/*
 * Turns agent modes and effort levels into fixed menu texts, and reads stored strings back into
 * them. The texts are views of literals, so callers may keep them without copying.
 */
#include "Model/ViewModels/Chat/ChatInputMode.hpp"

#include "Platform/Unicode.hpp"

namespace tolvin::desktop {

std::string_view title(ChatInputMode mode)
{
    // Any mode but codexAgent gets the Claude Code text, so a third mode would need a branch here
    // and in subtitle.
    return mode == ChatInputMode::codexAgent ? "Codex" : "Claude Code";
}

std::string_view subtitle(ChatInputMode mode)
{
    return mode == ChatInputMode::codexAgent ? "Runs Codex CLI" : "Runs Claude Code CLI";
}

std::string_view title(ChatReasoningEffort effort)
{
    switch (effort) {
    case ChatReasoningEffort::low:
        return "Low";
    case ChatReasoningEffort::medium:
        return "Medium";
    case ChatReasoningEffort::high:
        return "High";
    }
    return {};
}

std::string_view subtitle(ChatReasoningEffort effort)
{
    switch (effort) {
    case ChatReasoningEffort::low:
        return "Fastest responses";
    case ChatReasoningEffort::medium:
        return "Balanced depth and speed";
    case ChatReasoningEffort::high:
        return "Deeper reasoning";
    }
    return {};
}

std::optional<ChatInputMode> inputModeFromStoredRawValue(const std::optional<std::string>& stored)
{
    if (!stored)
        return std::nullopt;
    // Neither string is in the raw value table, so they must be caught before the lookup, which
    // would otherwise give none.
    if (*stored == "agent" || *stored == "chat")
        return ChatInputMode::claudeAgent;
    return fromRawValue<ChatInputMode>(*stored);
}

std::optional<ChatReasoningEffort> reasoningEffortFromStoredRawValue(const std::optional<std::string>& stored)
{
    if (!stored)
        return std::nullopt;
    // " High " becomes "high" and matches; a blank string trims to nothing and gives none.
    return fromRawValue<ChatReasoningEffort>(unicode::lowercased(unicode::trimmingWhitespace(*stored)));
}

} // namespace tolvin::desktop
