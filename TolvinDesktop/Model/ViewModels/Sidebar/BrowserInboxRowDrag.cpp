/*
 * Turns one row's pointer events into selection changes and at most one running drag. press()
 * records where the pointer went down, drag() measures from there and hands out a DragStart, and
 * release() or dragEnded() clears the state. While m_dragging is set, release() does nothing, so
 * dragEnded() has to arrive before the row can begin another drag.
 */
#include "Model/ViewModels/Sidebar/BrowserInboxRowDrag.hpp"

#include "Model/Kit/KeyTable.hpp"
#include "Model/Utilities/DragTypes.hpp"

#include <cmath>

namespace tolvin::desktop {

BrowserInboxRowDrag::Preview BrowserInboxRowDrag::dragPreview(size_t itemCount, const std::string& title)
{
    Preview preview;
    preview.size = itemCount < 2 ? Size { 176, 34 } : Size { 128, 34 };
    preview.text = itemCount == 1 ? title : std::to_string(itemCount) + " inbox items";
    return preview;
}

void BrowserInboxRowDrag::press(Point location, uint32_t modifiers)
{
    m_pressLocation = location;
    m_activeDragIDs.clear();
    auto* selection = m_configuration.selectionModel;
    if (modifiers & (ModifierFlags::shift | ModifierFlags::command)) {
        if (selection)
            selection->handlePrimaryClick(m_configuration.itemID, modifiers, m_configuration.orderedItemIDs);
        m_pendingPlainSelection = false;
        return;
    }
    // A plain press on a selected row waits for the release, so that a drag from it
    // carries the whole selection.
    if (selection && selection->isSelected(m_configuration.itemID)) {
        m_pendingPlainSelection = true;
        return;
    }
    if (selection)
        selection->selectOnly(m_configuration.itemID);
    m_pendingPlainSelection = false;
}

std::optional<BrowserInboxRowDrag::DragStart> BrowserInboxRowDrag::drag(Point location)
{
    if (!m_configuration.dragEnabled || m_dragging || !m_pressLocation)
        return std::nullopt;
    // Straight-line distance: 3 across and 2 down is about 3.6 and still a click, while 4 across
    // alone begins a drag.
    if (std::hypot(location.x - m_pressLocation->x, location.y - m_pressLocation->y) < dragThreshold)
        return std::nullopt;
    const auto* selection = m_configuration.selectionModel;
    std::vector<Uuid> ids = selection ? selection->orderedSelection(m_configuration.orderedItemIDs, m_configuration.itemID)
                                      : std::vector<Uuid> { m_configuration.itemID };
    auto payload = BrowserInboxDragPayloadCodec::data(ids);
    // No state has changed yet, so after a failed encoding the press is still a press and
    // release() applies a pending selection.
    if (!payload)
        return std::nullopt;
    DragStart start { ids, std::move(*payload), dragPreview(ids.size(), m_configuration.rowTitle) };
    // The drag carries the whole selection, so the end of the gesture must no longer reduce it to
    // this row.
    m_pendingPlainSelection = false;
    m_activeDragIDs = ids;
    m_dragging = true;
    if (m_configuration.onDragStarted)
        m_configuration.onDragStarted(ids);
    return start;
}

void BrowserInboxRowDrag::release()
{
    if (m_dragging)
        return;
    if (m_pendingPlainSelection && m_configuration.selectionModel)
        m_configuration.selectionModel->selectOnly(m_configuration.itemID);
    resetPointerState();
}

void BrowserInboxRowDrag::dragEnded()
{
    if (!m_dragging)
        return;
    // Taken out before the reset clears them, so onDragEnded still gets the ids the drag began
    // with and runs when the row can already take a new press.
    const std::vector<Uuid> ids = std::move(m_activeDragIDs);
    m_dragging = false;
    resetPointerState();
    if (m_configuration.onDragEnded)
        m_configuration.onDragEnded(ids);
}

void BrowserInboxRowDrag::resetPointerState()
{
    m_pressLocation.reset();
    m_pendingPlainSelection = false;
    m_activeDragIDs.clear();
}

} // namespace tolvin::desktop
