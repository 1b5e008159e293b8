/*
 * Tracks the pointer over the quick-add menu's two panels and opens a submenu after a rest. A
 * row's hover is recorded first, then the single timer is started or cancelled; when it fires, it
 * opens the panel only if the recorded state still matches what it captured. Public calls that
 * alter the state emit the signal after their fields are settled.
 */
#include "Model/ViewModels/CanvasScreen/CanvasQuickAddMenuController.hpp"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cmath>

namespace tolvin::desktop {

namespace {

// A day: longer rests than that are not a hover worth waiting for, and the cap keeps the
// conversion to a duration defined for any number.
constexpr double longestHoverDelay = 86400;

Executor::Duration hoverWait(double seconds)
{
    // Written as a negation so that NaN, which fails every comparison, also gives zero and never
    // reaches the unsigned cast.
    if (!(seconds > 0))
        return Executor::Duration::zero();
    // 0.2 becomes 200,000,000 ns; infinity is cut to 86,400 s before the cast.
    const auto nanoseconds = std::chrono::nanoseconds(uint64_t(std::min(seconds, longestHoverDelay) * 1'000'000'000.0));
    return std::chrono::duration_cast<Executor::Duration>(nanoseconds);
}

} // namespace

void CanvasQuickAddMenuController::reset()
{
    cancelPendingSubmenuOpen();
    m_activeSubmenuID.reset();
    m_hoveredTopLevelEntryID.reset();
    m_hoveredSubmenuActionID.reset();
    changed.emit();
}

void CanvasQuickAddMenuController::toggleSubmenu(const std::string& submenuID)
{
    cancelPendingSubmenuOpen();
    setActiveSubmenuID(m_activeSubmenuID == submenuID ? std::nullopt : std::optional(submenuID));
}

void CanvasQuickAddMenuController::handleTopLevelHover(const std::string& entryID, const std::optional<std::string>& submenuID,
    bool isHovering, bool isExpanded, double hoverDelay)
{
    // A leave clears the hover only for the row still recorded, so a late leave from one row does
    // not erase the next row's enter.
    if (isHovering)
        m_hoveredTopLevelEntryID = entryID;
    else if (m_hoveredTopLevelEntryID == entryID)
        m_hoveredTopLevelEntryID.reset();
    if (isHovering && submenuID)
        scheduleSubmenuOpenAfterDelay(*submenuID, entryID, isExpanded, hoverDelay);
    else
        cancelPendingSubmenuOpen();
    changed.emit();
}

void CanvasQuickAddMenuController::handleSubmenuHover(CanvasQuickAddActionID actionID, bool isHovering)
{
    if (isHovering)
        m_hoveredSubmenuActionID = actionID;
    else if (m_hoveredSubmenuActionID == actionID)
        m_hoveredSubmenuActionID.reset();
    changed.emit();
}

void CanvasQuickAddMenuController::clearSubmenuHover()
{
    m_hoveredSubmenuActionID.reset();
    changed.emit();
}

void CanvasQuickAddMenuController::cancelPendingSubmenuOpen()
{
    m_submenuHoverOpenTask.cancel();
    m_pendingSubmenuHoverID.reset();
}

void CanvasQuickAddMenuController::scheduleSubmenuOpenAfterDelay(const std::string& submenuID, const std::string& expectedHoveredEntryID,
    bool isExpanded, double hoverDelay)
{
    cancelPendingSubmenuOpen();
    // Set after the cancel, which would clear it.
    m_pendingSubmenuHoverID = submenuID;
    // The timer belongs to this controller and stops with it.
    m_submenuHoverOpenTask = m_mainExecutor.postDelayed(hoverWait(hoverDelay), [this, submenuID, expectedHoveredEntryID, isExpanded] {
        // isExpanded is the value from the time of the hover; the two ids are read afresh.
        if (!isExpanded || m_pendingSubmenuHoverID != submenuID || m_hoveredTopLevelEntryID != expectedHoveredEntryID)
            return;
        setActiveSubmenuID(submenuID);
    });
}

void CanvasQuickAddMenuController::setActiveSubmenuID(std::optional<std::string> id)
{
    // Worked out before the move overwrites the old id. Switching from one submenu to another is
    // not a close and keeps the hover.
    const bool closes = m_activeSubmenuID && !id;
    m_activeSubmenuID = std::move(id);
    if (closes)
        m_hoveredSubmenuActionID.reset();
    changed.emit();
}

} // namespace tolvin::desktop
