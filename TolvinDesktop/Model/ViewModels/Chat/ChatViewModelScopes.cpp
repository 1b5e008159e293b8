// Which chat's choices the input shows: a scope is the board's project id and its active
// chat. Moving to another scope stores the mode of the one left and shows the new one's
// mode, models and effort.
#include "Model/ViewModels/Chat/ChatViewModel.hpp"

#include <set>

namespace tolvin::desktop {

std::optional<DraftScope> ChatViewModel::makeDraftScope(const std::optional<std::string>& projectId, const std::optional<Uuid>& chatId)
{
    if (!projectId || projectId->empty())
        return std::nullopt;
    return DraftScope { *projectId, chatId };
}

void ChatViewModel::syncDraftStateForActiveChat()
{
    const auto activeChatId = m_canvasViewModel ? m_canvasViewModel->activeChatCardIdValue() : std::nullopt;
    const auto scope = makeDraftScope(currentProjectId(), activeChatId);
    if (scope == m_activeDraftScope)
        return;
    persistVisibleInputMode();
    m_activeDraftScope = scope;

    const auto stored = scope ? m_inputModeByScope.find(*scope) : m_inputModeByScope.end();
    const auto mode = stored != m_inputModeByScope.end() ? stored->second : defaultInputModeForUnconfiguredScope(scope);
    m_isSyncingDraftState = true;
    setInputMode(mode);
    m_isSyncingDraftState = false;

    syncVisibleModelSelectionForActiveChat();
    applyAutomaticInputModeIfNeeded();
}

void ChatViewModel::pruneStaleDraftStates()
{
    if (!m_canvasViewModel)
        return;
    const auto projectId = m_canvasViewModel->projectIdValue();
    std::set<Uuid> chatIds;
    for (const auto& card : m_canvasViewModel->cards()) {
        if (card->card.isChat())
            chatIds.insert(card->id);
    }
    std::erase_if(m_inputModeByScope, [&](const auto& entry) {
        const DraftScope& scope = entry.first;
        return scope.projectId == projectId && scope.chatId && !chatIds.contains(*scope.chatId);
    });
}

} // namespace tolvin::desktop
