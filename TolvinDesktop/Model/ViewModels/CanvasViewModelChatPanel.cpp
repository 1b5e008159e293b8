// The canvas model's side of the chat side panel: opening a chat in it and finding or
// making the hidden chat card behind it.
#include "Model/Services/Analytics.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"

#include "Platform/Log.hpp"

#include <algorithm>
#include <cstdio>

namespace tolvin::desktop {

namespace {

const Logger chatLog { "com.tolvin.desktop", "CanvasViewModel" };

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
    // Saved with the board, never an undo step.
    withHistorySuppressed([&] {
        updateCard(chatId, [&](CardData& data) {
            data.setChatDraftText(text);
            data.setChatDraftImagePaths(imagePaths);
        });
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

void CanvasViewModel::closeChat()
{
    const std::optional<Uuid> active = activeChatCardId.get();
    const CanvasCard* chat = active ? card(*active) : nullptr;
    const bool wasInvisible = chat && chat->card.isInvisibleChat();
    chatTimingStarts.erase("open_chat_sidebar");
    chatTimingStarts.erase("open_specific_chat");
    activeChatCardId = std::nullopt;
    setChatSidebarOpenPreference(false);
    isChatInputFocused = false;
    if (active)
        Analytics::capture("chat_closed", { { "had_active_chat", true }, { "was_invisible_chat", wasInvisible } });
}

bool CanvasViewModel::materializeChatCard(const Uuid& chatId, std::optional<Point> point, bool focus, bool select, bool placeAtCenter)
{
    const CanvasCard* chat = card(chatId);
    if (!chat || chat->card.kind != CardKind::chat)
        return false;
    if (chat->card.isInvisibleChat()) {
        const Point center = point.value_or(currentViewportCenter());
        const Point origin = placeAtCenter ? Point { center.x - chatCardSize.width / 2, center.y - chatCardSize.height / 2 }
                                           : findNonOverlappingChatPosition(center);
        const std::optional<Uuid> folder = currentFolderId.get();
        withHistoryTransaction("Create Chat Card", std::nullopt, HistoryMergeMode::none(), [&] {
            bool found = false;
            mutateCards(std::nullopt, [&](MutationScope& scope) {
                CanvasCard* placed = scope.edit(chatId);
                if (!placed)
                    return;
                found = true;
                placed->card.setIsInvisibleChat(false);
                placed->card.kind = placed->card.payloadKind();
                placed->parentID = folder;
                placed->position = origin;
                placed->actualWidth = chatCardSize.width;
                placed->actualHeight = chatCardSize.height;
            });
            if (!found)
                return;
            if (select) {
                setSelectedCardIds({ chatId });
                setSelectionAnchorCardId(chatId);
            }
            bringToFront({ chatId });
            applyFolderLayoutIfNeeded(folder);
        });
        if (placeAtCenter)
            pendingCenterById[chatId] = center;
    } else {
        if (select)
            selectCard(chatId, false);
        bringToFront({ chatId });
    }
    if (focus)
        revealCard(chatId, std::nullopt, false, true);
    return true;
}

void CanvasViewModel::markChatPanelReady(const Uuid& chatId)
{
    finishChatTiming("open_chat_sidebar", chatId);
    finishChatTiming("open_specific_chat", chatId);
}

std::optional<uint64_t> CanvasViewModel::finishChatTiming(const std::string& event, const std::optional<Uuid>& chatId)
{
    const auto start = chatTimingStarts.find(event);
    if (start == chatTimingStarts.end())
        return std::nullopt;
    const uint64_t started = start->second;
    chatTimingStarts.erase(start);
    const uint64_t now = uptimeNanoseconds(m_clock);
    const uint64_t milliseconds = now > started ? (now - started) / 1'000'000 : 0;
    const std::string chatText = chatId ? chatId->uppercaseString() : "none";
    chatLog.info("chat_timing", { { "event", event }, { "duration_ms", milliseconds }, { "chat_id", chatText } });
    std::printf("chat_timing event=%s duration_ms=%llu chat_id=%s\n", event.c_str(), static_cast<unsigned long long>(milliseconds), chatText.c_str());
    return milliseconds;
}

} // namespace tolvin::desktop
