/*
 * Keeps one bubble record per group of cards and one per agent cursor in step with the board's
 * tasks. Each update converts the anchors from document to overlay points, places every bubble and
 * notes which keys it met; records whose key was not met are then erased. Followers get at most
 * one signal per update, and none if all records came out equal. Buttons change the board first
 * and then run the same update.
 */
#include "Render/View/DelegatedActionTaskBubbles.hpp"

#include "Model/Components/DelegatedActionTaskBubbleLayout.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Render/View/CanvasDocumentController.hpp"
#include "Render/View/SelectionBoundingRect.hpp"

namespace tolvin::desktop {

namespace {

constexpr auto pinned = FloatingOverlayPresentationMode::viewportPinned;

} // namespace

DelegatedActionTaskBubbles::DelegatedActionTaskBubbles(CanvasDocumentController& document)
    : m_document(document)
{
}

Rect DelegatedActionTaskBubbles::viewportRect() const
{
    const Rect bounds = m_document.floatingOverlayBounds(pinned);
    // The visible area is the overlay's own bounds; without a scroll view the canvas's.
    const Rect visible = m_document.convertDocumentRect(m_document.convertOverlayRectToDocument(bounds, pinned), pinned);
    return FloatingOverlayPlacement::viewportRect(visible, bounds);
}

OverlayPlacement DelegatedActionTaskBubbles::placement(Size size, const Rect& anchor, Point preferredOrigin) const
{
    return FloatingOverlayPlacement::placement(size, anchor, preferredOrigin, m_document.floatingOverlayBounds(pinned), viewportRect());
}

// Fills one record and tells whether it changed. The display mode is settled before the size,
// since the stack is measured for that mode, while the record stores the mode that the placement
// returns.
bool DelegatedActionTaskBubbles::place(DelegatedActionTaskBubbleSurface& surface, std::vector<DelegatedActionTaskVisualState> states,
    const Rect& anchor, Point preferredOrigin, const Rect& viewport, double contentsScale)
{
    const Rect bounds = m_document.floatingOverlayBounds(pinned);
    const OverlayDisplayMode mode = FloatingOverlayPlacement::displayMode(anchor, viewport);
    const Size size = DelegatedActionTaskBubbleLayout::stackSize(states, mode);
    const OverlayPlacement placed = FloatingOverlayPlacement::placement(size, anchor, preferredOrigin, bounds, viewport);
    // View ids start at 1, so 0 marks a record just created by the map lookup and gets the next
    // id. An existing record keeps its id and with it its hosted view.
    DelegatedActionTaskBubbleSurface next { surface.viewId ? surface.viewId : m_nextViewId++, std::move(states), anchor, placed.mode,
        placed.frame, contentsScale };
    if (next == surface)
        return false;
    surface = std::move(next);
    return true;
}

void DelegatedActionTaskBubbles::update()
{
    const CanvasViewModel* model = m_document.viewModel();
    if (!model)
        return;
    const auto& tasks = model->delegatedActionTaskVisualStates.get();
    // With no tasks but records left the update goes on, so that the erasing at the end can remove
    // them.
    if (tasks.empty() && m_groups.empty() && m_cursors.empty())
        return;
    bool changed = false;
    const Rect viewport = viewportRect();
    const double contentsScale = m_document.floatingOverlayContentsScale(pinned);

    std::set<std::set<Uuid>> seenGroups;
    for (auto& group : model->delegatedActionTaskGroups()) {
        const auto extent = selectionBoundingRect(m_document, m_pointer, group.selectionIds);
        // A group without an extent is not marked as seen, so its old record is erased below.
        if (!extent)
            continue;
        const Rect anchor = m_document.convertDocumentRect(*extent, pinned);
        seenGroups.insert(group.selectionIds);
        auto& surface = m_groups[group.selectionIds];
        // The origin is only a preference: an anchor with right edge 300 and top 80 asks for (312,
        // 74), and the placement decides the final frame.
        changed |= place(surface, std::move(group.tasks), anchor, { anchor.maxX() + 12, anchor.minY() - 6 }, viewport, contentsScale);
    }
    std::set<Uuid> seenCursors;
    for (auto& state : model->delegatedActionTaskCursorStates()) {
        if (!state.cursorPoint)
            continue;
        const Point at = *state.cursorPoint;
        const Rect anchor = m_document.convertDocumentRect(Rect(at.x, at.y, 1, 1), pinned);
        // Copied before the state is moved into the record, because the id is still needed as the
        // key.
        const Uuid chatId = state.chatId;
        seenCursors.insert(chatId);
        auto& surface = m_cursors[chatId];
        changed |= place(surface, { std::move(state) }, anchor, { anchor.minX() - 4, anchor.minY() - 4 }, viewport, contentsScale);
    }

    changed |= std::erase_if(m_groups, [&](const auto& entry) { return !seenGroups.contains(entry.first); }) > 0;
    changed |= std::erase_if(m_cursors, [&](const auto& entry) { return !seenCursors.contains(entry.first); }) > 0;
    if (changed)
        bubblesChanged.emit();
}

void DelegatedActionTaskBubbles::openChat(const Uuid& chatId)
{
    CanvasViewModel* model = m_document.viewModel();
    if (!model)
        return;
    model->openChat(chatId, false);
    update();
}

void DelegatedActionTaskBubbles::dismiss(const Uuid& chatId)
{
    CanvasViewModel* model = m_document.viewModel();
    if (!model)
        return;
    model->clearDelegatedActionTask(chatId);
    // Updates at once, so the bubbles reflect the cleared task when the call returns.
    update();
}

} // namespace tolvin::desktop
