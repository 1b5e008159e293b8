// Answers to an agent's guidance requests, quick prompts from other features, and how a
// turn tells that its agent asked the user instead of replying. Both entry points await
// the turn they start, in the caller's task.
#include "Model/ViewModels/Chat/ChatViewModel.hpp"

#include "Platform/Unicode.hpp"

#include <algorithm>

namespace tolvin::desktop {

Task<void> ChatViewModel::submitGuidedResponse(Uuid messageId, std::string text)
{
    // The active chat is read once, before anything is awaited, so the answer stays with that chat
    // if the user switches later.
    const auto activeChatId = m_canvasViewModel ? m_canvasViewModel->activeChatCardIdValue() : std::nullopt;
    if (!activeChatId)
        co_return;
    co_await submitGuidedResponse(messageId, std::move(text), *activeChatId, true);
}

Task<void> ChatViewModel::submitGuidedResponse(Uuid messageId, std::string text, Uuid chatId, bool shouldAppendUserMessage)
{
    // A blank answer returns before anything changes, so the guidance request stays unresolved.
    const auto answer = unicode::trimmingWhitespace(text);
    if (answer.empty())
        co_return;
    // Resolving comes before the busy check, so the request is marked as answered even when the
    // turn itself has to wait.
    if (m_canvasViewModel)
        resolveGuidanceMessage(messageId, answer, chatId);
    if (shouldAppendUserMessage && m_canvasViewModel)
        appendUserMessage(answer, {}, chatId, node::ChatMessage::Kind::message);
    // A busy chat runs the answer after its current turn: it is already in the transcript.
    if (isSending(chatId) || isStopping(chatId)) {
        enqueuePendingTurn(answer, {}, chatId, true);
        co_return;
    }
    // The flag is set whatever shouldAppendUserMessage was, because adding the answer to the
    // transcript is settled above and not by the turn.
    TurnRequest turn { .text = answer, .chatId = chatId, .userMessageAlreadyAppended = true };
    auto run = sendMessage(std::move(turn));
    co_await std::move(run);
}

void ChatViewModel::resolveGuidanceMessage(const Uuid& messageId, const std::string& responseSummary, const Uuid& chatId)
{
    if (!m_canvasViewModel || !m_canvasViewModel->card(chatId))
        return;
    const Date now = m_now();
    m_canvasViewModel->updateCard(chatId, [&](CardData& data) {
        // The chat is taken out of the card, edited and written back with setChat; an early return
        // leaves both the card's content and its updated time as they were.
        auto chat = data.chat();
        if (!chat)
            return;
        const auto message = std::ranges::find_if(chat->messages, [&](const auto& candidate) { return candidate.id == messageId; });
        // An unknown identifier, or a message that carries no guidance, is ignored.
        if (message == chat->messages.end() || !message->guidance)
            return;
        // The iterator points into the local chat, so both fields must be set before that chat is
        // moved into the card.
        message->guidance->isResolved = true;
        message->guidance->responseSummary = responseSummary;
        data.setChat(std::move(chat));
        if (data.isChat())
            data.setChatUpdatedAt(now);
    });
}

bool ChatViewModel::didAppendGuidanceMessage(const Uuid& chatId, size_t afterMessageCount) const
{
    const auto messages = chatHistory(chatId);
    // The count is the number of messages to skip: with 4 and a history of 6, positions 4 and 5
    // are examined. Returning when nothing is newer also keeps the iterator below within the
    // history.
    if (afterMessageCount >= messages.size())
        return false;
    // The user's own messages don't count, even if they carry guidance.
    return std::any_of(messages.begin() + static_cast<std::ptrdiff_t>(afterMessageCount), messages.end(),
        [](const auto& message) { return message.role != node::ChatMessage::Role::user && message.guidance; });
}

Task<void> ChatViewModel::sendQuickPrompt(std::string prompt)
{
    const auto activeChatId = m_canvasViewModel ? m_canvasViewModel->activeChatCardIdValue() : std::nullopt;
    if (!activeChatId)
        co_return;
    const auto text = unicode::trimmingWhitespace(prompt);
    if (text.empty())
        co_return;
    const Uuid chatId = *activeChatId;
    // A stopping chat can't be steered, so the prompt waits for its own turn. The last argument is
    // false because, unlike a guided answer, the prompt has not been added to the transcript yet.
    if (isStopping(chatId)) {
        enqueuePendingTurn(text, {}, chatId, false);
        co_return;
    }
    if (isSending(chatId)) {
        // While a turn runs, the prompt goes into that turn if the chat accepts steering;
        // otherwise it is not sent, and no later turn is queued for it.
        if (canSendSteer(chatId))
            enqueueSteerTurn(text, {}, chatId);
        co_return;
    }
    TurnRequest turn { .text = text, .chatId = chatId };
    auto run = sendMessage(std::move(turn));
    co_await std::move(run);
}

} // namespace tolvin::desktop
