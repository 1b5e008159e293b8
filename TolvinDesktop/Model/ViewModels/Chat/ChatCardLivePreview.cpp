/*
 * Tells whether a chat card has anything of its chat's turn to draw, and folds what it draws into
 * one number, so a stale drawing shows by comparing two signatures.
 */
#include "Model/ViewModels/Chat/ChatCardLivePreview.hpp"

#include "Platform/Hasher.hpp"
#include "Platform/Unicode.hpp"

namespace tolvin::desktop {

bool ChatCardLivePreview::hasVisibleContent() const
{
    return isLive || !trace.empty() || !unicode::trimmingWhitespace(streamingResponse).empty();
}

int64_t ChatCardLivePreview::signature() const
{
    Hasher hasher;
    hasher.combine(isLive);
    hasher.combine(streamingResponse);
    hasher.combine(streamingResponseUpdatedAt);
    // The length goes in ahead of the entries. A newly drawn trace field must be combined in the
    // loop too, or changing it would leave the signature as it was.
    hasher.combine(trace.size());
    for (const auto& entry : trace) {
        hasher.combine(entry.id);
        hasher.combine(rawValue(entry.kind));
        hasher.combine(entry.title);
        hasher.combine(entry.detail);
        hasher.combine(rawValue(entry.state));
        hasher.combine(entry.invocationID);
    }
    return static_cast<int64_t>(hasher.finalize());
}

} // namespace tolvin::desktop
