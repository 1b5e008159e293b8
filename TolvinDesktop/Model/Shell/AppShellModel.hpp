// The state of the main window's shell: which sidebars the user wants and may see, the
// window title and the right column's width, kept in step with the open board's saved
// preferences. The views bind to it; it runs without a display.
//
// A column shows when the user wants it and sidebars may be shown (no onboarding, no agent
// set-up gate). Changes of the board announce themselves as changes of the shell, so a
// view observes one object. The wishes are read from the board when the shell appears and whenever
// another board opens; the toggles write them back into the board.
#pragma once

#include "Model/Kit/NotificationCenter.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"

#include "Platform/Executor.hpp"
#include "Platform/Published.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace tolvin::desktop {

enum class SidebarMode { files, inbox };

class AppShellModel final : public ObservableObject {
public:
    static constexpr double minimumWidth = 900;
    static constexpr double minimumHeight = 600;
    static constexpr double leftColumnMinimumWidth = 240;
    static constexpr double leftColumnIdealWidth = 280;
    static constexpr double leftColumnMaximumWidth = 420;
    static constexpr double rightColumnMinimumWidth = 320;
    static constexpr double rightColumnMaximumWidth = 600;
    // A drag of the right column's edge is written into the board once it rests this long.
    static constexpr Executor::Duration rightColumnWidthCommitDelay = std::chrono::milliseconds(350);

    // `viewModel` and the centre outlive the shell; `mainExecutor` (the process's when
    // null) runs the delayed width write.
    AppShellModel(CanvasViewModel& viewModel, NotificationCenter& notificationCenter, Executor* mainExecutor = nullptr);
    ~AppShellModel();
    AppShellModel(const AppShellModel&) = delete;
    AppShellModel& operator=(const AppShellModel&) = delete;

    Published<bool> isLeftSidebarOpen { *this, false };
    Published<bool> isRightSidebarOpen { *this, false };
    Published<SidebarMode> sidebarMode { *this, SidebarMode::files };
    // Set by the application while the first-run tour runs or prepares its board, and while
    // the agent set-up gate is up.
    Published<bool> isOnboardingPhaseActive { *this, false };
    Published<bool> isAgentSetupGatePresented { *this, false };
    bool hasRestoredSidebarVisibility() const { return m_hasRestoredSidebarVisibility; }

    bool canPresentSidebarContent() const { return !isOnboardingPhaseActive.get() && !isAgentSetupGatePresented.get(); }
    bool isLeftSidebarVisible() const { return canPresentSidebarContent() && isLeftSidebarOpen.get(); }
    bool isRightSidebarVisible() const { return canPresentSidebarContent() && isRightSidebarOpen.get(); }
    bool shouldPersistSidebarVisibilityChanges() const;
    // The right column header's place-on-canvas and delete buttons: the column shows and a
    // chat is active.
    bool shouldShowRightInspectorToolbarChrome() const { return isRightSidebarVisible() && m_viewModel.activeChatCardId.get().has_value(); }
    // The header's new-agent button: sidebars may show, and the column shows or no chat is
    // active.
    bool shouldShowNewAgentToolbarButton() const
    {
        return canPresentSidebarContent() && (isRightSidebarVisible() || !m_viewModel.activeChatCardId.get().has_value());
    }
    // The current folder's trimmed title ("Folder" when blank), else the project folder's
    // name without its extension ("Board" when empty).
    std::string currentWorkspaceTitle() const;
    double chatSidebarWidth() const { return m_viewModel.chatSidebarWidth(); }
    // A single space during onboarding.
    std::string windowTitle() const;
    // The right sidebar's titlebar button.
    std::string rightSidebarToggleLabel() const { return isRightSidebarVisible() ? "Hide Right Sidebar" : "Right Sidebar"; }
    // The toolbar's one navigation button, if any.
    enum class NavigationAction { none, exitFullscreen, goUpOneLevel };
    NavigationAction navigationAction() const;
    void performNavigationAction();

    // When the shell appears: the wishes come from the board.
    void appear();
    void toggleLeftSidebar();
    void toggleRightSidebar();
    void restoreSidebarVisibilityFromPreferences();
    void ensureActiveChatForVisibleRightSidebar();
    // What the split view's own controls write (hiding works before the first restore,
    // showing does not).
    void setLeftColumnVisible(bool show);
    void setRightInspectorPresented(bool show);
    // Opens the right column for the active chat and records that in the board, unless
    // onboarding, the agent set-up gate or focus mode hold the window.
    void revealRightSidebarForActiveChat();
    // The right column's edge was dragged: the width reaches the board once it rests.
    // Widths below the minimum are never written.
    void scheduleRightColumnWidth(double width);
    // Writes the width into the board now when it is at least the minimum and differs
    // from the stored one by more than half a point.
    void commitRightColumnWidth(double width);
    bool hasPendingRightColumnWidth() const { return m_hasPendingWidthCommit; }

private:
    void projectDidChange();

    CanvasViewModel& m_viewModel;
    Executor& m_mainExecutor;
    bool m_hasRestoredSidebarVisibility = false;
    TimerHandle m_pendingWidthCommit;
    bool m_hasPendingWidthCommit = false;
    std::vector<Connection> m_connections;
    std::shared_ptr<AppShellModel*> m_self = std::make_shared<AppShellModel*>(this);
};

} // namespace tolvin::desktop
