// The board's dedicated agents as the agent tools see them: the agent a chat card runs,
// the chat a run belongs to, and the cards an agent is responsible for.
#include "Model/ViewModels/CanvasViewModel.hpp"

namespace tolvin::desktop {

std::optional<DedicatedAgentDescriptor> CanvasViewModel::dedicatedAgentDescriptor(const Uuid& chatId) const
{
    const CanvasCard* chat = card(chatId);
    if (!chat || chat->card.kind != CardKind::chat)
        return std::nullopt;
    const auto agent = chat->card.chatDedicatedAgent();
    if (!agent)
        return std::nullopt;
    return DedicatedAgentDescriptor {
        .chatId = chatId,
        .handle = agent->handle,
        .displayName = agent->displayName,
        .accentID = agent->accentID,
        .inputModeRawValue = agent->inputModeRawValue,
        .isInvisible = chat->card.isInvisibleChat(),
    };
}

void CanvasViewModel::registerDedicatedAgentRun(const Uuid& runID, const Uuid& chatId)
{
    if (dedicatedAgentDescriptor(chatId))
        m_dedicatedAgentChatByRunID[runID] = chatId;
}

void CanvasViewModel::clearDedicatedAgentRun(const Uuid& runID)
{
    m_dedicatedAgentChatByRunID.erase(runID);
}

std::optional<Uuid> CanvasViewModel::dedicatedAgentChatId(const std::optional<Uuid>& runID) const
{
    if (!runID)
        return std::nullopt;
    const auto found = m_dedicatedAgentChatByRunID.find(*runID);
    if (found == m_dedicatedAgentChatByRunID.end() || !dedicatedAgentDescriptor(found->second))
        return std::nullopt;
    return found->second;
}

void CanvasViewModel::assignResponsibleAgentToSet(const Uuid& chatId, const std::set<Uuid>& cardIds)
{
    if (!dedicatedAgentDescriptor(chatId) || cardIds.empty())
        return;
    std::vector<Uuid> changing;
    for (const auto& placed : cards()) {
        if (cardIds.contains(placed->id) && placed->card.kind != CardKind::chat && placed->card.responsibleAgentChatId != chatId)
            changing.push_back(placed->id);
    }
    for (const auto& id : changing)
        updateCard(id, [&](CardData& data) { data.responsibleAgentChatId = chatId; });
}

} // namespace tolvin::desktop
