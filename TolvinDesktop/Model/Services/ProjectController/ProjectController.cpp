/*
 * Chooses a board at start-up, points the single canvas model at it and later at other folders,
 * and keeps the settings in step. Requests become an OpenRequest, then a target folder, then a
 * load, and finishOpening() records the result; a start-up load ends in its own handler instead. A
 * deferred start-up load is held in m_pendingStartupLoad and is taken by whichever comes first,
 * loadStartupProjectIfNeeded() or open(). Callbacks that may outlive the controller hold a weak
 * reference to m_self and check it before use.
 */
#include "Model/Services/ProjectController/ProjectController.hpp"

#include "Canvas/TolvinCardDeepLink.hpp"
#include "Model/Kit/CanvasNotifications.hpp"
#include "Model/Services/Analytics.hpp"

#include "Platform/FileSystem.hpp"
#include "Platform/Log.hpp"
#include "Platform/Paths.hpp"
#include "Platform/Unicode.hpp"

#include <system_error>
#include <utility>

namespace tolvin::desktop {

namespace fs = std::filesystem;

namespace {

const Logger& logger()
{
    static const Logger log { "com.tolvin.desktop", "ProjectController" };
    return log;
}

// Follows links, and a path that cannot be examined counts as no directory.
bool isDirectory(const fs::path& path)
{
    std::error_code error;
    return fs::is_directory(path, error);
}

// The alert is taken by value so that it lives in the coroutine while the runner shows it. The
// response is dropped because the alerts sent here have just an "OK" button.
Task<void> showAlert(ModalRunner& runner, Alert alert)
{
    const ModalResponse response = co_await runner.run(std::move(alert));
    (void)response;
}

// The folder panel, then the open; nothing when the panel is cancelled or the controller
// went away meanwhile.
Task<void> openChosenFolder(ModalRunner& runner, std::weak_ptr<ProjectController*> controller)
{
    // A local, not a temporary inside the awaited call (GCC 12 destroys those twice).
    OpenPanel panel { .prompt = "Open" };
    const std::optional<fs::path> folder = co_await runner.chooseFolder(panel);
    // Checked after the wait, since the controller may be destroyed while the panel is up. The
    // lock keeps only the pointer slot alive, not the controller, so the pointer itself is tested
    // too.
    const auto alive = controller.lock();
    if (!folder || !alive || !*alive)
        co_return;
    (*alive)->open(Url::fromFilePath(*folder));
}

// "Budget.final" is "Budget" with the extension "final".
std::pair<std::string, std::string> nameAndExtension(const fs::path& folder)
{
    // "/boards/Plan/" has an empty filename, so the name is taken from its parent path,
    // "/boards/Plan".
    const fs::path name = folder.filename().empty() ? folder.parent_path().filename() : folder.filename();
    const std::string extension = name.extension().string();
    return { name.stem().string(), extension.empty() ? std::string() : extension.substr(1) };
}

} // namespace

// The board is chosen first, then the model is built, the recents are updated, the load is started
// or deferred, and the observers are added. Settings, notification center, runner and scheduler
// are held by reference or pointer and must outlive the controller.
ProjectController::ProjectController(ProjectControllerServices services, std::optional<fs::path> defaultProjectURL)
    : m_defaults(services.defaults ? *services.defaults : UserDefaults::standard())
    , m_modalRunner(services.modalRunner)
    , m_taskScheduler(services.taskScheduler)
    , m_notificationCenter(services.canvas.notificationCenter ? *services.canvas.notificationCenter : NotificationCenter::defaultCenter())
    , m_now(std::move(services.now))
    , m_canvasServices(services.canvas)
    , m_defaultProjectsRoot(services.defaultProjectsRoot ? std::move(services.defaultProjectsRoot) : [] { return Paths::applicationSupportDirectory(); })
    , m_documentsDirectory(std::move(services.documentsDirectory))
    , m_welcomeWorkspaceResource(std::move(services.welcomeWorkspaceResource))
    , m_welcomeLogoResource(std::move(services.welcomeLogoResource))
    , m_loadsInBackground(services.loadsInBackground)
    , m_semanticSearchProviderFactory(services.semanticSearchProviderFactory)
{
    m_hasManualRecentProjectsOrder = m_defaults.boolValue(RecentProjects::manualOrderKey);
    auto makeModel = [&](const fs::path& folder) {
        auto store = std::make_unique<ProjectStore>(folder,
            ProjectStore::Services { .notificationCenter = &m_notificationCenter, .cardFileReadLimit = ProjectStore::cardFileReadLimit(m_defaults) });
        auto model = std::make_unique<CanvasViewModel>(std::move(store), services.canvas);
        return model;
    };

    const std::optional<fs::path> last = ProjectBookmarks::resolveLastProjectURL(m_defaults);
    std::optional<fs::path> chosen;
    std::function<void(bool)> reportLoad;
    if (!last) {
        const bool isProvided = defaultProjectURL.has_value();
        std::function<fs::path()> selection = services.welcomeProjectSelection;
        if (!selection) {
            selection = [this] {
                seedWelcomeProjectIfNeeded();
                return welcomeProjectURL();
            };
        }
        // The selection runs only without a provided folder, so the welcome board is not seeded
        // needlessly.
        chosen = isProvided ? *defaultProjectURL : selection();
        m_viewModel = makeModel(*chosen);
        // No bookmark is stored and no access is begun for a newly chosen board; the next start
        // finds it by its plain path.
        ProjectBookmarks::storeLastProjectURL(m_defaults, *chosen, false);
        Analytics::capture("project_created", { { "template", std::string(isProvided ? "provided_default" : "welcome_project") } });
    } else {
        m_viewModel = makeModel(*last);
        beginAccessing(*last);
        ProjectBookmarks::storeLastProjectURL(m_defaults, *last, true);
        reportLoad = [](bool loaded) {
            Analytics::capture(loaded ? "project_opened" : "project_open_failed", { { "source", std::string("last_project_restore") } });
        };
    }

    // Loaded before addRecentProject(), which stores the list it finds in recentProjects; the
    // other order would overwrite the stored entries.
    RecentProjectList recents = RecentProjects::load(m_defaults);
    recentProjects = std::move(recents);
    if (chosen)
        addRecentProject(*chosen);
    // Prunes a copy, which is stored and assigned only when pruneMissing() returns true.
    if (RecentProjectList pruned = recentProjects.get(); RecentProjects::pruneMissing(pruned)) {
        RecentProjects::store(m_defaults, pruned);
        recentProjects = std::move(pruned);
    }
    // The optional marks the load as pending, not the function inside it: for a newly chosen board
    // reportLoad is empty, yet the board still has to be read.
    if (services.defersStartupLoad)
        m_pendingStartupLoad = std::move(reportLoad);
    else
        loadStartupProject(std::move(reportLoad));

    std::weak_ptr<ProjectController*> self = m_self;
    m_notificationObservers.push_back(m_notificationCenter.addObserver(CanvasNotifications::projectSaved, m_viewModel.get(),
        [self](const Notification& notification) {
            const auto alive = self.lock();
            if (!alive || !*alive)
                return;
            ProjectController& controller = **alive;
            const Url* url = notification.userInfo.get<Url>(CanvasNotifications::Key::projectURL);
            const std::optional<fs::path> path = url ? url->filePath() : std::nullopt;
            // The notice's own URL comes first, because the model may point at another project by
            // the time a save is announced.
            controller.refreshRecentProjects(path ? *path : controller.m_viewModel->projectURL());
        }));
    m_notificationObservers.push_back(m_notificationCenter.addObserver(CanvasNotifications::projectSaveBlocked, m_viewModel.get(),
        [self](const Notification&) {
            if (const auto alive = self.lock(); alive && *alive)
                (*alive)->presentProjectSaveBlockedAlert();
        }));

    // The service works on the model, so it is made after it. Its member is also declared after
    // m_viewModel and is therefore destroyed before it.
    if (services.makeAgentControlService) {
        m_agentControlService = services.makeAgentControlService(*m_viewModel);
        if (m_agentControlService)
            m_agentControlService->start();
    }
}

// Clearing the pointer covers a callback that has already locked m_self and so keeps the slot
// alive after the controller is gone.
ProjectController::~ProjectController()
{
    *m_self = nullptr;
}

void ProjectController::loadStartupProjectIfNeeded()
{
    // The pending load is taken out before it runs, so a second call does nothing.
    if (auto loaded = std::exchange(m_pendingStartupLoad, std::nullopt))
        loadStartupProject(std::move(*loaded));
}

void ProjectController::loadStartupProject(std::function<void(bool)> loaded)
{
    // Shared by both ways of loading. It captures `this` directly, so the background path must
    // check m_self before calling it. The report may be empty, and the chat is handled even when
    // the load failed.
    auto finish = [this, loaded = std::move(loaded)](bool isLoaded) {
        if (loaded)
            loaded(isLoaded);
        // A board read was marked as it was handed over; without one, what the board
        // holds now is the saved state.
        if (!isLoaded)
            m_viewModel->markLoaded();
        ensureChatOpen();
    };
    if (!m_loadsInBackground) {
        finish(m_viewModel->loadProject());
        return;
    }
    std::weak_ptr<ProjectController*> self = m_self;
    m_viewModel->beginLoadingProject([self, finish = std::move(finish)](bool isLoaded) {
        if (const auto alive = self.lock(); alive && *alive)
            finish(isLoaded);
    });
}

// MARK: Paths

bool ProjectController::projectStorageExists(const fs::path& folder)
{
    std::error_code error;
    // The link itself is examined, so a board path that is a dangling link still counts as taken.
    return fs::exists(fs::symlink_status(folder / ProjectStore::boardFilePath, error));
}

fs::path ProjectController::normalizedProjectURL(const fs::path& url)
{
    fs::path standardized = FileSystem::standardized(url);
    // A folder's trailing "/" is no part of its name.
    if (standardized.has_relative_path() && standardized.filename().empty())
        standardized = standardized.parent_path();
    return standardized;
}

// The key for telling whether two paths are the same project: a folder reached through a link
// gives the same string as the folder itself. Compare these and not the results of
// normalizedProjectURL(), which keeps links.
std::string ProjectController::normalizedProjectPath(const fs::path& url)
{
    return ProjectBookmarks::normalizedFilesystemPath(normalizedProjectURL(url)).string();
}

// MARK: Opening

std::optional<ProjectController::OpenRequest> ProjectController::openRequest(const Url& url) const
{
    // A parsed link whose project is no file path falls through to the scheme test and is logged
    // as invalid.
    if (const auto link = TolvinCardDeepLink::parse(url)) {
        if (const auto folder = link->projectURL().filePath())
            return OpenRequest { normalizedProjectURL(*folder), link->cardID(), link->zoom() };
    }
    const auto& scheme = url.scheme();
    if (!scheme || unicode::lowercased(*scheme) != TolvinCardDeepLink::scheme) {
        // Taken to name a project folder.
        if (const auto folder = url.filePath())
            return OpenRequest { normalizedProjectURL(*folder) };
        if (!scheme)
            return OpenRequest { normalizedProjectURL(url.path().value_or(url.percentEncodedPath())) };
        return OpenRequest { fs::path(url.string()) };
    }
    logger().error("deep_link_invalid", { { "message", "Ignoring invalid Tolvin deep link: " + url.string() } });
    return std::nullopt;
}

bool ProjectController::open(const Url& url)
{
    const auto request = openRequest(url);
    return request && open(*request);
}

// A known project supplies both folders. Otherwise a granted folder gives the access only: with
// "/home/a/Boards" granted, opening "/home/a/Boards/Plan" still opens Plan but begins access on
// Boards.
ProjectController::ProjectOpenTarget ProjectController::resolveProjectOpenTarget(const fs::path& url)
{
    if (const auto stored = resolveStoredProjectURL(url))
        return { *stored, *stored };
    if (const auto access = ProjectBookmarks::resolveFolderBookmark(m_defaults, url))
        return { url, *access };
    return { url, url };
}

std::optional<fs::path> ProjectController::resolveStoredProjectURL(const fs::path& url)
{
    const std::string key = normalizedProjectPath(url);
    for (const auto& item : recentProjects.get()) {
        if (normalizedProjectPath(item.path) != key)
            continue;
        if (const auto resolved = RecentProjects::resolve(item))
            return normalizedProjectURL(*resolved);
        // Only the first matching entry is tried; when it no longer resolves, the last project may
        // still match.
        break;
    }
    if (const auto last = ProjectBookmarks::resolveLastProjectURL(m_defaults); last && normalizedProjectPath(*last) == key)
        return normalizedProjectURL(*last);
    return std::nullopt;
}

// With background loading, true means that the load began; its outcome reaches finishOpening()
// later. Otherwise the result is that of the load itself.
bool ProjectController::open(const OpenRequest& request)
{
    const ProjectOpenTarget target = resolveProjectOpenTarget(request.projectURL);
    const fs::path projectURL = target.projectURL;
    beginAccessing(target.accessURL.value_or(projectURL));
    // The start-up board was never read: the model holds nothing to leave (no edits to
    // write, no history to keep), and reads this board in its place.
    const bool replacesStartupBoard = std::exchange(m_pendingStartupLoad, std::nullopt).has_value();
    // The loads without a folder argument read wherever the model points, so it has to be
    // re-pointed first.
    if (replacesStartupBoard)
        m_viewModel->setProjectURL(projectURL, ProjectPackageMonitor::Baseline::ownersRead);
    if (!m_loadsInBackground)
        return finishOpening(request, projectURL, replacesStartupBoard ? m_viewModel->loadProject() : m_viewModel->loadProject(projectURL));
    std::weak_ptr<ProjectController*> self = m_self;
    // The request and folder are copied, since the callback can run after this call has returned.
    auto done = [self, request, projectURL](bool loaded) {
        if (const auto alive = self.lock(); alive && *alive)
            (*alive)->finishOpening(request, projectURL, loaded);
    };
    if (replacesStartupBoard) {
        m_viewModel->beginLoadingProject(std::move(done));
        return true;
    }
    const bool started = m_viewModel->beginLoadingProject(projectURL, std::move(done));
    // A load that did not start is finished here as a failure, so it is still logged and reported.
    return started || finishOpening(request, projectURL, false);
}

bool ProjectController::finishOpening(const OpenRequest& request, const fs::path& projectURL, bool loaded)
{
    const auto [name, extension] = nameAndExtension(projectURL);
    if (!loaded) {
        logger().error("project_open_failed", { { "message", "Failed to load project at: " + projectURL.string() } });
        Analytics::capture("project_open_failed", { { "project_extension", extension } });
        return false;
    }
    // Reached only after a successful load, so a failed open leaves the stored last project and
    // the recents as they were.
    ProjectBookmarks::storeLastProjectURL(m_defaults, projectURL, true);
    addRecentProject(projectURL);
    ensureChatOpen();
    // A missing card is only logged: the board is open, and the result stays true.
    if (request.revealCardID && !m_viewModel->revealCard(*request.revealCardID, request.zoom, true, true)) {
        logger().error("deep_link_card_missing",
            { { "message", "Opened project but could not resolve deep-linked card " + request.revealCardID->uppercaseString() } });
    }
    Analytics::capture("project_opened",
        { { "project_name", name }, { "project_extension", extension },
            { "deep_link_card_id", request.revealCardID ? request.revealCardID->uppercaseString() : std::string() } });
    logger().info("project_opened", { { "path", projectURL.string() } });
    return true;
}

bool ProjectController::openRecent(const RecentProjectItem& item)
{
    const auto folder = RecentProjects::resolve(item);
    if (!folder) {
        // An entry whose folder cannot be found any more is dropped from the list when it is
        // chosen.
        removeRecentProject(item);
        return false;
    }
    return open(Url::fromFilePath(*folder));
}

bool ProjectController::isRecentProject(const fs::path& folder) const
{
    const std::string key = normalizedProjectPath(folder);
    for (const auto& item : recentProjects.get()) {
        if (normalizedProjectPath(item.path) == key)
            return true;
    }
    return false;
}

ProjectController::SystemOpenOutcome ProjectController::handleSystemOpenRequest(const Url& url)
{
    const auto request = openRequest(url);
    if (!request)
        return SystemOpenOutcome::ignored;
    const fs::path& folder = request->projectURL;
    // A relative path would depend on the process's working directory, so it is refused even when
    // a folder exists there.
    const bool isLocalFolder = folder.is_absolute() && isDirectory(folder);
    if (!isLocalFolder || !(projectStorageExists(folder) || isRecentProject(folder))) {
        // Opening makes no folder and no board: only boards that exist open from outside.
        logger().notice("open_request_refused", { { "path", folder.string() } });
        present(openRefusedAlert(isLocalFolder ? RecentProjects::displayName(folder) : folder.string()));
        return SystemOpenOutcome::refused;
    }
    // When boards load in the background, `opened` says only that the load has started.
    return open(*request) ? SystemOpenOutcome::opened : SystemOpenOutcome::failed;
}

// MARK: Access and recents

void ProjectController::beginAccessing(const fs::path& url)
{
    stopAccessing();
    // Linux needs no security scope: access is always granted.
    m_activeSecurityScopedURL = url;
}

void ProjectController::stopAccessing()
{
    // Once this is empty, quitting stores the project's path without a bookmark.
    m_activeSecurityScopedURL.reset();
}

// Edits a copy and stores it before assigning, so the settings already hold the new list when
// recentProjects changes. The other recents methods keep this order.
void ProjectController::addRecentProject(const fs::path& url)
{
    RecentProjectList list = recentProjects.get();
    RecentProjects::add(list, url, m_now());
    RecentProjects::store(m_defaults, list);
    recentProjects = std::move(list);
}

void ProjectController::refreshRecentProjects(const fs::path& url)
{
    RecentProjectList list = recentProjects.get();
    // Runs at each save the model announces; when refresh() returns false, nothing is written.
    if (!RecentProjects::refresh(list, url, m_now()))
        return;
    RecentProjects::store(m_defaults, list);
    recentProjects = std::move(list);
}

void ProjectController::removeRecentProject(const RecentProjectItem& item)
{
    RecentProjectList list = recentProjects.get();
    RecentProjects::remove(list, item);
    RecentProjects::store(m_defaults, list);
    recentProjects = std::move(list);
}

// MARK: Chat, alerts, quitting

void ProjectController::ensureChatOpen()
{
    CanvasViewModel& model = *m_viewModel;
    // Only a preference of true goes on, and an active chat is left alone.
    if (model.chatSidebarOpenPreference() != true || model.activeChatCardId.get())
        return;
    const Point center = model.currentViewportCenter();
    const auto latest = model.latestChatCardId(true);
    // The hidden card is made only when no latest chat is found, at the centre of the current
    // view.
    model.openChat(latest ? *latest : model.ensureHiddenSidebarChatCard(center), false);
}

void ProjectController::openPanel()
{
    if (!m_modalRunner || !m_taskScheduler) {
        logger().notice("open_panel_not_shown", {});
        return;
    }
    // The task gets m_self as a weak reference, so an open panel does not keep the controller's
    // slot alive.
    m_taskScheduler->start(openChosenFolder(*m_modalRunner, m_self));
}

Alert ProjectController::projectSaveBlockedAlert(size_t count)
{
    // A count of 1 reads "1 card has both", a count of 3 "3 cards have both".
    return Alert { .style = Alert::Style::warning,
        .messageText = "Save blocked by external card conflicts.",
        .informativeText = std::to_string(count) + (count == 1 ? " card has" : " cards have")
            + " both unsaved local edits and newer on-disk changes. Resolve those card conflicts before saving this board.",
        .buttons = { "OK" } };
}

Alert ProjectController::openRefusedAlert(const std::string& subject)
{
    return Alert { .style = Alert::Style::warning,
        .messageText = "“" + subject + "” is not a Tolvin board.",
        .informativeText = "Only folders that already hold a board (.tolvin/workspace.json) or are among your recent "
                           "projects open from links and other applications. Nothing was created.",
        .buttons = { "OK" } };
}

void ProjectController::presentProjectSaveBlockedAlert()
{
    const auto& reason = m_viewModel->lastProjectSaveBlockReason();
    // The reason is read from the model and not from the notice; with none recorded, no alert
    // appears.
    if (!reason)
        return;
    present(projectSaveBlockedAlert(reason->unresolvedExternalCardConflicts.size()));
}

void ProjectController::presentAlert(const std::string& message, const std::string& informativeText)
{
    present(Alert { .style = Alert::Style::warning, .messageText = message, .informativeText = informativeText, .buttons = { "OK" } });
}

// The answer holds only until the next suspension, so a coroutine has to ask again after each
// wait.
bool ProjectController::isAlive(const std::weak_ptr<ProjectController*>& self)
{
    const auto alive = self.lock();
    return alive && *alive;
}

void ProjectController::present(Alert alert)
{
    if (!m_modalRunner || !m_taskScheduler) {
        logger().notice("alert_not_shown", { { "message", alert.messageText } });
        return;
    }
    // The alert runs as its own task and is not awaited, so callers go on without its answer.
    m_taskScheduler->start(showAlert(*m_modalRunner, std::move(alert)));
}

bool ProjectController::flushCurrentProjectForTermination()
{
    // The model holds nothing read from disk yet, so saving could replace the real board with an
    // empty one. The constructor has already stored the last project.
    if (m_pendingStartupLoad)
        return true;
    // A half-read board must not be written. Its load is cancelled, but its folder is still
    // remembered below.
    if (m_viewModel->isBoardLoading.get())
        m_viewModel->cancelLoadingProject();
    else if (!m_viewModel->saveProject(true, true))
        return false;
    // A failed save has returned by now, leaving the stored last project untouched. The bookmark
    // is kept only if access was begun on a folder.
    ProjectBookmarks::storeLastProjectURL(m_defaults, m_viewModel->projectURL(), m_activeSecurityScopedURL.has_value());
    return true;
}

} // namespace tolvin::desktop
