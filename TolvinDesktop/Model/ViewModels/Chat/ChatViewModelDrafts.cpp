// The unsent draft of each chat: kept in memory per scope (board and chat) and in the chat
// card, so that switching chats or boards, and reopening a board, shows each chat's own
// text and images again. A draft is consumed when its message is sent.
#include "Model/ViewModels/Chat/ChatViewModel.hpp"

namespace tolvin::desktop {

void ChatViewModel::setDraft(std::string text)
{
    m_draft = std::move(text);
    persistVisibleDraftState();
}

void ChatViewModel::setDraftImagePaths(std::vector<std::string> paths)
{
    m_draftImagePaths = std::move(paths);
    persistVisibleDraftState();
}

void ChatViewModel::persistVisibleDraftState()
{
    if (m_isSyncingDraftState || !m_activeDraftScope)
        return;
    const DraftState state { draft(), draftImagePaths() };
    m_draftStateByScope[*m_activeDraftScope] = state;
    persistDraftStateToChatCard(state, *m_activeDraftScope);
}

void ChatViewModel::persistDraftStateToChatCard(const DraftState& state, const DraftScope& scope)
{
    // A draft of one board is never written into a card of another.
    if (!m_canvasViewModel || scope.projectId != currentProjectId() || !scope.chatId)
        return;
    m_canvasViewModel->setChatDraft(*scope.chatId, state.text, state.imagePaths);
}

std::optional<DraftState> ChatViewModel::persistedDraftStateForActiveChat() const
{
    const CanvasCard* card = activeChatCardData();
    if (!card || !card->card.isChat())
        return std::nullopt;
    return DraftState { card->card.chatDraftText(), card->card.chatDraftImagePaths() };
}

void ChatViewModel::clearDraftState(const std::optional<DraftScope>& scope)
{
    if (!scope)
        return;
    m_draftStateByScope[*scope] = DraftState {};
    persistDraftStateToChatCard(DraftState {}, *scope);
    if (scope != m_activeDraftScope)
        return;
    m_isSyncingDraftState = true;
    setDraft("");
    setDraftImagePaths({});
    m_isSyncingDraftState = false;
}

} // namespace tolvin::desktop
