// A chat's run from its turn task to its end: the task is recorded, a run begins under a
// fresh run id, and it either finishes or is stopped (and the stop then completes once
// the stopped turn has wound down).
#include "Model/ViewModels/Chat/ChatViewModel.hpp"

#include "Model/Kit/CanvasNotifications.hpp"
#include "Model/Services/Analytics.hpp"

namespace tolvin::desktop {

namespace {

ChatRunState::TraceEntry runningStatusEntry(std::string title, Date now)
{
    return { .id = Uuid::random(),
        .kind = ChatRunState::TraceEntry::Kind::status,
        .title = std::move(title),
        .detail = std::nullopt,
        .state = ChatRunState::TraceEntry::State::running,
        .timestamp = now,
        .invocationID = std::nullopt };
}

void clearStreams(ChatRunState& state)
{
    state.streamingResponse.clear();
    state.streamingResponseUpdatedAt = chatDistantPast;
    state.streamingThinking.clear();
    state.streamingThinkingRaw.clear();
    state.trace.clear();
    state.activeThinkingTraceID.reset();
    state.thinkingTraceActive = false;
    state.lastThinkingTraceAt = chatDistantPast;
}

} // namespace

void ChatViewModel::startSendMessageTask(const Uuid& chatId, Task<void> turn)
{
    // The scheduler starts the task in a later turn of the loop, after it is recorded here.
    const TaskHandle task = m_scheduler.start(runSendMessageTask(chatId, std::move(turn)));
    mutateRunState(chatId, [task](ChatRunState& state) {
        if (state.runTask)
            state.runTask->cancel();
        state.runTask = task;
    });
}

Task<void> ChatViewModel::runSendMessageTask(Uuid chatId, Task<void> turn)
{
    // Cancelled before it started: the turn never runs. When a stop cancelled it, nothing
    // else would end that stop; a task replaced by a newer one leaves the chat alone.
    if (Task<>::isCancelled()) {
        if (isStopping(chatId))
            completeStopIfNeeded(chatId);
        co_return;
    }
    co_await std::move(turn);
}

void ChatViewModel::clearRunTask(const Uuid& chatId)
{
    mutateRunState(chatId, [](ChatRunState& state) { state.runTask.reset(); });
}

void ChatViewModel::beginRun(const Uuid& chatId, const Uuid& runID, ChatInputMode mode)
{
    if (ChatDedicatedAgentPort* agents = m_canvasViewModel ? m_canvasViewModel->dedicatedAgents() : nullptr) {
        agents->ensureDedicatedAgentForRunningChat(chatId, std::string(rawValue(mode)));
        if (agents->dedicatedAgentDescriptor(chatId))
            agents->registerDedicatedAgentRun(runID, chatId);
    }
    const Date now = m_now();
    mutateRunState(chatId, [runID, mode, now](ChatRunState& state) {
        state.isSending = true;
        state.isStopping = false;
        state.activeMode = mode;
        state.activeRunID = runID;
        state.errorMessage.reset();
        clearStreams(state);
        state.trace = { runningStatusEntry(std::string(startingTracePrefix) + std::string(title(mode)) + "\u2026", now) };
    });
}

bool ChatViewModel::isRunActive(const Uuid& chatId, const Uuid& runID) const
{
    const auto state = readRunState(chatId);
    return state && state->isSending && state->activeRunID == runID;
}

void ChatViewModel::finishRun(const Uuid& chatId, const Uuid& runID)
{
    if (!isRunActive(chatId, runID))
        return;
    if (ChatDedicatedAgentPort* agents = m_canvasViewModel ? m_canvasViewModel->dedicatedAgents() : nullptr)
        agents->clearDedicatedAgentRun(runID);
    mutateRunState(chatId, [](ChatRunState& state) {
        state.runTask.reset();
        state.activeMode.reset();
        state.activeRunID.reset();
        state.isSending = false;
        state.isStopping = false;
        clearStreams(state);
    });
    m_notificationCenter.post(CanvasNotifications::chatCardLivePreviewChanged, nullptr, { { CanvasNotifications::Key::chatId, chatId } });
}

void ChatViewModel::completeStopIfNeeded(const Uuid& chatId)
{
    const auto current = readRunState(chatId);
    // A message sent during the stop runs now; the stopped run's picture stays until it begins.
    const bool pendingWaits = current && current->isStopping && !current->queuedPendingTurns.empty();
    mutateRunState(chatId, [pendingWaits](ChatRunState& state) {
        state.runTask.reset();
        if (!state.isStopping)
            return;
        state.isStopping = false;
        if (!pendingWaits)
            clearStreams(state);
    });
    if (pendingWaits)
        dispatchQueuedPendingTurnIfNeeded(chatId);
}

void ChatViewModel::stopSending()
{
    if (const auto activeChatId = m_canvasViewModel ? m_canvasViewModel->activeChatCardIdValue() : std::nullopt)
        stopSending(*activeChatId);
}

void ChatViewModel::stopSending(const Uuid& chatId)
{
    // An idle chat has nothing to stop; a stop picture there would wait for a turn that
    // never comes to complete it.
    const auto current = readRunState(chatId);
    if (!current || (!current->isSending && !current->hasRunTask()))
        return;
    if (current->activeRunID)
        if (ChatDedicatedAgentPort* agents = m_canvasViewModel ? m_canvasViewModel->dedicatedAgents() : nullptr)
            agents->clearDedicatedAgentRun(*current->activeRunID);
    const Date now = m_now();
    mutateRunState(chatId, [now](ChatRunState& state) {
        if (state.activeMode)
            Analytics::capture(state.activeMode == ChatInputMode::codexAgent ? "codex_run_cancelled" : "claude_run_cancelled");
        if (state.runTask)
            state.runTask->cancel();
        state.runTask.reset();
        state.activeMode.reset();
        state.activeRunID.reset();
        state.isSending = false;
        state.isStopping = true;
        // Steering messages stay in the transcript but never run; pending turns wait.
        state.queuedSteerTurns.clear();
        clearStreams(state);
        state.streamingThinking = std::string(stoppingThinkingText);
        state.streamingThinkingRaw = std::string(stoppingThinkingText);
        state.trace = { runningStatusEntry(std::string(stoppingTraceTitle), now) };
        state.thinkingTraceActive = true;
        state.lastThinkingTraceAt = now;
    });
}

} // namespace tolvin::desktop
