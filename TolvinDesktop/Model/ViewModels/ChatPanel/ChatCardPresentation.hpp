// What a chat card on the canvas shows, derived from the card and its chat's live turn:
// the title and message count of its header, and whether its preview panel holds the
// running trace, the streamed or last answer, or a hint. The live card and its snapshot
// are drawn from the same values.
#pragma once

#include "Model/Models/CardData.hpp"
#include "Model/Models/DedicatedAgentAccentPreset.hpp"
#include "Model/ViewModels/Chat/ChatCardLivePreview.hpp"

#include "Platform/Geometry.hpp"

#include <optional>
#include <string>
#include <vector>

namespace tolvin::desktop {

struct ChatCardPresentation {
    static constexpr double minimumWidth = 360;
    static constexpr double headerHeight = 42;
    static constexpr double padding = 12;
    static constexpr double defaultPreviewMaximumHeight = 136;
    static constexpr double minimumPreviewMaximumHeight = 60;
    static constexpr std::string_view startingText = "Agent is starting...";
    static constexpr std::string_view emptyText = "Open in the sidebar to start chatting.";

    ChatCardPresentation(const CardData& card, std::optional<Size> frameSize, std::optional<ChatCardLivePreview> livePreview);

    // The card title, "Chat" when empty.
    std::string title;
    int64_t messageCount = 0;
    // The trace shown while the turn runs (empty when not shown).
    std::vector<node::ChatMessage::TraceEntry> previewTrace;
    bool isPreviewTraceLive = false;
    // The text previewed: the streamed answer, the last assistant answer, else the last
    // message of any role; empty while a turn starts.
    std::string previewMessage;
    DedicatedAgentAccentPreset agentAccentPreset = DedicatedAgentAccentPreset::purple;
    double previewContentMaxHeight = defaultPreviewMaximumHeight;

    bool hasPreviewTrace() const { return !previewTrace.empty(); }
    bool hasPreviewMessage() const;
    // The hint shown without a trace or message; none when something else shows.
    std::optional<std::string_view> hintText() const;

private:
    bool m_isLiveRunActive = false;
};

} // namespace tolvin::desktop
