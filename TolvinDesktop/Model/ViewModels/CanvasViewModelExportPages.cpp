// Which placed cards a group export draws and how they split into pages. Read-only: the
// export sees the board as it stands at the call.
#include "Model/ViewModels/CanvasViewModel.hpp"

#include <algorithm>

namespace tolvin::desktop {

namespace {

// The id alone is not enough: the card must also be a group node, so an ordinary card's id yields
// no export.
bool holdsGroupNode(const CanvasCardList& cards, const Uuid& groupId)
{
    return std::ranges::any_of(cards, [&](const SharedCanvasCard& card) { return card->id == groupId && card->card.isGroupNode(); });
}

// Filters without sorting, so the cards keep the order of the list they came from.
CanvasCardList groupAndDescendants(const CanvasCardList& cards, const Uuid& groupId, const std::set<Uuid>& descendants)
{
    CanvasCardList kept;
    for (const auto& card : cards)
        if (card->id == groupId || descendants.contains(card->id))
            kept.push_back(card);
    return kept;
}

} // namespace

CanvasCardList CanvasViewModel::exportRenderableCards(const Uuid& groupId) const
{
    const CanvasCardList& visible = visibleCards();
    // A group that is not among the visible cards gives an empty export, even if some of its
    // descendants are visible.
    if (!holdsGroupNode(visible, groupId))
        return {};
    return groupAndDescendants(visible, groupId, descendantIds(groupId));
}

std::vector<CanvasCardList> CanvasViewModel::exportRenderableCardPages(const Uuid& groupId) const
{
    CanvasCardList renderable = exportRenderableCards(groupId);
    // Moves the list out, so it can serve just one call; each use returns at once. An empty list
    // gives no page rather than one blank page.
    const auto singlePage = [&]() -> std::vector<CanvasCardList> {
        if (renderable.empty())
            return {};
        return { std::move(renderable) };
    };
    const CanvasCard* group = card(groupId);
    // Splitting applies to groups in slider mode; a group in any other mode becomes a single page.
    if (!group || !group->card.isGroupNode() || group->card.groupDisplayMode() != GroupDisplayMode::slider)
        return singlePage();
    const std::vector<Uuid> children = orderedChildIDsForDisplay(groupId);
    if (children.empty())
        return singlePage();
    const std::set<Uuid> descendants = descendantIds(groupId);
    std::vector<CanvasCardList> pages;
    for (const Uuid& child : children) {
        // Visibility is computed for each child as if the group were showing that child, so the
        // board's own slide need not be switched.
        const CanvasCardList shown = computedVisibleCards(currentFolderId.get(), { { groupId, child } });
        // A child whose view lacks the group adds no page, so there may be fewer pages than
        // children.
        if (!holdsGroupNode(shown, groupId))
            continue;
        CanvasCardList page = groupAndDescendants(shown, groupId, descendants);
        if (!page.empty())
            pages.push_back(std::move(page));
    }
    return pages;
}

} // namespace tolvin::desktop
