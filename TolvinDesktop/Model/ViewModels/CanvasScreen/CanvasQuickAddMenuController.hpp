// The quick-add menu's pointer state: which row is hovered in each panel, which submenu's
// panel is open, and the delayed open of a submenu the pointer rests on. The menu's view
// creates one and keeps it for its life.
//
// Main thread. The delayed open is a timer on the main executor owned by the controller,
// so a controller that goes away while an open is pending takes the open with it.
#pragma once

#include "Model/ViewModels/CanvasScreen/CanvasQuickAddController.hpp"

#include "Platform/Executor.hpp"
#include "Platform/Signal.hpp"
#include "Platform/TimerHandle.hpp"

#include <optional>
#include <string>

namespace tolvin::desktop {

class CanvasQuickAddMenuController final {
public:
    explicit CanvasQuickAddMenuController(Executor& mainExecutor) : m_mainExecutor(mainExecutor) { }

    CanvasQuickAddMenuController(const CanvasQuickAddMenuController&) = delete;
    CanvasQuickAddMenuController& operator=(const CanvasQuickAddMenuController&) = delete;

    // Emitted after a published value below changed.
    Signal<> changed;

    const std::optional<std::string>& activeSubmenuID() const { return m_activeSubmenuID; }
    const std::optional<std::string>& hoveredTopLevelEntryID() const { return m_hoveredTopLevelEntryID; }
    const std::optional<CanvasQuickAddActionID>& hoveredSubmenuActionID() const { return m_hoveredSubmenuActionID; }
    // The submenu a delayed open is pending (or has fired) for; cleared by the next cancel.
    const std::optional<std::string>& pendingSubmenuHoverID() const { return m_pendingSubmenuHoverID; }
    bool hasPendingSubmenuOpen() const { return m_pendingSubmenuHoverID.has_value(); }

    // Back to nothing hovered, nothing open, nothing pending.
    void reset();
    // Opens the submenu's panel, or closes it when it is the open one; a pending open is
    // cancelled either way.
    void toggleSubmenu(const std::string& submenuID);
    // A first-panel row gained or lost the pointer. Entering a submenu row (`submenuID`)
    // opens its panel after `hoverDelay` seconds if the pointer is still there and the menu
    // was expanded; any other hover change cancels a pending open but leaves an open panel
    // open.
    void handleTopLevelHover(const std::string& entryID, const std::optional<std::string>& submenuID, bool isHovering,
        bool isExpanded, double hoverDelay);
    // A second-panel row gained or lost the pointer.
    void handleSubmenuHover(CanvasQuickAddActionID actionID, bool isHovering);
    void clearSubmenuHover();

private:
    void cancelPendingSubmenuOpen();
    void scheduleSubmenuOpenAfterDelay(const std::string& submenuID, const std::string& expectedHoveredEntryID,
        bool isExpanded, double hoverDelay);
    // Closing the open panel clears its hover too.
    void setActiveSubmenuID(std::optional<std::string> id);

    Executor& m_mainExecutor;
    std::optional<std::string> m_activeSubmenuID;
    std::optional<std::string> m_hoveredTopLevelEntryID;
    std::optional<CanvasQuickAddActionID> m_hoveredSubmenuActionID;
    TimerHandle m_submenuHoverOpenTask;
    std::optional<std::string> m_pendingSubmenuHoverID;
};

} // namespace tolvin::desktop
