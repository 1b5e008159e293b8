// Saving the open board in place, Save As, and the copy of a board in another folder.
#include "Model/Services/ProjectController/ProjectController.hpp"

#include "Model/Services/Analytics.hpp"
#include "Model/Services/ProjectController/ProjectResourceRemapping.hpp"

#include "Platform/FileSystem.hpp"
#include "Platform/Log.hpp"

namespace tolvin::desktop {

namespace fs = std::filesystem;

namespace {

// The logger is built on the first call, not at program start, so it depends on no other static
// having been set up before it.
const Logger& logger()
{
    static const Logger log { "com.tolvin.desktop", "ProjectController" };
    return log;
}

// Titles the alerts that refuse a destination, which come before anything is written; the title
// below is for failures from creating the folder onwards.
constexpr std::string_view differentDestination = "Choose a different save destination.";
constexpr std::string_view saveAsFailed = "Save As failed.";

} // namespace

// The root is asked for on each call and not kept, so a changed answer takes effect at once.
fs::path ProjectController::defaultProjectsRootURL() const
{
    return m_defaultProjectsRoot();
}

// Without an active security-scoped URL there is no place to save to yet, so the call becomes a
// Save As and returns its result. Otherwise the board is written where it is, its bookmark is
// stored and no resources are copied.
Task<bool> ProjectController::save()
{
    if (!m_activeSecurityScopedURL) {
        const bool saved = co_await saveAs();
        co_return saved;
    }
    co_return saveProject(m_viewModel->projectURL(), true, false);
}

Task<bool> ProjectController::saveAs()
{
    // The controller can be destroyed while the panel is open. This weak handle is taken before
    // the wait, and no member may be touched after it until the handle has been checked.
    const std::weak_ptr<ProjectController*> self = m_self;
    if (!m_modalRunner)
        co_return false;
    // A project path without a last component, such as "/", gives an empty name, and the panel
    // then proposes "Untitled".
    std::string name = normalizedProjectURL(m_viewModel->projectURL()).filename().string();
    SavePanel panel { .prompt = "Save",
        .proposedName = name.empty() ? std::string("Untitled") : name,
        .checkBoxTitle = std::string("Embed external local links"),
        .checkBoxState = true };
    const std::optional<SavePanelAnswer> answer = co_await m_modalRunner->chooseSaveDestination(panel);
    if (!answer || !isAlive(self))
        co_return false;
    // The board moves to the chosen folder. Choosing the folder it already has is refused while
    // the embed box is ticked and is a plain save when it is not.
    co_return saveProjectCopy(answer->url, answer->checkBoxState, true);
}

// Access to the target begins before resources are copied or the board is written. The stored last
// project, the recents and the saved mark change only after a successful write, so a failed save
// leaves them as they were.
bool ProjectController::saveProject(const fs::path& url, bool shouldStoreBookmark, bool copyResources)
{
    const fs::path previous = m_viewModel->projectURL();
    const fs::path target = normalizedProjectURL(url);
    beginAccessing(target);
    if (copyResources)
        ProjectResourceRemapping::copyProjectResources(previous, target);
    const AnalyticsProperties properties { { "copy_resources", copyResources }, { "store_bookmark", shouldStoreBookmark } };
    // In place, the store keeps what it knows of the files there (moving it would take
    // the board file for another program's).
    const bool saved = normalizedProjectURL(previous) == target ? m_viewModel->saveProject(true, true) : m_viewModel->saveProject(target, true);
    if (!saved) {
        Analytics::capture("project_save_failed", properties);
        return false;
    }
    ProjectBookmarks::storeLastProjectURL(m_defaults, target, shouldStoreBookmark);
    addRecentProject(target);
    m_viewModel->markUserSaved();
    Analytics::capture("project_saved", properties);
    return true;
}

// Builds a second view model with its own store at `projectURL`, filled from the live board, so
// that references can be rewritten and saved without changing what the user sees. It shares the
// canvas services and keeps the same project id.
std::unique_ptr<CanvasViewModel> ProjectController::makeDetachedCopyViewModel(const fs::path& projectURL)
{
    auto store = std::make_unique<ProjectStore>(projectURL,
        ProjectStore::Services { .notificationCenter = &m_notificationCenter, .cardFileReadLimit = ProjectStore::cardFileReadLimit(m_defaults) });
    auto copy = std::make_unique<CanvasViewModel>(std::move(store), m_canvasServices);
    const CanvasViewModel& live = *m_viewModel;
    // Held until the last field is set, so code that checks the flag meanwhile sees a load and not
    // the user's edits.
    copy->isLoadingProject = true;
    copy->projectId = live.projectId.get();
    copy->setCards(live.cards());
    copy->currentFolderId = live.currentFolderId.get();
    copy->savedViewportCenter = live.savedViewportCenter;
    copy->viewportCentersByFolder = live.viewportCentersByFolder;
    copy->zoomLevelsByFolder = live.zoomLevelsByFolder;
    copy->zoomLevel = live.zoomLevel.get();
    copy->setBackgroundStyle(live.backgroundStyle());
    copy->isLoadingProject = false;
    return copy;
}

// Works in an order that leaves the live board alone until the copy is on disk: check the
// destination, create it, copy resources, rewrite and save a detached view model, and only then,
// when `makeCurrent` is set, move the live board over. Each earlier failure returns false after an
// alert.
bool ProjectController::saveProjectCopy(const fs::path& url, bool embedExternalLocalLinks, bool makeCurrent)
{
    const fs::path destination = normalizedProjectURL(url);
    const fs::path source = normalizedProjectURL(m_viewModel->projectURL());
    // For the same folder, embedding is refused, a Save As without embedding becomes a save in
    // place, and a plain copy is refused.
    if (destination == source) {
        if (embedExternalLocalLinks) {
            presentAlert(std::string(differentDestination), "Embedding external local links requires saving to a new project copy.");
            return false;
        }
        if (makeCurrent)
            return saveProject(destination, true, false);
        presentAlert(std::string(differentDestination), "Saving a copy requires a different project path.");
        return false;
    }
    // The chooser confirms replacing files, not folders: a board already there is never
    // written over.
    if (projectStorageExists(destination)) {
        presentAlert(std::string(differentDestination), "That folder already holds a Tolvin board. Choose an empty or new folder.");
        return false;
    }
    try {
        FileSystem::createDirectories(destination);
    } catch (const std::exception& failure) {
        logger().error("save_as_failed", { { "message", std::string("Could not create the project copy's folder: ") + failure.what() } });
        presentAlert(std::string(saveAsFailed), "Could not write the project copy.");
        return false;
    }
    // Resources first: a file already in the destination's resources stops the copy
    // before any board is written there.
    const auto copied = ProjectResourceRemapping::copyProjectResources(source, destination);
    // A source without resources gives nothingToCopy, which is no failure, so the save goes on.
    if (copied == ProjectResourceRemapping::CopyOutcome::clash || copied == ProjectResourceRemapping::CopyOutcome::failed) {
        presentAlert(std::string(saveAsFailed),
            copied == ProjectResourceRemapping::CopyOutcome::clash
                ? "A file in the destination's resources folder has the same name as one of this project's resources."
                : "Could not copy the project's resources.");
        return false;
    }

    std::unique_ptr<CanvasViewModel> copy = makeDetachedCopyViewModel(destination);
    // Remapping comes before embedding. Otherwise the project's own resources, already copied
    // over, would still be named by their paths in the source folder when external links are
    // looked for.
    ProjectResourceRemapping::remapProjectResourceReferences(*copy, source, destination);
    if (embedExternalLocalLinks)
        copy->internalizeExternalLocalCardReferences();
    // Saved synchronously because the result decides whether the live board may adopt the
    // destination.
    if (!copy->saveProject(true, true, HistoryPersistenceMode::synchronous)) {
        presentAlert(std::string(saveAsFailed), "Could not write the project copy.");
        return false;
    }

    if (makeCurrent) {
        // Nothing queued for the source may be adopted once the board lives elsewhere.
        m_viewModel->cancelPendingSaveWork();
        // Queued saves must have ended before the URL and the session state are replaced below.
        m_viewModel->waitForQueuedProjectSaves();
        beginAccessing(destination);
        // The copy's cards carry the remapped and embedded references, while the live ones still
        // name files in the source folder.
        m_viewModel->setCards(copy->cards());
        m_viewModel->setProjectURL(destination);
        // The copy's files are the ones this board last wrote there.
        m_viewModel->projectStore().applySaveSessionState(copy->projectStore().saveSessionState());
        // Follows the store's own update, since the queue takes its session state from the store.
        m_viewModel->syncQueuedProjectSaveSessionStateFromProjectStore();
        ProjectBookmarks::storeLastProjectURL(m_defaults, destination, true);
        addRecentProject(destination);
        m_viewModel->markUserSaved();
        m_viewModel->projectPackageMonitor().markCurrentStateAsBaseline();
    }
    Analytics::capture("project_saved_as_copy", { { "embed_external_local_links", embedExternalLocalLinks }, { "make_current", makeCurrent } });
    return true;
}

} // namespace tolvin::desktop
