// The messages the chat panel's transcript shows for one chat: every user message, and the
// assistant messages that have something to show (visible text once the guidance transport
// payloads are taken out, a guidance, or a run with a trace), their text replaced by that
// visible text. The panel keeps one and reuses it while the stored messages stay the same.
#pragma once

#include "Canvas/ChatContent.hpp"
#include "Platform/Uuid.hpp"

#include <optional>
#include <vector>

namespace tolvin::desktop {

struct ChatMessageListSnapshot {
    std::optional<Uuid> chatId;
    // The stored messages the snapshot was made from, to tell whether it is still current.
    std::vector<node::ChatMessage> sourceMessages;
    // What the transcript shows, in stored order.
    std::vector<node::ChatMessage> messages;
    // The last message of the user, steering messages included.
    std::optional<Uuid> lastSubmittedUserMessageId;

    ChatMessageListSnapshot() = default;
    ChatMessageListSnapshot(std::optional<Uuid> chatId, std::vector<node::ChatMessage> rawMessages);

    static const ChatMessageListSnapshot& empty();

    // Made for this chat from these stored messages (none equals only none).
    bool matches(const std::optional<Uuid>& chatId, const std::vector<node::ChatMessage>& rawMessages) const;

    bool operator==(const ChatMessageListSnapshot&) const = default;
};

} // namespace tolvin::desktop
