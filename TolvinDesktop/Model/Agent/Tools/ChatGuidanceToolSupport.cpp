/*
 * Finds the chat that gets a guided question, writes the message into it and reports both ids.
 * resolveChatID checks the id against the board's cards and must come first, because
 * appendAssistantMessage returns a message id even when no card was changed.
 */
#include "Model/Agent/Tools/ChatGuidanceToolSupport.hpp"

#include "Model/ViewModels/CanvasViewModel.hpp"

#include "Agent/AgentError.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <chrono>

namespace tolvin::desktop {

namespace {

bool isChatCard(const CanvasViewModel& viewModel, const Uuid& id)
{
    return std::ranges::any_of(viewModel.cards(), [&](const auto& card) { return card->id == id && card->card.kind == CardKind::chat; });
}

} // namespace

Uuid ChatGuidanceToolSupport::resolveChatID(const std::optional<std::string>& requested, const CanvasViewModel& viewModel)
{
    if (requested && !unicode::trimmingWhitespace(*requested).empty()) {
        // The text itself, untrimmed: an id with spaces around it names no chat.
        const auto id = Uuid::fromString(*requested);
        if (!id || !isChatCard(viewModel, *id))
            throw AgentError::invalidPlan(std::string(requestedChatMessage));
        return *id;
    }
    // The active id is checked against the cards too, so one whose card is gone or is not a chat
    // is refused rather than returned.
    const std::optional<Uuid> active = viewModel.activeChatCardId.get();
    if (!active || !isChatCard(viewModel, *active))
        throw AgentError::invalidPlan(std::string(noActiveChatMessage));
    return *active;
}

Uuid ChatGuidanceToolSupport::appendAssistantMessage(const Uuid& chatId, const std::string& text, std::optional<node::Guidance> guidance,
    CanvasViewModel& viewModel)
{
    node::ChatMessage message {
        .role = node::ChatMessage::Role::assistant,
        .kind = node::ChatMessage::Kind::message,
        .text = text,
        .imagePaths = std::nullopt,
        .run = std::nullopt,
        .guidance = std::move(guidance),
    };
    // Read now, because the callback below moves the message away.
    const Uuid id = message.id;
    // The callback captures locals by reference and moves the message, so it counts on updateCard
    // running it before returning and no more than once.
    viewModel.updateCard(chatId, [&](CardData& card) {
        const Date now = std::chrono::system_clock::now();
        // A copy is edited and stored back with setChat. A card without a conversation starts one
        // here, titled "Chat" if the card has no title.
        node::ChatContent conversation = card.chat().value_or(node::ChatContent { .title = card.title.empty() ? "Chat" : card.title, .updatedAt = now });
        conversation.messages.push_back(std::move(message));
        card.setChat(std::move(conversation));
        card.setChatUpdatedAt(now);
    });
    return id;
}

AnyCodableValue ChatGuidanceToolSupport::output(const ResponsePayload& payload)
{
    return JsonObject {
        { "status", "ok" },
        { "ok", true },
        { "tool", payload.toolName },
        { "chat_id", payload.chatId.uppercaseString() },
        { "message_id", payload.messageId.uppercaseString() },
    };
}

} // namespace tolvin::desktop
