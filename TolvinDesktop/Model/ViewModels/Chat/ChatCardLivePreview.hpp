// What a chat card on the canvas shows of its chat's running, or just stopped, turn.
#pragma once

#include "Canvas/ChatContent.hpp"
#include "Platform/DateTime.hpp"

#include <string>
#include <vector>

namespace tolvin::desktop {

struct ChatCardLivePreview {
    std::vector<node::ChatMessage::TraceEntry> trace {};
    // Sending and not stopping.
    bool isLive = false;
    std::string streamingResponse {};
    Date streamingResponseUpdatedAt {};

    // Live, or a trace, or a streamed response that is not blank.
    bool hasVisibleContent() const;
    // A hash of what the card draws of it, for telling a stale drawing; trace timestamps
    // do not count. Seeded per process: compare within one run only.
    int64_t signature() const;

    bool operator==(const ChatCardLivePreview&) const = default;
};

} // namespace tolvin::desktop
