// Messages that wait for a chat's turn. A chat runs one agent turn at a time: a message
// sent while a run is being stopped waits as a pending turn, one sent while a run is in
// progress as a steering turn (written into the transcript at once). Pending turns run
// first, oldest first, one per turn end; steering turns run when no pending turn did.
#include "Model/ViewModels/Chat/ChatViewModel.hpp"

#include "Model/Services/Analytics.hpp"
#include "Platform/Unicode.hpp"

namespace tolvin::desktop {

bool ChatViewModel::canSendSteerForActiveChat() const
{
    const auto activeChatId = m_canvasViewModel ? m_canvasViewModel->activeChatCardIdValue() : std::nullopt;
    return activeChatId && canSendSteer(*activeChatId);
}

bool ChatViewModel::canSendSteer(const Uuid& chatId) const
{
    const auto state = readRunState(chatId);
    // Steering needs a run that is under way with a known agent and is not being stopped. A chat
    // without run state, or a call off the main thread, gives false.
    return state && state->isSending && !state->isStopping && state->activeMode;
}

// Adds a turn to the back of the chat's queue. The flag travels with it, so the later turn knows
// whether its message is already in the transcript.
void ChatViewModel::enqueuePendingTurn(const std::string& text, const std::vector<std::string>& imagePaths, const Uuid& chatId,
    bool userMessageAlreadyAppended)
{
    auto trimmed = unicode::trimmingWhitespace(text);
    auto images = normalizedImagePathList(imagePaths);
    // Whitespace without images is dropped silently, with no queue entry and no trace entry.
    if (trimmed.empty() && images.empty())
        return;
    const bool stopping = isStopping(chatId);
    const std::string status(stopping ? stoppingPendingStatus : queuedPendingStatus);
    const Date now = m_now();
    // The change captures its values by copy because mutateRunState may run it later on the main
    // thread, when these locals are gone.
    mutateRunState(chatId, [turn = QueuedPendingTurn { std::move(trimmed), std::move(images), userMessageAlreadyAppended }, stopping, status, now](
                               ChatRunState& state) {
        state.queuedPendingTurns.push_back(turn);
        // During a stop, the waiting message replaces the stop text in the thinking area.
        // Otherwise a live turn owns those fields, and only the trace entry below reports the
        // queued message.
        if (stopping) {
            state.streamingThinking = status;
            state.streamingThinkingRaw = status;
            state.thinkingTraceActive = true;
            state.lastThinkingTraceAt = now;
        }
    });
    appendTraceEntry(chatId, TraceEntry::Kind::status, status, std::nullopt, TraceEntry::State::queued, std::nullopt);
}

void ChatViewModel::enqueueSteerTurn(const std::string& text, const std::vector<std::string>& imagePaths, const Uuid& chatId)
{
    auto trimmed = unicode::trimmingWhitespace(text);
    auto images = normalizedImagePathList(imagePaths);
    if (trimmed.empty() && images.empty())
        return;
    // The message enters the transcript now, not when its turn runs. dispatchQueuedSteerIfNeeded
    // relies on this when it marks the message as already appended.
    appendUserMessage(trimmed, images, chatId, node::ChatMessage::Kind::steer);
    mutateRunState(chatId, [turn = QueuedSteerTurn { trimmed, images }](ChatRunState& state) {
        state.queuedSteerTurns.push_back(turn);
        // The placeholder appears only when no thinking is being traced, so it does not overwrite
        // live text from the running turn.
        if (!state.thinkingTraceActive) {
            state.streamingThinking = std::string(queuedSteerThinking);
            state.streamingThinkingRaw = std::string(queuedSteerThinking);
        }
    });
    // A message made of images alone gets an entry without detail text.
    appendTraceEntry(chatId, TraceEntry::Kind::steer, steerQueuedTitle, trimmed.empty() ? std::nullopt : std::optional(trimmed),
        TraceEntry::State::queued, std::nullopt);
    Analytics::capture("agent_steer_queued",
        {
            { "mode", std::string(rawValue(inputMode(chatId))) },
            { "message_length", static_cast<int64_t>(unicode::graphemeCount(trimmed)) },
            { "has_images", !images.empty() },
        });
}

std::optional<QueuedPendingTurn> ChatViewModel::dequeuePendingTurn(const Uuid& chatId)
{
    // Taking a turn means reading the state and storing it back in one go. Off the main thread
    // setRunState only posts its write, so nothing is taken there and the fault is logged.
    if (!isOnMainThread()) {
        agentLogger.fault("pending_turn_read_off_main", { { "chat_id", chatId.uppercaseString() } });
        return std::nullopt;
    }
    auto state = readRunState(chatId);
    if (!state || state->queuedPendingTurns.empty())
        return std::nullopt;
    // The state is a copy, so the shorter queue takes effect only with setRunState below. Without
    // that call the same turn would be handed out again.
    auto turn = std::move(state->queuedPendingTurns.front());
    state->queuedPendingTurns.pop_front();
    setRunState(std::move(*state), chatId);
    return turn;
}

std::optional<QueuedSteerTurn> ChatViewModel::dequeueSteerTurn(const Uuid& chatId)
{
    if (!isOnMainThread()) {
        agentLogger.fault("steer_queue_read_off_main", { { "chat_id", chatId.uppercaseString() } });
        return std::nullopt;
    }
    auto state = readRunState(chatId);
    if (!state || state->queuedSteerTurns.empty())
        return std::nullopt;
    // Steering turns leave their queue oldest first, by the same copy and write-back as pending
    // turns.
    auto turn = std::move(state->queuedSteerTurns.front());
    state->queuedSteerTurns.pop_front();
    setRunState(std::move(*state), chatId);
    return turn;
}

bool ChatViewModel::dispatchQueuedPendingTurnIfNeeded(const Uuid& chatId)
{
    // Checked before the turn is taken, so a chat that is busy or still stopping keeps its queue
    // unchanged.
    if (isSending(chatId) || isStopping(chatId))
        return false;
    auto turn = dequeuePendingTurn(chatId);
    if (!turn)
        return false;
    startSendMessageTask(TurnRequest {
        .text = std::move(turn->text),
        .imagePaths = normalizedImagePathList(turn->imagePaths),
        .chatId = chatId,
        .userMessageAlreadyAppended = turn->userMessageAlreadyAppended,
    });
    // True tells the caller that a turn was started, so it can leave the steering turns for a
    // later turn end.
    return true;
}

void ChatViewModel::dispatchQueuedSteerIfNeeded(const Uuid& chatId)
{
    // A turn started just before by the pending queue may already be sending. The steering turn
    // then stays queued until a later call.
    if (isSending(chatId))
        return;
    auto turn = dequeueSteerTurn(chatId);
    if (!turn)
        return;
    // The flag is fixed to true because enqueueSteerTurn has already written the message into the
    // transcript, and this turn must not add it a second time.
    startSendMessageTask(TurnRequest {
        .text = std::move(turn->text),
        .imagePaths = normalizedImagePathList(turn->imagePaths),
        .chatId = chatId,
        .userMessageAlreadyAppended = true,
    });
}

} // namespace tolvin::desktop
