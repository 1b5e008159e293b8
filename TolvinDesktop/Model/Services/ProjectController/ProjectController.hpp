// Owns the open project of the application: at start-up it reopens the last project (or
// the welcome board), it opens folders and card deep links, keeps the recent projects and
// the last project in the settings, and writes the board when the application quits. The
// one canvas model it owns is re-pointed at every project it opens, never replaced.
// Main thread only.
#pragma once

#include "Model/Kit/ModalRunner.hpp"
#include "Model/Kit/NotificationCenter.hpp"
#include "Model/Kit/TaskScheduler.hpp"
#include "Model/Services/BrowserInbox/BrowserInboxItemRecord.hpp"
#include "Model/Services/BrowserInbox/BrowserInboxRouting.hpp"
#include "Model/Services/BrowserInbox/DropboxRoutingService.hpp"
#include "Model/Services/ProjectController/RecentProjects.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"

#include "Platform/Published.hpp"
#include "Platform/Url.hpp"
#include "Platform/UserDefaults.hpp"
#include "Platform/Uuid.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tolvin::desktop {

// The project's side of the agent control channel, which arrives with the agent bridge.
class ProjectAgentControlPort {
public:
    virtual ~ProjectAgentControlPort() = default;
    virtual void start() = 0;
};

struct ProjectControllerServices {
    // The process's settings when null.
    UserDefaults* defaults = nullptr;
    // Alerts (save blocked, open refused); without one they are only logged.
    ModalRunner* modalRunner = nullptr;
    // Runs the alerts' tasks; required with a modal runner.
    TaskScheduler* taskScheduler = nullptr;
    CanvasViewModelServices canvas {};
    std::function<Date()> now = [] { return std::chrono::system_clock::now(); };
    // The welcome board's folder, ready to open; by default the folder
    // "Welcome to Tolvin" in the projects root, seeded when it holds no board.
    std::function<std::filesystem::path()> welcomeProjectSelection {};
    // The folder the application keeps its own boards in (the welcome and onboarding
    // boards); by default the application's data folder.
    std::function<std::filesystem::path()> defaultProjectsRoot {};
    // The user's documents folder, proposed for new projects; by default XDG's.
    std::function<std::optional<std::filesystem::path>()> documentsDirectory {};
    // The welcome board's file and logo; by default the application's resources.
    std::function<std::optional<std::string>()> welcomeWorkspaceResource {};
    std::function<std::optional<std::string>()> welcomeLogoResource {};
    // The project's agent control service; none until the agent bridge provides one.
    std::function<std::unique_ptr<ProjectAgentControlPort>(CanvasViewModel&)> makeAgentControlService {};
    // Boards are read on a worker (CanvasViewModel::beginLoadingProject), so the window
    // shows before the board has loaded; open() then reports only that the load started.
    // Otherwise the constructor and open() load them before they return.
    bool loadsInBackground = false;
    // The start-up board is chosen by the constructor but read only by
    // loadStartupProjectIfNeeded(); an open before that reads the board it names instead,
    // so a launch on a folder reads that board alone.
    bool defersStartupLoad = false;
    // The semantic-search provider the dropbox routing uses; by default the registry's
    // (none while no plug-in is installed).
    std::function<std::shared_ptr<SemanticSearchProvider>()> semanticSearchProviderFactory {};
};

class ProjectController final : public ObservableObject {
public:
    struct OpenRequest {
        std::filesystem::path projectURL;
        std::optional<Uuid> revealCardID {};
        std::optional<double> zoom {};
        bool operator==(const OpenRequest&) const = default;
    };

    // How a request from outside the application (the file manager, a deep link, the
    // command line) ended.
    enum class SystemOpenOutcome { opened, failed, refused, ignored };

    // Start-up: the last project, else `defaultProjectURL`, else the welcome board; read
    // now unless the services defer it.
    explicit ProjectController(ProjectControllerServices services = {}, std::optional<std::filesystem::path> defaultProjectURL = std::nullopt);
    ~ProjectController();
    ProjectController(const ProjectController&) = delete;
    ProjectController& operator=(const ProjectController&) = delete;

    CanvasViewModel& viewModel() { return *m_viewModel; }
    UserDefaults& defaults() { return m_defaults; }
    const std::optional<std::filesystem::path>& activeSecurityScopedURL() const { return m_activeSecurityScopedURL; }
    bool hasManualRecentProjectsOrder() const { return m_hasManualRecentProjectsOrder; }

    Published<RecentProjectList> recentProjects { *this };

    // A card deep link, or a URL that names a project folder.
    std::optional<OpenRequest> openRequest(const Url& url) const;
    bool open(const Url& url);
    bool open(const OpenRequest& request);
    bool openRecent(const RecentProjectItem& item);
    // Asks for a folder ("Open") and opens it; cancelling does nothing. Needs the modal
    // runner and task scheduler (without them it only logs).
    void openPanel();

    // An open request from outside: a card deep link or a folder opens only when the
    // folder holds a board or is one of the recent projects; anything else is refused
    // with an alert, and no folder is ever made. An invalid deep link is logged and ignored.
    SystemOpenOutcome handleSystemOpenRequest(const Url& url);
    // Reads the start-up board when its read was deferred and no open came first.
    void loadStartupProjectIfNeeded();

    // Quitting: the board is written into its folder now (forced) and remembered as the
    // last project; a board still loading, or never read, is dropped and nothing written.
    // False when it could not be written.
    bool flushCurrentProjectForTermination();

    // MARK: Recent projects (ProjectControllerRecents.cpp).
    // Newest created first, then by name, then by path; the stored order when the manual
    // order is on.
    RecentProjectList recentProjectsSorted() const;
    std::optional<RecentProjectItem> currentRecentProjectItem() const;
    // Asks for a new name of the open project's folder and renames it; "Rename Failed"
    // when that fails. True when the folder has the new name.
    Task<bool> promptRenameCurrentProject();
    // Renames the entry's folder within its parent. Refuses names holding "/" or NUL,
    // "." and "..", and an existing destination; moves without replacing. When the open
    // board lives there, its pending save is written and the save queue drained first.
    bool renameRecentProject(const RecentProjectItem& item, const std::string& newName);
    static bool isValidProjectFolderName(const std::string& name);

    // MARK: Saving (ProjectControllerSaving.cpp).
    // In place when folder access is held, else as Save As.
    Task<bool> save();
    // Asks for a destination (and whether to embed outside files) and saves a copy there
    // that becomes the open project.
    Task<bool> saveAs();
    bool saveProject(const std::filesystem::path& url, bool shouldStoreBookmark, bool copyResources);
    // Writes a copy of the board into `url`: its resource references remapped, the
    // source's resources copied in without replacing, outside files embedded when asked.
    // A folder already holding a board is refused; the source is never changed.
    bool saveProjectCopy(const std::filesystem::path& url, bool embedExternalLocalLinks, bool makeCurrent);
    std::unique_ptr<CanvasViewModel> makeDetachedCopyViewModel(const std::filesystem::path& projectURL);
    std::filesystem::path defaultProjectsRootURL() const;

    // MARK: New projects and importing (ProjectControllerNewProject.cpp).
    Task<void> newProject();
    // True to go on: nothing unsaved, saved, or "Don't Save".
    Task<bool> confirmSaveIfNeeded();
    std::optional<std::filesystem::path> suggestedNewProjectDirectoryURL() const;
    bool createProject(const std::filesystem::path& url);
    // The alert of the first check a new project's folder fails; none when it may be used.
    static std::optional<Alert> newProjectTargetRefusal(const std::filesystem::path& url);
    bool validateNewProjectTarget(const std::filesystem::path& url);
    Task<std::vector<Uuid>> importFilesViaOpenPanel(std::optional<Point> near = std::nullopt);
    std::vector<Uuid> importFilesIntoCurrentProject(const std::vector<std::filesystem::path>& urls, std::optional<Point> near);

    // MARK: Welcome and onboarding boards (ProjectControllerWelcome.cpp).
    static constexpr std::string_view welcomeAuthoringPrefix = "file:///usr/share/tolvin/welcome/";
    std::filesystem::path welcomeProjectURL() const;
    void seedWelcomeProjectIfNeeded();
    void installWelcomeProjectIntoRecentsIfMissing();
    // The welcome board's file with the authoring prefix of its file URLs replaced by the
    // destination's; bytes that do not parse come back unchanged.
    static std::string rewriteBundledWelcomeWorkspace(const std::string& data, const std::filesystem::path& destination);
    // Opens the onboarding board (a preferred folder, else "Tolvin Workspace" in the
    // projects root), writing an empty board there when it holds none.
    std::filesystem::path ensureOnboardingProject(const std::optional<std::string>& preferredPath = std::nullopt);
    // Opens a new onboarding board beside it, named with the time.
    std::filesystem::path restartOnboardingProject(const std::optional<std::string>& preferredPath = std::nullopt);

    // Something exists at the folder's ".tolvin/workspace.json".
    static bool projectStorageExists(const std::filesystem::path& folder);
    // "." and ".." taken away, symbolic links kept.
    static std::filesystem::path normalizedProjectURL(const std::filesystem::path& url);
    static std::string normalizedProjectPath(const std::filesystem::path& url);

    // The message of the save-blocked alert for `count` conflicting cards.
    static Alert projectSaveBlockedAlert(size_t count);
    static Alert openRefusedAlert(const std::string& subject);

    // MARK: Browser inbox items (ProjectControllerBrowserInbox.cpp).
    // The open board's groups marked as dropboxes, in card order.
    std::vector<ProjectDropboxGroup> currentProjectDropboxGroups() const;
    // Routes an item whose preview is ready into the dropbox group its capture fits, when
    // one fits clearly; every attempt on an item with a preview card gives diagnostics.
    Task<BrowserInboxAutomaticRoutingOutcome> autoRouteBrowserInboxItem(BrowserInboxItemRecord item);
    // Adds the items as cards to another project's board (into one of its groups, or in a
    // row around its view's centre) and saves it, without opening it: the ids of the items
    // that were added and saved.
    std::set<Uuid> addBrowserInboxItems(const std::vector<BrowserInboxItemRecord>& items, const RecentProjectItem& project,
        std::optional<Uuid> dropboxGroupID = std::nullopt, double diagonalOffset = 32);
    DropboxRoutingService& dropboxRoutingService();

private:
    struct ProjectOpenTarget {
        std::filesystem::path projectURL;
        std::optional<std::filesystem::path> accessURL;
    };

    ProjectOpenTarget resolveProjectOpenTarget(const std::filesystem::path& url);
    std::optional<std::filesystem::path> resolveStoredProjectURL(const std::filesystem::path& url);
    bool isRecentProject(const std::filesystem::path& folder) const;
    void beginAccessing(const std::filesystem::path& url);
    void stopAccessing();
    void addRecentProject(const std::filesystem::path& url);
    void refreshRecentProjects(const std::filesystem::path& url);
    void removeRecentProject(const RecentProjectItem& item);

    // Shows the newest chat in the sidebar when the board was saved with the sidebar open
    // and no chat is active; a board without chats gets a hidden one.
    void ensureChatOpen();
    // Loads the start-up board now or on a worker; `loaded` runs once it is the model's.
    void loadStartupProject(std::function<void(bool)> loaded);
    // What follows the load of an opened project; returns `loaded`.
    bool finishOpening(const OpenRequest& request, const std::filesystem::path& projectURL, bool loaded);
    void presentProjectSaveBlockedAlert();
    void present(Alert alert);
    void presentAlert(const std::string& message, const std::string& informativeText);
    static bool isAlive(const std::weak_ptr<ProjectController*>& self);
    void storeRecentProjects(RecentProjectList list);
    void updateRecentProjectPath(const std::string& oldPath, const std::filesystem::path& destination);
    std::filesystem::path resolvedOnboardingProjectURL(const std::optional<std::string>& preferredPath) const;
    std::filesystem::path nextRestartOnboardingProjectURL(const std::optional<std::string>& preferredPath) const;
    std::filesystem::path openOnboardingProject(const std::filesystem::path& url, bool alwaysWriteEmptyBoard);
    bool seedBundledWelcomeProject(const std::filesystem::path& destination) const;
    void seedFallbackWelcomeProject(const std::filesystem::path& destination) const;

    UserDefaults& m_defaults;
    ModalRunner* m_modalRunner;
    TaskScheduler* m_taskScheduler;
    NotificationCenter& m_notificationCenter;
    std::function<Date()> m_now;
    CanvasViewModelServices m_canvasServices;
    std::function<std::filesystem::path()> m_defaultProjectsRoot;
    std::function<std::optional<std::filesystem::path>()> m_documentsDirectory;
    std::function<std::optional<std::string>()> m_welcomeWorkspaceResource;
    std::function<std::optional<std::string>()> m_welcomeLogoResource;
    bool m_loadsInBackground = false;
    // The start-up board's deferred read, with what reports its outcome.
    std::optional<std::function<void(bool)>> m_pendingStartupLoad;
    std::unique_ptr<CanvasViewModel> m_viewModel;
    std::optional<std::filesystem::path> m_activeSecurityScopedURL;
    bool m_hasManualRecentProjectsOrder = false;
    std::vector<NotificationToken> m_notificationObservers;
    std::unique_ptr<ProjectAgentControlPort> m_agentControlService;
    std::function<std::shared_ptr<SemanticSearchProvider>()> m_semanticSearchProviderFactory;
    std::unique_ptr<DropboxRoutingService> m_dropboxRouting;
    std::shared_ptr<ProjectController*> m_self = std::make_shared<ProjectController*>(this);
};

} // namespace tolvin::desktop
