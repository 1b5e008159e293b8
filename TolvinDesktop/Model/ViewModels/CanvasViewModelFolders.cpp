// Moving between folder scopes (entering a folder, going up, the breadcrumb path, the
// scope that shows a card) and the centre and zoom that fit a scope's cards into a view.
#include "Model/ViewModels/CanvasViewModel.hpp"

#include <algorithm>
#include <unordered_set>

namespace tolvin::desktop {

namespace {

// Keeps currentFolderId as the one scope being shown: the methods for entering and leaving check
// their cards and then go through setCurrentFolder, which resets selection, editing and viewport.
// Groups are not steps of the path, so exitFolder and folderPath climb past them by parentID, with
// a set of visited ids against cycles. The fit methods only read: they unite the display frames of
// a scope's cards and pass the result to fit.
Rect displayFrame(const CanvasCard& card)
{
    return { card.position, CanvasViewModel::displaySize(card) };
}

// Takes the smaller of the two ratios so that both sides fit. Bounds of 900 by 500 with a padding
// of 50 grow to 1000 by 600; a view of 500 by 600 then gives min(0.5, 1), so 0.5 before the zoom
// limits. The floor of 1.0 prevents division by zero.
std::optional<CanvasViewModel::ViewportFit> fit(const Rect& bounds, Size viewportSize, double padding)
{
    const Rect padded = bounds.insetBy(-padding, -padding);
    const double zoom = std::min(viewportSize.width / std::max(padded.width(), 1.0), viewportSize.height / std::max(padded.height(), 1.0));
    const double clamped = zoom <= CanvasViewModel::minZoom ? CanvasViewModel::minZoom : std::min(zoom, CanvasViewModel::maxZoom);
    return CanvasViewModel::ViewportFit { { padded.midX(), padded.midY() }, clamped };
}

bool hasArea(Size size)
{
    return size.width > 0 && size.height > 0;
}

} // namespace

void CanvasViewModel::enterFolder(const Uuid& folderId)
{
    const CanvasCard* folder = card(folderId);
    if (!folder || folder->card.kind != CardKind::folder)
        return;
    // Switches first, so the layout runs with the folder already current.
    setCurrentFolder(folderId);
    applyFolderLayoutIfNeeded(folderId);
}

void CanvasViewModel::exitFolder()
{
    const std::optional<Uuid> current = currentFolderId.get();
    if (!current)
        return;
    const CanvasCard* folder = card(*current);
    // If the current folder's card is gone, the target stays empty and the way out leads to the
    // top of the board.
    std::optional<Uuid> target = folder ? folder->parentID : std::nullopt;
    // Up through the groups around the folder; a cycle of groups ends where it began.
    std::unordered_set<Uuid> visited;
    while (target && visited.insert(*target).second) {
        const CanvasCard* parent = card(*target);
        if (!parent || !parent->card.isGroupNode())
            break;
        target = parent->parentID;
    }
    setCurrentFolder(target);
}

CanvasCardList CanvasViewModel::folderPath() const
{
    CanvasCardList path;
    std::unordered_set<Uuid> visited;
    for (std::optional<Uuid> cursor = currentFolderId.get(); cursor && visited.insert(*cursor).second;) {
        const SharedCanvasCard found = m_document.sharedCard(*cursor);
        if (!found)
            break;
        if (!found->card.isGroupNode())
            path.push_back(found);
        cursor = found->parentID;
    }
    // The climb collects from the inside out, and the path is wanted with the outermost folder
    // first.
    std::ranges::reverse(path);
    return path;
}

void CanvasViewModel::setCurrentFolder(const std::optional<Uuid>& folderId)
{
    setDisableNextViewportAnimation(true);
    // While the folder left is still current, so its zoom is the one recorded.
    saveZoomLevel(zoomLevel.get());
    currentFolderId = folderId;
    setSelectedCardIds({});
    editableCardId = std::nullopt;
    hideActionInput();
    // Read after currentFolderId has changed, so it is the centre for the new folder.
    savedViewportCenter = viewportCenterForCurrentFolder();
    scheduleSaveProject();
}

// A card in a group is seen in the scope around the group, so the group's own parent is returned.
// One level of grouping is lifted.
std::optional<Uuid> CanvasViewModel::folderForCardVisibility(const CanvasCard& placed) const
{
    if (!placed.parentID)
        return std::nullopt;
    const CanvasCard* parent = card(*placed.parentID);
    if (parent && parent->card.isGroupNode())
        return parent->parentID;
    return placed.parentID;
}

// Without a folder there is no result, not the bounds of the top level;
// autoFitCurrentScopeViewport works from visibleCards instead. Only direct children count, and an
// empty folder gives nothing.
std::optional<Rect> CanvasViewModel::contentBounds(const std::optional<Uuid>& folderId) const
{
    if (!folderId)
        return std::nullopt;
    Rect bounds = Rect::null();
    for (const auto& child : cards()) {
        if (child->parentID == folderId)
            bounds = bounds.unionWith(displayFrame(*child));
    }
    return bounds.isNull() ? std::nullopt : std::optional(bounds);
}

std::optional<CanvasViewModel::ViewportFit> CanvasViewModel::autoFitViewport(const std::optional<Uuid>& folderId, Size viewportSize,
    double padding) const
{
    if (!hasArea(viewportSize))
        return std::nullopt;
    const auto bounds = contentBounds(folderId);
    return bounds ? fit(*bounds, viewportSize, padding) : std::nullopt;
}

std::optional<CanvasViewModel::ViewportFit> CanvasViewModel::autoFitCurrentScopeViewport(Size viewportSize, double padding) const
{
    if (!hasArea(viewportSize))
        return std::nullopt;
    Rect bounds = Rect::null();
    for (const auto& visible : visibleCards())
        bounds = bounds.unionWith(displayFrame(*visible));
    return bounds.isNull() ? std::nullopt : fit(bounds, viewportSize, padding);
}

} // namespace tolvin::desktop
