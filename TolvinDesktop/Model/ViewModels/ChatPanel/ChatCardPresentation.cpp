/*
 * Works out in the constructor what a chat card shows, from the card's stored messages and an
 * optional live preview. A live trace or streamed text comes before stored messages, and
 * hintText() fills in only when neither a trace nor a message was chosen. The values are a
 * snapshot, so a changed card or preview needs a new object.
 */
#include "Model/ViewModels/ChatPanel/ChatCardPresentation.hpp"

#include "Platform/Enum.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>

namespace tolvin::desktop {

namespace {

bool shouldShowLiveTrace(const std::optional<ChatCardLivePreview>& live, const std::string& streamed)
{
    // The empty-trace test also protects the max_element result below, which is dereferenced.
    if (!live || !live->isLive || live->trace.empty())
        return false;
    // The newest time is searched for, so the entries need not be sorted. With streamed text
    // updated at 10, a latest entry at 12 shows the trace, while one at 10 leaves the text
    // showing.
    const auto latest = std::ranges::max_element(live->trace, {}, &node::ChatMessage::TraceEntry::timestamp)->timestamp;
    if (!streamed.empty())
        return latest > live->streamingResponseUpdatedAt;
    return true;
}

} // namespace

ChatCardPresentation::ChatCardPresentation(const CardData& card, std::optional<Size> frameSize, std::optional<ChatCardLivePreview> livePreview)
    : title(card.title.empty() ? "Chat" : card.title)
{
    const auto conversation = card.chat();
    messageCount = conversation ? static_cast<int64_t>(conversation->messages.size()) : 0;
    const std::string streamed = livePreview ? unicode::trimmingWhitespace(livePreview->streamingResponse) : std::string();
    m_isLiveRunActive = livePreview && livePreview->isLive;
    isPreviewTraceLive = m_isLiveRunActive;
    const bool showsTrace = shouldShowLiveTrace(livePreview, streamed);
    if (showsTrace)
        previewTrace = livePreview->trace;

    // Streamed text is used even when the run is no longer live. A live run with neither trace nor
    // text leaves the message empty, so the starting hint can appear.
    if (!showsTrace && !streamed.empty())
        previewMessage = streamed;
    else if (!m_isLiveRunActive && conversation && !conversation->messages.empty()) {
        const auto& messages = conversation->messages;
        // Only the newest assistant message is considered: if it is blank, the last message of any
        // role is taken, not an older answer.
        const auto lastAssistant = std::ranges::find_if(messages.rbegin(), messages.rend(),
            [](const node::ChatMessage& message) { return message.role == node::ChatMessage::Role::assistant; });
        if (lastAssistant != messages.rend() && !unicode::trimmingWhitespace(lastAssistant->text).empty())
            previewMessage = lastAssistant->text;
        else
            previewMessage = messages.back().text;
    }

    if (card.isChat()) {
        if (const auto agent = card.chatDedicatedAgent())
            agentAccentPreset = fromRawValue<DedicatedAgentAccentPreset>(agent->accentID).value_or(DedicatedAgentAccentPreset::purple);
    }
    // A frame height of 200 leaves 200 - 42 - 48 = 110; a height of 140 would leave 50 and is
    // raised to 60.
    if (frameSize)
        previewContentMaxHeight = std::max(frameSize->height - headerHeight - 4 * padding, minimumPreviewMaximumHeight);
}

bool ChatCardPresentation::hasPreviewMessage() const
{
    return !unicode::trimmingWhitespace(previewMessage).empty();
}

std::optional<std::string_view> ChatCardPresentation::hintText() const
{
    if (hasPreviewMessage() || hasPreviewTrace())
        return std::nullopt;
    return m_isLiveRunActive ? startingText : emptyText;
}

} // namespace tolvin::desktop
