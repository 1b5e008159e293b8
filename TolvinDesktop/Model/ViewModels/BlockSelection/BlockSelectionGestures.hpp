// The pointer, key and menu handling of a block stack in block mode, as plain handlers a
// container widget forwards its events to (points in the stack's top-down coordinates,
// modifiers as `ModifierFlags`): a click selects one block, Shift-click a range from the
// anchor, a double click selects and stops, a drag from one block into another selects the
// range it covers, a press on a selected block moved by the drag threshold starts an
// outward drag, Escape clears and Ctrl+C (Shift allowed) copies the selection. A press on
// a block keeps the window's next clear-all from clearing this selection.
#pragma once

#include "Model/Kit/KeyTable.hpp"
#include "Model/ViewModels/BlockSelection/BlockSelectionClearCoordinator.hpp"
#include "Model/ViewModels/BlockSelection/BlockSelectionManager.hpp"

#include <cmath>
#include <functional>
#include <optional>

namespace tolvin::desktop {

template<typename Id>
class BlockSelectionGestures {
public:
    explicit BlockSelectionGestures(BlockSelectionManager<Id>& manager) : m_manager(manager) { }

    // Copies the selected blocks; called only while blocks are selected.
    std::function<void()> onCopy;
    // Starts an outward drag of the selection; false when nothing could be dragged.
    std::function<bool(Point location)> onStartExternalDrag;
    // Opens the link at a point, if any: true when one was opened (the press then ends).
    std::function<bool(Point point)> openLinkAt;

    const std::optional<Id>& selectionAnchorId() const { return m_anchor; }
    bool isTracking() const { return m_isTracking; }
    bool hasStartedExternalDrag() const { return m_hasStartedExternalDrag; }

    void onMotion(Point point) { m_manager.hoveredBlockId = m_manager.blockId(point); }
    void onLeave() { m_manager.hoveredBlockId = std::nullopt; }

    void onPress(Point point, int clicks, uint32_t modifiers)
    {
        if (clicks == 1 && openLinkAt && openLinkAt(point))
            return;
        m_dragStartedFromSelected = false;
        m_hasStartedExternalDrag = false;
        m_dragStartLocation.reset();
        const std::optional<Id> hit = m_manager.blockId(point);
        if (hit)
            BlockSelectionClearCoordinator::suppressOnce();
        if (clicks == 2 && hit) {
            m_manager.select(*hit, false);
            m_anchor = hit;
            return;
        }
        if ((modifiers & ModifierFlags::shift) && hit) {
            if (m_anchor)
                m_manager.selectRange(*m_anchor, *hit);
            else {
                m_manager.select(*hit, false);
                m_anchor = hit;
            }
            return;
        }
        if (hit) {
            if (m_manager.isSelected(*hit))
                m_dragStartedFromSelected = true;
            else
                m_manager.select(*hit, false);
            m_anchor = hit;
        } else {
            m_manager.clearSelection();
        }
        m_dragStartId = hit;
        m_hasActivatedBlockSelection = false;
        m_isTracking = true;
        m_dragStartLocation = point;
    }

    void onDrag(Point point)
    {
        if (!m_isTracking || m_hasStartedExternalDrag)
            return;
        if (shouldStartExternalDrag(point)) {
            m_hasStartedExternalDrag = true;
            return;
        }
        const std::optional<Id> current = m_manager.blockId(point);
        if (m_dragStartId && current && *current != *m_dragStartId) {
            if (!m_hasActivatedBlockSelection) {
                m_hasActivatedBlockSelection = true;
                m_manager.beginDrag(*m_dragStartId);
            }
            m_manager.updateDrag(point);
            return;
        }
        if (m_hasActivatedBlockSelection)
            m_manager.updateDrag(point);
    }

    void onRelease()
    {
        if (m_hasActivatedBlockSelection)
            m_manager.endDrag();
        m_isTracking = false;
        m_hasActivatedBlockSelection = false;
        m_hasStartedExternalDrag = false;
        m_dragStartedFromSelected = false;
        m_dragStartId.reset();
        m_dragStartLocation.reset();
    }

    // True when the key was taken: Ctrl+C (Shift allowed, Alt and Super not) with blocks
    // selected copies; Escape clears.
    bool onKey(KeyCode key, uint32_t modifiers)
    {
        const bool copyKey = key == KeyCode::c && (modifiers & ModifierFlags::command)
            && !(modifiers & (ModifierFlags::control | ModifierFlags::option));
        if (copyKey && performCopy())
            return true;
        if (key == KeyCode::escape) {
            m_manager.clearSelection();
            return true;
        }
        return false;
    }

    // The context menu at a point: an unselected block there is selected first. True when
    // the block menu ("Copy") applies, false for the default menu.
    bool onContextMenu(Point point)
    {
        if (const std::optional<Id> hit = m_manager.blockId(point); hit && !m_manager.isSelected(*hit)) {
            m_manager.select(*hit, false);
            m_anchor = hit;
        }
        return m_manager.selectionMode.get().hasBlockSelection();
    }

    // Copies when blocks are selected.
    bool performCopy()
    {
        if (!m_manager.selectionMode.get().hasBlockSelection())
            return false;
        if (onCopy)
            onCopy();
        return true;
    }

private:
    bool shouldStartExternalDrag(Point point)
    {
        const BlockSelectionConfiguration& configuration = m_manager.configuration();
        if (!configuration.allowsDragToExternal || !m_dragStartedFromSelected || !m_dragStartLocation || !onStartExternalDrag)
            return false;
        if (std::hypot(point.x - m_dragStartLocation->x, point.y - m_dragStartLocation->y) < configuration.dragThreshold)
            return false;
        return onStartExternalDrag(point);
    }

    BlockSelectionManager<Id>& m_manager;
    std::optional<Id> m_anchor;
    std::optional<Id> m_dragStartId;
    std::optional<Point> m_dragStartLocation;
    bool m_isTracking = false;
    bool m_hasActivatedBlockSelection = false;
    bool m_dragStartedFromSelected = false;
    bool m_hasStartedExternalDrag = false;
};

} // namespace tolvin::desktop
