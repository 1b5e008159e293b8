// The canvas model's side of the chat side panel: opening a chat in it and finding or
// making the hidden chat card behind it.
#include "Model/Services/Analytics.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"

#include <algorithm>

namespace tolvin::desktop {

namespace {

uint64_t uptimeNanoseconds(const Clock& clock)
{
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(clock.now().time_since_epoch()).count());
}

} // namespace

void CanvasViewModel::setChatDraft(const Uuid& chatId, const std::string& text, const std::vector<std::string>& imagePaths)
{
    const CanvasCard* chat = card(chatId);
    if (!chat || !chat->card.isChat() || (chat->card.chatDraftText() == text && chat->card.chatDraftImagePaths() == imagePaths))
        return;
    updateCard(chatId, [&](CardData& data) {
        data.setChatDraftText(text);
        data.setChatDraftImagePaths(imagePaths);
    });
}

void CanvasViewModel::openChat(const Uuid& chatId, bool includeInSelection)
{
    chatTimingStarts["open_specific_chat"] = uptimeNanoseconds(m_clock);
    if (isActionInputVisible.get())
        hideActionInput();
    editableCardId = std::nullopt;
    pendingTitleFocusCardId = std::nullopt;

    const CanvasCard* chat = card(chatId);
    const bool isInvisible = chat && chat->card.isInvisibleChat();
    std::set<Uuid> selection = selectedCardIds();
    if (isInvisible && selection.erase(chatId) > 0)
        setSelectedCardIds(std::move(selection));
    else if (!isInvisible && includeInSelection && selection.insert(chatId).second)
        setSelectedCardIds(std::move(selection));

    activeChatCardId = chatId;
    delegatedActionTaskVisualStates.modify([&](std::vector<DelegatedActionTaskVisualState>& tasks) {
        using Phase = DelegatedActionTaskVisualState::Phase;
        const auto finished = std::ranges::find_if(tasks,
            [&](const auto& task) { return task.chatId == chatId && (task.phase == Phase::done || task.phase == Phase::failed); });
        if (finished != tasks.end())
            tasks.erase(finished);
    });
    setChatSidebarOpenPreference(true);
    chatSidebarRevealRequestID = Uuid::random();
    Analytics::capture("chat_opened", { { "include_in_selection", includeInSelection }, { "is_invisible_chat", isInvisible } });
}

Uuid CanvasViewModel::ensureHiddenSidebarChatCard(Point point)
{
    if (const auto latest = latestChatCardId(true))
        return *latest;
    Uuid id;
    withHistorySuppressed([&] { id = addChatCard(point, false, false, false, true); });
    return id;
}

} // namespace tolvin::desktop
