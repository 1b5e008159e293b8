// Owns the open project of the application: at start-up it reopens the last project (or
// the welcome board), it opens folders and card deep links, keeps the recent projects and
// the last project in the settings, and writes the board when the application quits. The
// one canvas model it owns is re-pointed at every project it opens, never replaced.
// Main thread only.
#pragma once

#include "Model/Kit/ModalRunner.hpp"
#include "Model/Kit/NotificationCenter.hpp"
#include "Model/Kit/TaskScheduler.hpp"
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
    // "Welcome to Tolvin" in the application's data folder, made when missing.
    std::function<std::filesystem::path()> welcomeProjectSelection {};
    // The project's agent control service; none until the agent bridge provides one.
    std::function<std::unique_ptr<ProjectAgentControlPort>(CanvasViewModel&)> makeAgentControlService {};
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

    // Start-up: the last project, else `defaultProjectURL`, else the welcome board.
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

    // Quitting: the board is written into its folder now (forced) and remembered as the
    // last project. False when it could not be written.
    bool flushCurrentProjectForTermination();

    // Something exists at the folder's ".tolvin/workspace.json".
    static bool projectStorageExists(const std::filesystem::path& folder);
    // "." and ".." taken away, symbolic links kept.
    static std::filesystem::path normalizedProjectURL(const std::filesystem::path& url);
    static std::string normalizedProjectPath(const std::filesystem::path& url);

    // The message of the save-blocked alert for `count` conflicting cards.
    static Alert projectSaveBlockedAlert(size_t count);
    static Alert openRefusedAlert(const std::string& subject);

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
    void presentProjectSaveBlockedAlert();
    void present(Alert alert);

    UserDefaults& m_defaults;
    ModalRunner* m_modalRunner;
    TaskScheduler* m_taskScheduler;
    NotificationCenter& m_notificationCenter;
    std::function<Date()> m_now;
    std::unique_ptr<CanvasViewModel> m_viewModel;
    std::optional<std::filesystem::path> m_activeSecurityScopedURL;
    bool m_hasManualRecentProjectsOrder = false;
    std::vector<NotificationToken> m_notificationObservers;
    std::unique_ptr<ProjectAgentControlPort> m_agentControlService;
    std::shared_ptr<ProjectController*> m_self = std::make_shared<ProjectController*>(this);
};

} // namespace tolvin::desktop
