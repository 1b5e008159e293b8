// The recent projects' display order and renaming a project's folder.
#include "Model/Services/ProjectController/ProjectController.hpp"

#include "Model/Kit/UserStrings.hpp"

#include "Platform/FileSystem.hpp"
#include "Platform/Log.hpp"
#include "Platform/SafeFs.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>

namespace tolvin::desktop {

namespace fs = std::filesystem;

namespace {

const Logger& logger()
{
    static const Logger log { "com.tolvin.desktop", "ProjectController" };
    return log;
}

// One text for every failed rename, since renameRecentProject returns only false and not the
// cause.
Alert renameFailedAlert()
{
    return Alert { .style = Alert::Style::warning,
        .messageText = "Rename Failed",
        .informativeText = std::string(UserStrings::localized("The project folder could not be renamed. The new name might already be in "
                                                              "use, or the folder may have been moved or deleted in Finder.")),
        .buttons = { "OK" } };
}

} // namespace

// Sorts a copy, so the stored order stays as it is. Once the user has a manual order, that order
// is returned unchanged.
RecentProjectList ProjectController::recentProjectsSorted() const
{
    RecentProjectList list = recentProjects.get();
    if (m_hasManualRecentProjectsOrder)
        return list;
    // Newest first, then by lowercased name, then by path. Two projects created at the same moment
    // as "beta" and "Alpha" come out as Alpha, beta. The path settles equal names, so the order
    // does not depend on how the list was stored.
    std::stable_sort(list.begin(), list.end(), [](const RecentProjectItem& a, const RecentProjectItem& b) {
        if (a.createdAt != b.createdAt)
            return a.createdAt > b.createdAt;
        const std::string nameA = unicode::lowercased(a.displayName);
        const std::string nameB = unicode::lowercased(b.displayName);
        if (nameA != nameB)
            return nameA < nameB;
        return a.path < b.path;
    });
    return list;
}

// Compares the normalized path of the open project with the stored paths as exact strings. The
// result is empty when the open project is not in the recents.
std::optional<RecentProjectItem> ProjectController::currentRecentProjectItem() const
{
    const std::string path = normalizedProjectURL(m_viewModel->projectURL()).string();
    for (const auto& item : recentProjects.get()) {
        if (item.path == path)
            return item;
    }
    return std::nullopt;
}

Task<bool> ProjectController::promptRenameCurrentProject()
{
    const std::weak_ptr<ProjectController*> self = m_self;
    // A copy, so changes to the recents list while the dialog is open do not affect the item being
    // renamed.
    const std::optional<RecentProjectItem> item = currentRecentProjectItem();
    if (!item || !m_modalRunner)
        co_return false;
    Alert alert { .style = Alert::Style::informational,
        .messageText = "Rename Project",
        .informativeText = "Enter a new name for the project folder.",
        .buttons = { "Rename", "Cancel" } };
    AlertTextField field { .text = item->displayName, .placeholder = item->displayName };
    ModalRunner& runner = *m_modalRunner;
    const AlertTextAnswer answer = co_await runner.run(alert, field);
    // The liveness check comes first, because the rename below uses members of the controller.
    if (!isAlive(self) || answer.response != ModalResponse::firstButton())
        co_return false;
    const std::string name = unicode::trimmingWhitespace(answer.text);
    // An empty or unchanged name counts as no rename: it returns false without the failure alert.
    if (name.empty() || name == item->displayName)
        co_return false;
    const bool renamed = renameRecentProject(*item, name);
    if (!renamed) {
        Alert failed = renameFailedAlert();
        // No liveness check is needed after this wait, since only the local result is used from
        // here on.
        const ModalResponse acknowledged = co_await runner.run(failed);
        (void)acknowledged;
    }
    co_return renamed;
}

// The name must be a single path component. "." and ".." would name the parent folder or the one
// above it, a slash would move the project elsewhere, and a null character would cut the path
// short in system calls. So "a/b" is refused, while ".plans" is allowed.
bool ProjectController::isValidProjectFolderName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

// Moves the folder on disk first and changes the recents and the open board only after that
// succeeded. It shows no alert; the caller decides how to report false. The name is trimmed here
// again because callers other than the prompt may pass it raw.
bool ProjectController::renameRecentProject(const RecentProjectItem& item, const std::string& newName)
{
    const std::string name = unicode::trimmingWhitespace(newName);
    if (!isValidProjectFolderName(name))
        return false;
    const std::optional<fs::path> resolved = RecentProjects::resolve(item);
    if (!resolved) {
        removeRecentProject(item);
        return false;
    }
    const fs::path current = normalizedProjectURL(*resolved);
    const fs::path destination = current.parent_path() / name;
    std::error_code error;
    // A dangling symbolic link also counts as a taken name. The check comes before the flush
    // below, so a refused name does not force a save.
    if (fs::exists(fs::symlink_status(destination, error)))
        return false;

    // Decided once before the move, because the board's URL is changed further down and the
    // comparison would then no longer hold.
    const bool isOpenProject = m_viewModel->projectURL() == current;
    if (isOpenProject) {
        // Nothing written for the old path may land after the move: write what is
        // pending, then wait for the queue.
        m_viewModel->flushPendingProjectSaveBeforeSwitch();
        m_viewModel->waitForQueuedProjectSaves();
    }
    try {
        SafeFs::moveWithoutReplacing(current, destination);
    } catch (const std::exception& failure) {
        // Recents, board and store still point to the old path here, so nothing has to be undone.
        logger().error("rename_failed", { { "message", std::string("Rename failed: ") + failure.what() } });
        return false;
    }
    updateRecentProjectPath(current.string(), destination);
    if (isOpenProject) {
        // The files moved with the folder: what the store last wrote is still on disk.
        ProjectStore::SaveSessionState state = m_viewModel->projectStore().saveSessionState();
        state.projectURL = destination;
        m_viewModel->setProjectURL(destination);
        m_viewModel->projectStore().applySaveSessionState(std::move(state));
        m_viewModel->syncQueuedProjectSaveSessionStateFromProjectStore();
        ProjectBookmarks::storeLastProjectURL(m_defaults, destination, true);
        // Replaced only if a URL was active before, so a rename does not set one where there was
        // none.
        if (m_activeSecurityScopedURL)
            m_activeSecurityScopedURL = destination;
    }
    return true;
}

// Rewrites each entry with the old path and leaves the others and the order alone. The id is the
// path too, so an id kept from before the rename no longer finds the entry.
void ProjectController::updateRecentProjectPath(const std::string& oldPath, const fs::path& destination)
{
    RecentProjectList list = recentProjects.get();
    const std::string path = destination.string();
    for (auto& entry : list) {
        if (entry.path != oldPath)
            continue;
        entry.id = path;
        entry.path = path;
        entry.displayName = RecentProjects::displayName(destination);
        entry.bookmark = ProjectBookmarks::bookmarkData(destination);
    }
    storeRecentProjects(std::move(list));
}

void ProjectController::storeRecentProjects(RecentProjectList list)
{
    // Written to the defaults before the list is moved into the observable value, since the list
    // must not be read after the move.
    RecentProjects::store(m_defaults, list);
    recentProjects = std::move(list);
}

} // namespace tolvin::desktop
