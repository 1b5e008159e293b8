// Keeps the menu bar's description current: it reads the project controller (recent
// projects, whether the open project is one of them) and the update service's state, and
// derives the menus again after every change of the recent projects, which the controller
// publishes when a project is opened, created, saved as a copy or renamed. The rebuild
// runs on the main executor after the change has been stored, once for a burst of changes.
#pragma once

#include "Model/Services/ProjectController/ProjectController.hpp"
#include "Model/Shell/AppMenuBar.hpp"

#include "Platform/Executor.hpp"
#include "Platform/Signal.hpp"

#include <memory>
#include <vector>

namespace tolvin::desktop {

class AppMenuModel {
public:
    AppMenuModel(ProjectController& projects, bool isUpdaterAvailable, Executor& mainExecutor);
    AppMenuModel(const AppMenuModel&) = delete;
    AppMenuModel& operator=(const AppMenuModel&) = delete;

    const std::vector<AppMenu>& menus() const { return m_menus; }
    const AppMenuState& state() const { return m_state; }
    // After the menus were derived again, whether or not they differ.
    Signal<> menusChanged;

    // Derives the menus now.
    void refresh();
    // "Guided Setup" follows whether the first-run tour may run.
    void setGuidedSetupEnabled(bool enabled);
    // The recording command's title and whether it can be chosen; the menus are derived
    // again when either changed.
    void setRecordingState(std::string title, bool canToggle);

private:
    ProjectController& m_projects;
    Executor& m_mainExecutor;
    AppMenuState m_state;
    std::vector<AppMenu> m_menus;
    Connection m_recentProjectsObserver;
    bool m_isRefreshScheduled = false;
    std::shared_ptr<AppMenuModel*> m_self;
};

} // namespace tolvin::desktop
