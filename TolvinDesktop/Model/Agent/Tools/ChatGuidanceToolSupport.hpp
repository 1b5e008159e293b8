// What the two guided-chat tools share: choosing the chat card that receives the question,
// appending it as an assistant message carrying its guidance, and their one result. The
// text is the agent's and stays plain text; nothing reads it as markup.
#pragma once

#include "Canvas/ChatContent.hpp"
#include "Platform/AnyCodableValue.hpp"
#include "Platform/Uuid.hpp"

#include <optional>
#include <string>

namespace tolvin::desktop {

class CanvasViewModel;

struct ChatGuidanceToolSupport {
    ChatGuidanceToolSupport() = delete;

    struct ResponsePayload {
        Uuid chatId;
        Uuid messageId;
        std::string toolName;
    };

    static constexpr std::string_view requestedChatMessage = "Requested chat_id is missing or is not a chat card.";
    static constexpr std::string_view noActiveChatMessage = "No active chat is available for guided user input.";

    // A requested id that is not blank names the chat (never falling back to the active
    // chat); otherwise the active chat. Throws AgentError::invalidPlan.
    static Uuid resolveChatID(const std::optional<std::string>& requested, const CanvasViewModel& viewModel);
    // The message's id; nothing happens when no card has `chatId`.
    static Uuid appendAssistantMessage(const Uuid& chatId, const std::string& text, std::optional<node::Guidance> guidance,
        CanvasViewModel& viewModel);
    // Exactly five members: "status", "ok", "tool", "chat_id", "message_id".
    static AnyCodableValue output(const ResponsePayload& payload);
};

} // namespace tolvin::desktop
