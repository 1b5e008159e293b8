// Which chat's state the input shows: a scope is the board's project id and its active
// chat. Moving to another scope stores the draft and mode of the one left and shows the
// new one's draft, mode, models and effort.
#include "Model/ViewModels/Chat/ChatViewModel.hpp"

#include <set>

namespace tolvin::desktop {

// A scope needs a project: a missing or empty id gives none. The chat may be absent, so project
// "p" without an open chat is a key of its own, distinct from "p" with chat A.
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
    // Both calls run while m_activeDraftScope still names the scope being left and the input still
    // shows its content; the setters below overwrite that content.
    persistVisibleDraftState();
    persistVisibleInputMode();
    m_activeDraftScope = scope;

    // Without a scope the end iterator stands in for a miss, so both lookups take the same
    // fallback path as a scope that has no entry yet.
    const auto storedDraft = scope ? m_draftStateByScope.find(*scope) : m_draftStateByScope.end();
    const auto shownDraft = storedDraft != m_draftStateByScope.end() ? storedDraft->second
                                                                     : persistedDraftStateForActiveChat().value_or(DraftState {});
    const auto stored = scope ? m_inputModeByScope.find(*scope) : m_inputModeByScope.end();
    const auto mode = stored != m_inputModeByScope.end() ? stored->second : defaultInputModeForUnconfiguredScope(scope);
    // The flag is up only around the three setters, which marks their changes as a switch of scope
    // rather than the user's own edits.
    m_isSyncingDraftState = true;
    setDraft(shownDraft.text);
    setDraftImagePaths(shownDraft.imagePaths);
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
    // Entries of other projects stay, because only this board's cards are known here, and so does
    // the entry without a chat. With cards A and B on project p, the entry (p, C) goes while (p,
    // none) and (q, C) remain.
    const auto isGone = [&](const auto& entry) {
        const DraftScope& scope = entry.first;
        return scope.projectId == projectId && scope.chatId && !chatIds.contains(*scope.chatId);
    };
    std::erase_if(m_draftStateByScope, isGone);
    std::erase_if(m_inputModeByScope, isGone);
    // These two maps are keyed by the chat id alone, so there is no project to compare and an id
    // that is not a chat card of this board is dropped.
    std::erase_if(hiddenAgentHistoryByChatID, [&](const auto& entry) { return !chatIds.contains(entry.first); });
    std::erase_if(hiddenActionTaskByChatID, [&](const auto& entry) { return !chatIds.contains(entry.first); });
}

} // namespace tolvin::desktop
