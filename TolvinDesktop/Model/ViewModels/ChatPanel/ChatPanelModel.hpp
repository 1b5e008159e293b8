// The chat panel's state without a display: which chat it shows and the snapshot of that
// chat's messages, whether it is on screen, the live turn's slot and provisional answer,
// following the transcript's bottom and the viewport repairs after content changes, saving
// a message to the canvas, answering a guidance and clearing the chat's block selection on
// a click elsewhere. It watches the canvas and chat models and reacts once per main-loop
// turn after they changed, then announces `didRefresh` for the view to redraw.
#pragma once

#include "Model/Kit/NotificationCenter.hpp"
#include "Model/ViewModels/ChatPanel/ChatMessageListSnapshot.hpp"
#include "Model/ViewModels/ChatPanel/ChatTranscriptFollowing.hpp"
#include "Model/ViewModels/Chat/ChatInputMode.hpp"
#include "Platform/Published.hpp"
#include "Platform/Signal.hpp"
#include "Platform/TimerHandle.hpp"

#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin::desktop {

class CanvasViewModel;
class ChatViewModel;
class TaskScheduler;
struct CardData;

// The transcript's scroll view as the panel drives it. Both answer false while there is
// no scroll view with content to move.
class ChatTranscriptScrolling {
public:
    virtual ~ChatTranscriptScrolling() = default;
    virtual bool scrollToBottom(bool animated) = 0;
    // Pins the view to the bottom when sticking; otherwise pulls it back only when it lies
    // past the end of content that became shorter.
    virtual bool repairViewport(bool stickToBottom) = 0;
};

class ChatPanelModel final : public ObservableObject {
public:
    using Milliseconds = std::chrono::milliseconds;

    // Repairs after the shown messages changed, after a turn ended and after the live trace
    // changed (the first of those on the next main-loop turn).
    static constexpr std::array<Milliseconds, 3> messageRepairDelays { Milliseconds(0), Milliseconds(50), Milliseconds(150) };
    static constexpr std::array<Milliseconds, 4> turnEndRepairDelays { Milliseconds(0), Milliseconds(50), Milliseconds(150),
        Milliseconds(300) };
    static constexpr std::array<Milliseconds, 2> traceRepairDelays { Milliseconds(0), Milliseconds(50) };

    // Both models must outlive the panel model.
    ChatPanelModel(CanvasViewModel& canvas, ChatViewModel& chat, TaskScheduler& scheduler,
        NotificationCenter& center = NotificationCenter::defaultCenter());
    ~ChatPanelModel();
    ChatPanelModel(const ChatPanelModel&) = delete;
    ChatPanelModel& operator=(const ChatPanelModel&) = delete;

    CanvasViewModel& canvas() const { return m_canvas; }
    ChatViewModel& chat() const { return m_chat; }
    TaskScheduler& scheduler() const { return m_scheduler; }
    NotificationCenter& notificationCenter() const { return m_center; }

    // Announced after every refresh that found the models changed, and after the panel's
    // own state changed.
    Signal<> didRefresh;

    // The view tells whether the panel is on screen; the reactions run at once.
    void setShown(bool shown);
    bool isShown() const { return m_isShown; }
    // On screen with an active chat card: the chat layout, rather than an empty area.
    bool showsChatLayout() const { return m_inChatLayout; }
    // Runs the reactions to changes of either model now (normally once per main-loop turn
    // after a change).
    void refresh();

    // The card the canvas names as the active chat, whatever its kind.
    const CardData* activeChatCard() const;
    // The active card's stored messages; none for a card without a chat.
    std::vector<node::ChatMessage> rawMessages() const;
    const ChatMessageListSnapshot& messageSnapshot() const { return m_messageSnapshot; }
    // The kept snapshot while it matches the active chat's messages, else one made now.
    ChatMessageListSnapshot displayedSnapshot() const;
    // Stores a snapshot of the messages when it differs from the kept one; true when it did.
    bool syncMessageSnapshot(const std::optional<Uuid>& chatId, std::vector<node::ChatMessage> rawMessages);

    // The composer's focus, mirrored into the canvas model.
    Published<bool> isInputFocused { *this, false };

    // The live turn.
    const Uuid& streamingThinkingId() const { return m_streamingThinkingId; }
    const Uuid& streamingResponseId() const { return m_streamingResponseId; }
    bool showStreamingThinking() const { return m_showStreamingThinking; }
    // The slot of the running trace or thinking line.
    bool showsLiveSlot() const;
    // The answer streamed so far as an assistant message; none when nothing visible.
    std::optional<node::ChatMessage> provisionalMessage() const;

    // Following the bottom.
    void setScroller(ChatTranscriptScrolling* scroller) { m_scroller = scroller; }
    const ChatTranscriptFollowing& following() const { return m_following; }
    // A distance the scroll view measured: handed on coarsely (true when it was).
    bool reportDistanceFromBottom(double distance);
    void updateDistanceFromBottom(double distance);
    void jumpToBottom();
    // The scroll view appeared or went, or its content's height changed: a repair.
    void scrollViewDidChange();
    void documentLayoutDidChange();

    // A stored message's text as a card at the viewport's centre: a table card for exactly
    // one markdown table, else a text card. Nothing for blank text.
    void saveMessageToCanvas(std::string_view text) const;
    // Hands a guidance answer to the chat model, in a task of its own.
    void submitGuidanceResponse(const Uuid& messageId, std::string text) const;
    // A press anywhere in the window while the chat layout shows: unless a block asked to
    // keep its selection, one outside every block container clears the chat's selection.
    void handleWindowPress(bool insideBlockSelectionContainer) const;
    // One task refreshing the model catalogues, then Codex's and Claude Code's
    // availability, none of them forced.
    void startAvailabilityRefresh() const;

private:
    void scheduleRefresh();
    void appear();
    void disappear();
    void activeChatDidSwitch();
    void follow();
    void repair();
    template<size_t N>
    void scheduleRepairs(const std::array<Milliseconds, N>& delays);
    void refreshStreamingStateForActiveChatSwitch();
    void updateThinkingVisibility();
    void startInputModeRefresh(ChatInputMode mode) const;

    CanvasViewModel& m_canvas;
    ChatViewModel& m_chat;
    TaskScheduler& m_scheduler;
    NotificationCenter& m_center;
    ChatTranscriptScrolling* m_scroller = nullptr;

    bool m_isShown = false;
    bool m_inChatLayout = false;
    bool m_refreshScheduled = false;
    std::optional<Uuid> m_seenChatId;
    std::vector<node::ChatMessage> m_seenRawMessages;
    std::vector<node::ChatMessage> m_seenSnapshotMessages;
    bool m_seenIsSending = false;
    std::string m_seenStreamingResponse;
    std::string m_seenStreamingThinking;
    std::vector<node::ChatMessage::TraceEntry> m_seenStreamingTrace;
    ChatInputMode m_seenInputMode = ChatInputMode::codexAgent;

    ChatMessageListSnapshot m_messageSnapshot = ChatMessageListSnapshot::empty();
    Uuid m_streamingThinkingId = Uuid::random();
    Uuid m_streamingResponseId = Uuid::random();
    bool m_showStreamingThinking = false;
    ChatTranscriptFollowing m_following;

    std::vector<Connection> m_connections;
    std::vector<TimerHandle> m_repairTimers;
    std::shared_ptr<ChatPanelModel*> m_self = std::make_shared<ChatPanelModel*>(this);
};

} // namespace tolvin::desktop
