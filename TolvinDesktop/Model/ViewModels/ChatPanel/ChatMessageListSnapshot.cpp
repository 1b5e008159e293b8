/*
 * Filters a chat's stored messages once, at construction, and later tells whether that result
 * still fits. The comparison uses the untouched originals, because the filtered list no longer
 * shows what was removed.
 */
#include "Model/ViewModels/ChatPanel/ChatMessageListSnapshot.hpp"

#include "Agent/GuidanceTransportEnvelope.hpp"

namespace tolvin::desktop {

ChatMessageListSnapshot::ChatMessageListSnapshot(std::optional<Uuid> chatId, std::vector<node::ChatMessage> rawMessages)
    : chatId(std::move(chatId))
    , sourceMessages(std::move(rawMessages))
{
    // The parameter has been moved from by now, so the loop has to read the member.
    messages.reserve(sourceMessages.size());
    for (const node::ChatMessage& message : sourceMessages) {
        if (message.role == node::ChatMessage::Role::user) {
            messages.push_back(message);
            lastSubmittedUserMessageId = message.id;
            continue;
        }
        std::string visible = GuidanceTransportEnvelope::sanitizeVisibleAssistantText(message.text);
        const bool hasTrace = message.run && !message.run->trace.empty();
        // A message with a guidance or a trace stays even when its visible text is empty.
        if (visible.empty() && !message.guidance && !hasTrace)
            continue;
        if (visible == message.text) {
            messages.push_back(message);
            continue;
        }
        node::ChatMessage shown = message;
        shown.text = std::move(visible);
        messages.push_back(std::move(shown));
    }
}

const ChatMessageListSnapshot& ChatMessageListSnapshot::empty()
{
    static const ChatMessageListSnapshot snapshot(std::nullopt, {});
    return snapshot;
}

bool ChatMessageListSnapshot::matches(const std::optional<Uuid>& id, const std::vector<node::ChatMessage>& rawMessages) const
{
    if (chatId != id || sourceMessages.size() != rawMessages.size())
        return false;
    // Equal sizes and the same buffer mean the same messages, which saves comparing them one by
    // one.
    return sourceMessages.data() == rawMessages.data() || sourceMessages == rawMessages;
}

} // namespace tolvin::desktop
