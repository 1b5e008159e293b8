// Each chat's run state, kept under its chat id, and the projection of the active chat's
// state into the fields the chat panel shows.
#include "Model/ViewModels/Chat/ChatViewModel.hpp"

#include <set>

namespace tolvin::desktop {

// Gives a copy, so changes count only after setRunState. Nothing is returned both for a chat
// without state and for a call off the main thread, and callers cannot tell the two apart.
std::optional<ChatRunState> ChatViewModel::readRunState(const Uuid& chatId) const
{
    if (!isOnMainThread()) {
        agentLogger.fault("run_state_read_off_main", { { "chat_id", chatId.uppercaseString() } });
        return std::nullopt;
    }
    const auto found = m_runStateByChatID.find(chatId);
    return found == m_runStateByChatID.end() ? std::nullopt : std::optional(found->second);
}

ChatRunState ChatViewModel::runState(const Uuid& chatId) const
{
    // A chat without an entry reads as a default state, and reading it does not create the entry.
    return readRunState(chatId).value_or(ChatRunState {});
}

bool ChatViewModel::isSending(const Uuid& chatId) const
{
    const auto state = readRunState(chatId);
    return state && state->isSending;
}

bool ChatViewModel::isStopping(const Uuid& chatId) const
{
    const auto state = readRunState(chatId);
    return state && state->isStopping;
}

// Replaces the whole state. Off the main thread the replacement is posted and overwrites whatever
// changed in the meantime, so partial changes belong in mutateRunState.
void ChatViewModel::setRunState(ChatRunState state, const Uuid& chatId)
{
    if (!isOnMainThread()) {
        onMainLater([state = std::move(state), chatId](ChatViewModel& self) { self.setRunState(state, chatId); });
        return;
    }
    m_runStateByChatID.insert_or_assign(chatId, state);
    // Goes up by one with each store, even when the new state equals the old one.
    m_runStateRevision = m_runStateRevision.get() + 1;
    // Other chats change only in the map. Projecting them as well would show their output in the
    // active chat's panel.
    if (isActiveChat(chatId))
        projectRunStateToVisibleFields(state);
}

void ChatViewModel::mutateRunState(const Uuid& chatId, const std::function<void(ChatRunState&)>& change)
{
    if (!isOnMainThread()) {
        // The change itself is posted, not a changed state. Reading the state here would give an
        // empty one off the main thread, and storing that would wipe the chat's real run.
        onMainLater([chatId, change](ChatViewModel& self) { self.mutateRunState(chatId, change); });
        return;
    }
    // A chat without an entry starts from a default state, so the first change creates its entry.
    auto state = runState(chatId);
    change(state);
    setRunState(std::move(state), chatId);
}

void ChatViewModel::setErrorMessage(std::string message, const Uuid& chatId)
{
    mutateRunState(chatId, [message = std::move(message)](ChatRunState& state) { state.errorMessage = message; });
}

void ChatViewModel::projectRunStateToVisibleFields(const std::optional<ChatRunState>& state)
{
    if (!isOnMainThread()) {
        onMainLater([state](ChatViewModel& self) { self.projectRunStateToVisibleFields(state); });
        return;
    }
    // No state projects as an empty one, which clears the sending flag, the error and the streams
    // of the chat shown before.
    const ChatRunState shown = state.value_or(ChatRunState {});
    m_isSending = shown.isSending;
    m_errorMessage = shown.errorMessage;
    m_streamingResponse = shown.streamingResponse;
    m_streamingThinking = shown.streamingThinking;
    m_streamingTrace = shown.trace;
}

void ChatViewModel::syncProjectedStateForActiveChat(bool clearError)
{
    const auto activeChatId = m_canvasViewModel ? m_canvasViewModel->activeChatCardIdValue() : std::nullopt;
    if (!activeChatId) {
        projectRunStateToVisibleFields(std::nullopt);
        return;
    }
    if (!clearError) {
        projectRunStateToVisibleFields(readRunState(*activeChatId));
        return;
    }
    // No separate projection is needed on this path: mutateRunState ends in setRunState, which
    // projects the active chat.
    mutateRunState(*activeChatId, [](ChatRunState& state) { state.errorMessage.reset(); });
}

void ChatViewModel::pruneStaleRunStates()
{
    if (!isOnMainThread()) {
        onMainLater([](ChatViewModel& self) { self.pruneStaleRunStates(); });
        return;
    }
    std::set<Uuid> chatIds;
    if (m_canvasViewModel) {
        for (const auto& card : m_canvasViewModel->cards()) {
            // Only chat cards keep their run state. Without a canvas the set stays empty and all
            // states are dropped.
            if (card->card.isChat())
                chatIds.insert(card->id);
        }
    }
    std::erase_if(m_runStateByChatID, [&](const auto& entry) {
        if (chatIds.contains(entry.first))
            return false;
        // The entry holds the task handle, so the task is cancelled before the entry goes and the
        // handle with it.
        if (entry.second.runTask)
            entry.second.runTask->cancel();
        return true;
    });
}

std::optional<ChatCardLivePreview> ChatViewModel::chatCardLivePreview(const Uuid& chatId) const
{
    const auto state = readRunState(chatId);
    if (!state)
        return std::nullopt;
    // A chat being stopped still shows its trace but does not count as live.
    ChatCardLivePreview preview {
        .trace = state->trace,
        .isLive = state->isSending && !state->isStopping,
        .streamingResponse = state->streamingResponse,
        .streamingResponseUpdatedAt = state->streamingResponseUpdatedAt,
    };
    if (!preview.hasVisibleContent())
        return std::nullopt;
    return preview;
}

int64_t ChatViewModel::chatCardLivePreviewSignature(const Uuid& chatId) const
{
    const auto preview = chatCardLivePreview(chatId);
    // Zero stands for no preview, which covers both a missing state and one with nothing visible.
    return preview ? preview->signature() : 0;
}

} // namespace tolvin::desktop
