// Cards the application makes by kind, with their own defaults, place and undo step.
#include "Model/Kit/CanvasNotifications.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"

namespace tolvin::desktop {

namespace {

constexpr Size chatCardSize { 360, 320 };

} // namespace

Uuid CanvasViewModel::addChatCard(Point point, bool focus, bool select, bool placeAtCenter, bool invisible)
{
    const Point origin = placeAtCenter ? Point { point.x - chatCardSize.width / 2, point.y - chatCardSize.height / 2 }
                                       : findNonOverlappingChatPosition(point);
    CardData::Parameters parameters;
    parameters.chatIsInvisible = invisible;
    if (hooks.boardAgentGuideMarkdown)
        parameters.chatAgentGuideMarkdown = hooks.boardAgentGuideMarkdown();
    CanvasCard placed(CardData::create(CardKind::chat, "Chat", std::move(parameters)), origin, currentFolderId.get(), historyNow());
    placed.actualWidth = chatCardSize.width;
    placed.actualHeight = chatCardSize.height;
    const Uuid id = placed.id;

    withHistoryOverride("Add Chat", std::nullopt, HistoryMergeMode::none(), [&] {
        mutateCards(std::nullopt, [&](MutationScope& scope) { scope.append(std::move(placed)); });
        if (select)
            selectCard(id, false);
    });
    if (placeAtCenter)
        pendingCenterById[id] = point;
    if (hooks.applyFolderLayoutIfNeeded)
        hooks.applyFolderLayoutIfNeeded(currentFolderId.get());
    if (focus) {
        const Point scrollPoint { origin.x + chatCardSize.width / 2, origin.y + chatCardSize.height / 2 };
        m_notificationCenter.post(CanvasNotifications::scrollToPoint, nullptr, { { CanvasNotifications::Key::point, scrollPoint } });
    }
    return id;
}

} // namespace tolvin::desktop
