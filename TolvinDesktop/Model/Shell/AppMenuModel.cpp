/*
 * Holds the menu state and the menus made from it. The setters and the recent-projects observer
 * lead to refresh(), which rereads the projects, derives the menus and only then emits
 * menusChanged, so listeners find the new menus in place.
 */
#include "Model/Shell/AppMenuModel.hpp"

namespace tolvin::desktop {

AppMenuModel::AppMenuModel(ProjectController& projects, bool isUpdaterAvailable, Executor& mainExecutor)
    : m_projects(projects)
    , m_mainExecutor(mainExecutor)
    , m_self(std::make_shared<AppMenuModel*>(this))
{
    m_state.isUpdaterAvailable = isUpdaterAvailable;
    refresh();
    // The list is published before it is stored: read it once the change is done.
    m_recentProjectsObserver = m_projects.recentProjects.publisher.connect([this](const RecentProjectList&) {
        // The exchange returns the old flag: the first change of a burst posts a refresh, the
        // later ones find true and leave.
        if (std::exchange(m_isRefreshScheduled, true))
            return;
        // The weak pointer turns a refresh still queued after the model's destruction into a
        // no-op.
        m_mainExecutor.post([weak = std::weak_ptr<AppMenuModel*>(m_self)] {
            if (const auto self = weak.lock())
                (*self)->refresh();
        });
    });
}

void AppMenuModel::setGuidedSetupEnabled(bool enabled)
{
    m_state.isGuidedSetupEnabled = enabled;
    refresh();
}

void AppMenuModel::setRecordingState(std::string title, bool canToggle)
{
    if (m_state.recordingTitle == title && m_state.canToggleRecording == canToggle)
        return;
    m_state.recordingTitle = std::move(title);
    m_state.canToggleRecording = canToggle;
    refresh();
}

void AppMenuModel::refresh()
{
    // Cleared before the projects are read, so that a change arriving from here on schedules
    // another refresh.
    m_isRefreshScheduled = false;
    m_state.recentProjects = m_projects.recentProjectsSorted();
    m_state.hasCurrentRecentProject = m_projects.currentRecentProjectItem().has_value();
    m_menus = AppMenuBar::menus(m_state);
    menusChanged.emit();
}

} // namespace tolvin::desktop
