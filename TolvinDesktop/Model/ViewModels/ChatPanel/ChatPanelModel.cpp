/*
 * Follows the canvas and the chat model and turns their changes into focus, snapshot and scrolling
 * work for the chat panel. Change signals only schedule a refresh on the main executor; refresh()
 * then compares the current values with the m_seen members to find out what happened. It handles
 * appearing, disappearing or a chat switch first, then the streaming changes, and ends by emitting
 * didRefresh. Scrolling goes through follow(), which respects the auto-follow state, and repair(),
 * which is also repeated by timers.
 */
#include "Model/ViewModels/ChatPanel/ChatPanelModel.hpp"

#include "Agent/GuidanceTransportEnvelope.hpp"
#include "Model/Kit/TaskScheduler.hpp"
#include "Model/Markdown/ChatRichText.hpp"
#include "Model/Utilities/MarkdownTableParser.hpp"
#include "Model/ViewModels/BlockSelection/BlockSelectionClearCoordinator.hpp"
#include "Model/ViewModels/BlockSelection/BlockSelectionConfiguration.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Model/ViewModels/Chat/ChatViewModel.hpp"
#include "Platform/Unicode.hpp"

namespace tolvin::desktop {

namespace {

// Runs the three refreshes one after another, none of them forced. The raw pointer is used again
// after each suspension, so the chat model must outlive the task.
Task<void> refreshAvailability(ChatViewModel* chat)
{
    co_await chat->refreshAvailableModelCatalogs(false);
    co_await chat->refreshCodexAvailability(false);
    co_await chat->refreshClaudeAvailability(false);
}

Task<void> refreshInputMode(ChatViewModel* chat, ChatInputMode mode)
{
    if (mode == ChatInputMode::claudeAgent)
        co_await chat->refreshClaudeAvailability(false);
    else
        co_await chat->refreshCodexAvailability(false);
}

// The id and text are taken by value so that the coroutine owns them; references could dangle once
// the caller has returned.
Task<void> submitGuidedResponse(ChatViewModel* chat, Uuid messageId, std::string text)
{
    co_await chat->submitGuidedResponse(messageId, std::move(text));
}

} // namespace

// The seen values start from the chat's present state, so a turn already running at construction
// is not mistaken for one that has just begun.
ChatPanelModel::ChatPanelModel(CanvasViewModel& canvas, ChatViewModel& chat, TaskScheduler& scheduler, NotificationCenter& center)
    : m_canvas(canvas)
    , m_chat(chat)
    , m_scheduler(scheduler)
    , m_center(center)
    , m_seenIsSending(chat.isSending())
    , m_seenStreamingResponse(chat.streamingResponse())
    , m_seenStreamingThinking(chat.streamingThinking())
    , m_seenStreamingTrace(chat.streamingTrace())
    , m_seenInputMode(chat.inputMode())
{
    m_connections.push_back(canvas.objectWillChange.connect([this] { scheduleRefresh(); }));
    m_connections.push_back(chat.objectWillChange.connect([this] { scheduleRefresh(); }));
    m_connections.push_back(isInputFocused.publisher.connect([this](const bool& focused) {
        // Outside the chat layout the canvas flag is left alone, so a hidden panel can't claim the
        // keyboard focus.
        if (m_inChatLayout)
            m_canvas.isChatInputFocused = focused;
    }));
}

ChatPanelModel::~ChatPanelModel() = default;

void ChatPanelModel::scheduleRefresh()
{
    // Many signals before the posted task runs lead to a single refresh.
    if (m_refreshScheduled)
        return;
    m_refreshScheduled = true;
    m_scheduler.mainExecutor().post([weak = std::weak_ptr<ChatPanelModel*>(m_self)] {
        // setShown() may have refreshed directly in the meantime and cleared the flag; the posted
        // task then has nothing left to do.
        if (const auto self = weak.lock(); self && (*self)->m_refreshScheduled)
            (*self)->refresh();
    });
}

void ChatPanelModel::setShown(bool shown)
{
    m_isShown = shown;
    refresh();
}

const CardData* ChatPanelModel::activeChatCard() const
{
    // Null when no chat is active and also when the active id has no card on the canvas. The
    // result points into the canvas's card, so fetch it afresh rather than keep it.
    const std::optional<Uuid> id = m_canvas.activeChatCardId.get();
    if (!id)
        return nullptr;
    const CanvasCard* card = m_canvas.card(*id);
    return card ? &card->card : nullptr;
}

std::vector<node::ChatMessage> ChatPanelModel::rawMessages() const
{
    const CardData* card = activeChatCard();
    if (!card)
        return {};
    auto chat = card->chat();
    return chat ? std::move(chat->messages) : std::vector<node::ChatMessage> {};
}

ChatMessageListSnapshot ChatPanelModel::displayedSnapshot() const
{
    const CardData* card = activeChatCard();
    const std::optional<Uuid> chatId = card ? std::optional(card->id) : std::nullopt;
    auto raw = rawMessages();
    // When the stored snapshot is out of date, a new one is returned without being kept;
    // syncMessageSnapshot() does the replacing.
    if (m_messageSnapshot.matches(chatId, raw))
        return m_messageSnapshot;
    return ChatMessageListSnapshot(chatId, std::move(raw));
}

bool ChatPanelModel::syncMessageSnapshot(const std::optional<Uuid>& chatId, std::vector<node::ChatMessage> rawMessages)
{
    ChatMessageListSnapshot snapshot(chatId, std::move(rawMessages));
    if (snapshot == m_messageSnapshot)
        return false;
    m_messageSnapshot = std::move(snapshot);
    return true;
}

void ChatPanelModel::refresh()
{
    // Cleared before the work starts, so that a change signalled by the steps below can schedule
    // another refresh instead of being lost.
    m_refreshScheduled = false;
    const CardData* card = activeChatCard();
    const bool layout = m_isShown && card;
    const std::optional<Uuid> chatId = card ? std::optional(card->id) : std::nullopt;
    std::vector<node::ChatMessage> raw = rawMessages();

    // The layout flag and seen values are set before appear(), which builds the snapshot from them
    // and whose focus change reaches the canvas only while the flag is set.
    if (layout && !m_inChatLayout) {
        m_inChatLayout = true;
        m_seenChatId = chatId;
        m_seenRawMessages = raw;
        appear();
    } else if (!layout && m_inChatLayout) {
        m_inChatLayout = false;
        disappear();
    } else if (layout && chatId != m_seenChatId) {
        m_seenChatId = chatId;
        m_seenRawMessages = raw;
        activeChatDidSwitch();
    } else if (layout && raw != m_seenRawMessages) {
        m_seenRawMessages = raw;
        syncMessageSnapshot(chatId, std::move(raw));
    }

    // Read after the steps above, so that whatever they changed in the chat model is included. The
    // seen values are updated even outside the layout, so changes made while the panel is hidden
    // are not replayed when it appears.
    const bool isSending = m_chat.isSending();
    const bool sendingChanged = isSending != m_seenIsSending;
    const bool responseChanged = m_chat.streamingResponse() != m_seenStreamingResponse;
    const bool thinkingChanged = m_chat.streamingThinking() != m_seenStreamingThinking;
    const bool traceChanged = m_chat.streamingTrace() != m_seenStreamingTrace;
    const bool inputModeChanged = m_chat.inputMode() != m_seenInputMode;
    m_seenIsSending = isSending;
    m_seenStreamingResponse = m_chat.streamingResponse();
    m_seenStreamingThinking = m_chat.streamingThinking();
    m_seenStreamingTrace = m_chat.streamingTrace();
    m_seenInputMode = m_chat.inputMode();

    if (m_inChatLayout) {
        // Compares what the transcript shows, not the stored messages, so a stored change that
        // leaves the visible list equal causes no scrolling.
        std::vector<node::ChatMessage> shown = displayedSnapshot().messages;
        if (shown != m_seenSnapshotMessages) {
            m_seenSnapshotMessages = std::move(shown);
            follow();
            scheduleRepairs(messageRepairDelays);
        }
        // A new turn turns auto-follow back on even if the user had scrolled up. Fresh ids keep
        // its live rows distinct from those of the previous turn.
        if (sendingChanged && isSending) {
            m_following.setShouldAutoFollow(true);
            m_streamingThinkingId = Uuid::random();
            m_streamingResponseId = Uuid::random();
            m_showStreamingThinking = true;
            follow();
        } else if (sendingChanged) {
            // Ending a turn removes the live rows, so the viewport is repaired at once and again
            // after the delays.
            m_showStreamingThinking = false;
            repair();
            scheduleRepairs(turnEndRepairDelays);
        }
        if (responseChanged)
            follow();
        if (thinkingChanged) {
            updateThinkingVisibility();
            follow();
        }
        if (traceChanged) {
            follow();
            scheduleRepairs(traceRepairDelays);
        }
        if (inputModeChanged)
            startInputModeRefresh(m_chat.inputMode());
    }
    // Emitted on each refresh, including those that found no change or ran outside the layout.
    didRefresh.emit();
}

void ChatPanelModel::appear()
{
    isInputFocused = true;
    // Set directly as well, because disappear() clears only the canvas flag and isInputFocused may
    // already be true here.
    m_canvas.isChatInputFocused = true;
    m_chat.handleActiveChatDidChange(false);
    // Synced before the seen list is copied from the snapshot below. The later comparison in
    // refresh() then finds the lists equal and does not treat opening the panel as new messages.
    syncMessageSnapshot(m_seenChatId, m_seenRawMessages);
    startAvailabilityRefresh();
    if (const auto active = m_canvas.activeChatCardId.get())
        m_canvas.markChatPanelReady(*active);
    // The transcript comes on screen.
    m_seenSnapshotMessages = m_messageSnapshot.messages;
    m_following.setShouldAutoFollow(true);
    follow();
}

void ChatPanelModel::disappear()
{
    m_canvas.isChatInputFocused = false;
    m_repairTimers.clear();
}

void ChatPanelModel::activeChatDidSwitch()
{
    isInputFocused = true;
    // Has to come before the streaming state is refreshed, which reads isSending() for the chat
    // just switched to.
    m_chat.handleActiveChatDidChange(true);
    refreshStreamingStateForActiveChatSwitch();
    syncMessageSnapshot(m_seenChatId, m_seenRawMessages);
    if (const auto active = m_canvas.activeChatCardId.get())
        m_canvas.markChatPanelReady(*active);
}

void ChatPanelModel::refreshStreamingStateForActiveChatSwitch()
{
    m_streamingThinkingId = Uuid::random();
    m_streamingResponseId = Uuid::random();
    m_showStreamingThinking = m_chat.isSending();
}

void ChatPanelModel::updateThinkingVisibility()
{
    // Only ever turns the flag on; refresh() turns it off when the turn ends.
    if (m_chat.isSending())
        m_showStreamingThinking = true;
}

bool ChatPanelModel::showsLiveSlot() const
{
    return m_chat.isSending() && m_showStreamingThinking;
}

std::optional<node::ChatMessage> ChatPanelModel::provisionalMessage() const
{
    if (!m_chat.isSending())
        return std::nullopt;
    // A response that so far holds only guidance payload has no visible text and gives no message.
    std::string visible = GuidanceTransportEnvelope::sanitizeVisibleAssistantText(m_chat.streamingResponse());
    if (visible.empty())
        return std::nullopt;
    node::ChatMessage message;
    // The id stays the same while a turn streams, so successive versions count as one message. A
    // new turn or a chat switch renews it.
    message.id = m_streamingResponseId;
    message.role = node::ChatMessage::Role::assistant;
    message.kind = node::ChatMessage::Kind::message;
    message.text = std::move(visible);
    return message;
}

bool ChatPanelModel::reportDistanceFromBottom(double distance)
{
    if (!m_following.publish(distance))
        return false;
    updateDistanceFromBottom(distance);
    return true;
}

void ChatPanelModel::updateDistanceFromBottom(double distance)
{
    const bool showedButton = m_following.showsJumpButton();
    m_following.updateDistanceFromBottom(distance);
    // Signals only when the jump button appears or disappears, not for each scroll distance.
    if (showedButton != m_following.showsJumpButton())
        didRefresh.emit();
}

void ChatPanelModel::jumpToBottom()
{
    // Set even without a scroller, so that the next follow() goes to the bottom once there is one.
    m_following.setShouldAutoFollow(true);
    if (m_scroller)
        m_scroller->scrollToBottom(true);
}

void ChatPanelModel::scrollViewDidChange()
{
    repair();
}

void ChatPanelModel::documentLayoutDidChange()
{
    repair();
}

void ChatPanelModel::follow()
{
    // Does nothing after the user has scrolled away and auto-follow is off, so streaming text
    // doesn't pull them back down.
    if (m_following.shouldAutoFollow() && m_scroller)
        m_scroller->scrollToBottom(false);
}

void ChatPanelModel::repair()
{
    // Unlike follow(), this also runs with auto-follow off and leaves it to the scroller what to
    // do in that case.
    if (m_scroller)
        m_scroller->repairViewport(m_following.shouldAutoFollow());
}

// Adds one timer per delay. Timers that have fired stay in the list until it is trimmed here or
// cleared by disappear(): at 65 entries the oldest 32 go and 33 remain before the new ones are
// added.
template<size_t N>
void ChatPanelModel::scheduleRepairs(const std::array<Milliseconds, N>& delays)
{
    // Repairs end within 300 ms; of a long stream of changes only the newest are kept.
    if (m_repairTimers.size() > 64)
        m_repairTimers.erase(m_repairTimers.begin(), m_repairTimers.begin() + 32);
    for (const Milliseconds delay : delays) {
        m_repairTimers.push_back(m_scheduler.mainExecutor().postDelayed(delay, [weak = std::weak_ptr<ChatPanelModel*>(m_self)] {
            if (const auto self = weak.lock())
                (*self)->repair();
        }));
    }
}

void ChatPanelModel::startAvailabilityRefresh() const
{
    m_scheduler.start(refreshAvailability(&m_chat));
}

void ChatPanelModel::startInputModeRefresh(ChatInputMode mode) const
{
    m_scheduler.start(refreshInputMode(&m_chat, mode));
}

void ChatPanelModel::saveMessageToCanvas(std::string_view text) const
{
    const std::string trimmed = unicode::trimmingWhitespace(text);
    if (trimmed.empty())
        return;
    const Point point = m_canvas.currentViewportCenter();
    // Becomes a table card only if a standalone table can be extracted; other text is saved whole
    // as a rich text card.
    if (auto table = MarkdownTableParser::extractStandaloneTable(trimmed)) {
        m_canvas.addTableCard(std::move(table->columns), std::move(table->rows), false, point, true, false);
        return;
    }
    m_canvas.addRichTextCard(trimmed, ChatRichText::rtfData(trimmed), point, true, false, RichTextSizingMode::adaptToContent,
        std::nullopt, std::nullopt, std::nullopt);
}

void ChatPanelModel::submitGuidanceResponse(const Uuid& messageId, std::string text) const
{
    m_scheduler.start(submitGuidedResponse(&m_chat, messageId, std::move(text)));
}

void ChatPanelModel::handleWindowPress(bool insideBlockSelectionContainer) const
{
    if (!BlockSelectionClearCoordinator::shouldClearNow())
        return;
    // A press inside the container keeps the selection. The posted scope names the chat, so
    // listeners can tell it from a clear meant for other scopes.
    if (!insideBlockSelectionContainer)
        m_center.post(BlockSelectionClearCoordinator::clearAll, nullptr,
            UserInfo { { BlockSelectionClearCoordinator::scopeKey, std::string(rawValue(BlockSelectionScope::chat)) } });
}

} // namespace tolvin::desktop
