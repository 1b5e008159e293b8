// The desktop application: one instance per user session (GApplication on D-Bus), so a
// folder or a "tolvin://" link opened from the file manager, a browser or `gio open`
// reaches the running instance. At start-up it runs the launch sequence (settings
// migration, the update service, analytics and the launch event, the light appearance,
// the background installs), creates the project controller and shows the main window
// with the last board, or with the board a launch names (then the only one read); on
// quit it writes the board first and, when that
// fails, asks before quitting anyway. SIGTERM (what a desktop session sends when it ends)
// quits too, writing the board without asking, within terminationSaveLimit.
#pragma once

#include "Model/Kit/ModalRunner.hpp"
#include "Model/Kit/TaskScheduler.hpp"
#include "Model/Services/Analytics.hpp"
#include "Model/Services/AppUpdateService.hpp"
#include "Model/Services/BrowserInbox/BrowserIngestionBinding.hpp"
#include "Model/Services/BrowserInbox/BrowserInboxStore.hpp"
#include "Model/Services/ChromeExtension/ChromeExtensionOffer.hpp"
#include "Model/Services/Desktop/DesktopOpener.hpp"
#include "Model/ViewModels/CanvasScreen/CanvasShareStatus.hpp"
#include "Model/ViewModels/ContextMenus/CanvasShareCommands.hpp"
#include "Model/Services/Launch/LaunchBackgroundTasks.hpp"
#include "Model/Services/ProjectController/ProjectController.hpp"
#include "Model/Shell/AppShellModel.hpp"
#include "Model/Shell/RightSidebarModel.hpp"
#include "Model/ViewModels/AgentSetup/AgentSetupGateController.hpp"
#include "Model/ViewModels/AgentSetup/AgentSetupViewModel.hpp"
#include "Model/ViewModels/Chat/ChatViewModel.hpp"
#include "Model/Onboarding/OnboardingFlowCoordinator.hpp"
#include "Model/ViewModels/OpenQuickly/OpenQuicklyViewModel.hpp"
#include "Model/Shell/SaveBlockedNotice.hpp"
#include "UI/App/ApplicationMenuActions.hpp"
#include "UI/App/TerminationDeadline.hpp"
#include "UI/Recording/ApplicationScreenRecording.hpp"
#include "UI/Shell/MainWindow.hpp"
#include "UI/Shell/RightSidebarView.hpp"
#include "UI/Shell/SaveNoticeBar.hpp"
#include "UI/Views/AgentSetup/AgentSetupGateView.hpp"
#include "UI/Views/Canvas/CanvasWorkspacePane.hpp"
#include "Model/Services/Desktop/FileTrash.hpp"
#include "Model/Shell/BrowserInboxShellActions.hpp"
#include "UI/Views/Sidebar/FilesSidebarView.hpp"
#include "UI/Views/Sidebar/LeftSidebarView.hpp"

#include "Platform/Http.hpp"
#include "Platform/ReleaseLatch.hpp"
#include "Platform/SerialExecutor.hpp"
#include "Platform/UserDefaults.hpp"

#include <gtkmm.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace tolvin::desktop {

struct DesktopApplicationOptions {
    std::string applicationId = "com.tolvin.TolvinDesktop";
    // False: no D-Bus registration, every process its own instance (tests).
    bool isUnique = true;
    // The process's settings when null.
    UserDefaults* defaults = nullptr;
    // The analytics client installed at launch; by default the HTTP client when a key is
    // configured, else none.
    std::function<std::shared_ptr<AnalyticsClient>(UserDefaults&)> makeAnalyticsClient {};
    // Shows alerts; by default modal GTK windows over the main window.
    std::function<std::unique_ptr<ModalRunner>()> makeModalRunner {};
    // The project controller's collaborators that arrive later (welcome board, agent
    // control); its settings, alerts and tasks come from the application.
    ProjectControllerServices controller {};
    // The installs started at launch; LaunchBackgroundJobs::standard() when empty.
    std::function<LaunchBackgroundJobs()> makeLaunchJobs {};
    // The chat model of the right column; none: the column stays empty (tests without
    // agents). `makeStandardChatViewModel` runs the installed agents.
    std::function<std::unique_ptr<ChatViewModel>(UserDefaults&, TaskScheduler&)> makeChatViewModel {};
    // How long ending on SIGTERM may take (the board's write included) before the process
    // exits regardless.
    std::chrono::milliseconds terminationSaveLimit = std::chrono::seconds(8);
    // Whether the process ends with the run (the program's own; tests run many): the
    // teardown at shutdown, which still waits for every write, then leaves structures of
    // pure memory to the system instead of freeing them (ProcessExit).
    bool endsProcess = false;
    // What the agent guides' "Open Terminal" does; by default the user's terminal starts.
    std::function<void()> openTerminal {};
    // Whether the first-run tour may run; none: only with the developer switch
    // TOLVIN_ONBOARDING_FORCE_ENABLED=1 in the environment (it ships switched off).
    std::optional<bool> onboardingEnabled {};
    // The tour's own chat model; none: one over a Claude Code agent service of its own.
    std::function<std::unique_ptr<OnboardingChatPort>(UserDefaults&, TaskScheduler&)> makeOnboardingChat {};
    // The tour's team image services (tests give a fake transport); none: the defaults.
    OnboardingArtifactBuilder::Services onboardingArtifacts {};
};

class OnboardingCanvasView;
class OnboardingChatView;
class OnboardingLoadingView;
class OnboardingShellView;

class DesktopApplication final : public Gtk::Application, public TaskOwner {
public:
    static constexpr std::string_view launchEvent = "app_launched";

    static Glib::RefPtr<DesktopApplication> create(DesktopApplicationOptions options = {});
    ~DesktopApplication() override;

    // Present from start-up to shutdown.
    ProjectController* projectController() { return m_projectController.get(); }
    AppShellModel* shellModel() { return m_shellModel.get(); }
    // Why the board is not being saved, while it is not; the bar over the canvas shows it.
    SaveBlockedNotice* saveBlockedNotice() { return m_saveBlockedNotice.get(); }
    SaveNoticeBar* saveNoticeBar() { return m_saveNoticeBar.get(); }
    ApplicationMenuActions* menuActions() { return m_menuActions.get(); }
    ApplicationScreenRecording* screenRecording() { return m_screenRecording.get(); }
    ChromeExtensionOffer* chromeExtensionOffer() { return m_chromeExtensionOffer.get(); }
    MainWindow* mainWindow() { return m_mainWindow.get(); }
    // The board on screen: the canvas pane in the main window's middle column.
    CanvasWorkspacePane* canvasWorkspace() { return m_canvasWorkspace.get(); }
    // The right column's chat and its view; null without a chat model.
    ChatViewModel* chatViewModel() { return m_chatViewModel.get(); }
    // The first-run tour; its shell while it shows.
    OnboardingFlowCoordinator* onboardingCoordinator() { return m_onboarding.get(); }
    OnboardingShellView* onboardingShell() { return m_onboardingShell.get(); }
    OnboardingChatView* onboardingChat() { return m_onboardingChat.get(); }
    RightSidebarView* rightSidebar() { return m_rightSidebar.get(); }
    // Whether the agent set-up gate is wanted; from start-up to shutdown.
    AgentSetupGateController* agentSetupGateController() { return m_agentSetupGate.get(); }
    // The gate over the main window, made with the chat model (whose agents it checks).
    AgentSetupGateView* agentSetupGate() { return m_agentSetupGateView.get(); }
    ModalRunner* modalRunner() { return m_modalRunner.get(); }
    TaskScheduler& taskScheduler() { return m_taskScheduler; }

    // Writes the board; when that fails asks "Quit anyway" / "Cancel". Quitting closes
    // the window and ends the application.
    void requestQuit();
    bool hasQuit() const { return m_hasQuit; }
    bool isQuitting() const { return m_isQuitting; }
    // What SIGTERM does: writes the board (not asking when that fails) and quits, the
    // process ending within terminationSaveLimit whatever happens.
    void terminate();

    // With --exit-after-load: say "First frame drawn." at the window's first frame, quit
    // once the board is loaded and drawn, saying how many cards are in view; none of a board that has cards is a failure (status 1).
    bool exitsAfterLoad() const { return m_exitAfterLoad; }
    // What the process should end with besides the application's own status.
    int exitStatus() const { return m_exitStatus; }

    // Created on first use (the launch uses it), kept for the application's life.
    AppUpdateService& appUpdateService();
    // Enables "Check for Updates…" (the "check-for-updates" action): the installed
    // app-info.json names an update feed and key.
    bool isUpdaterAvailable() { return appUpdateService().isConfigured(); }
    void checkForUpdates() { appUpdateService().checkForUpdates(); }

    // Onboarding is running (or being prepared) when either is true: the main window then
    // takes the onboarding chrome and is held maximised; otherwise the normal chrome.
    void setOnboardingLifecycleState(bool isActive, bool isBootstrapping);
    bool onboardingIsActive() const { return m_onboardingIsActive; }

protected:
    explicit DesktopApplication(DesktopApplicationOptions options);

    void on_startup() override;
    // Ends the board, the window and the models with the run.
    void on_shutdown() override;
    void on_activate() override;
    void on_open(const type_vec_files& files, const Glib::ustring& hint) override;

private:
    friend Task<void> quitAfterAsking(DesktopApplication& application);

    // First, so that it ends last: it bounds the teardown too.
    std::unique_ptr<TerminationDeadline> m_terminationDeadline;

    void runLaunchSequence();
    // The launch's background work (the installs, the outside agents' probes) waits until
    // the launch has settled: the main window's first frame, the board it opens loaded and
    // drawn, then a short quiet spell (or a few seconds, for a window that is never drawn),
    // so that none of it competes with the window or the board.
    void startLaunchTasksOnceSettled();
    void startLaunchTasksAfterBoardIsDrawn();
    void startLaunchTasks();
    void tearDown();
    void presentMainWindow();
    // The canvas menu's share commands and file reveal, once the pane exists.
    void installCanvasMenuCommands();
    // The chat model and the right column's model; the column's widgets are made the
    // first time it shows (most launches keep it closed).
    void presentChatColumn();
    void makeRightSidebarViewWhenShown();
    // The left column: the files tree and the inbox, with the shell's inbox actions.
    void presentLeftSidebar();
    // The gate's view over the main window, with the chat's agent checkers.
    void installAgentSetupGate();
    // Shows the gate while it is wanted and onboarding is not running.
    void updateAgentSetupGate();
    void showAgentSetupGate(bool presented);
    // The tour's coordinator and "Guided Setup" (DesktopApplicationOnboarding.cpp).
    void createOnboarding();
    // Hands the coordinator the project and starts it once the window shows.
    void startOnboarding();
    // The detail area after the coordinator's flags changed: the workspace, the loading
    // view or the onboarding shell with the board lent to it.
    void updateOnboardingPresentation();
    void finishQuit();
    void exitWhenDrawn();
    // The canvas screen's work outside the board: the chat's agent tasks and the quick-add ports.
    CanvasScreenServices canvasScreenServices();
    void reportLoadedBoardAndQuit();

    DesktopApplicationOptions m_options;
    UserDefaults& m_defaults;
    SerialExecutor m_worker;
    TaskScheduler m_taskScheduler;
    std::unique_ptr<HttpClient> m_analyticsHttp;
    std::unique_ptr<SerialExecutor> m_analyticsSender;
    std::unique_ptr<ModalRunner> m_modalRunner;
    // Where link cards open; outlives the board that holds it.
    std::unique_ptr<DesktopLauncher> m_desktopLauncher;
    std::unique_ptr<DesktopOpener> m_desktopOpener;
    std::unique_ptr<ProjectController> m_projectController;
    // The one card search of the run, shared by the board model (weakly) and the screen.
    std::shared_ptr<OpenQuicklyViewModel> m_openQuickly;
    // The browser inbox lives for the run; the captures of the board shown reach it
    // through the binding's controller.
    std::unique_ptr<BrowserInboxStore> m_browserInbox;
    std::unique_ptr<BrowserIngestionBinding> m_browserIngestion;
    std::unique_ptr<AppShellModel> m_shellModel;
    std::unique_ptr<SaveBlockedNotice> m_saveBlockedNotice;
    std::unique_ptr<MainWindow> m_mainWindow;
    // The shell's state the canvas pane reads and writes, and the pane (gone before the window).
    std::unique_ptr<CanvasWorkspaceBindings> m_canvasBindings;
    // The canvas menu's "Share" commands, the published links the bottom row's share chip
    // shows, and the HTTP client of their share clients; they outlive the pane that uses them.
    std::unique_ptr<HttpClient> m_shareHttp;
    std::unique_ptr<CanvasShareCommands> m_canvasShareCommands;
    std::unique_ptr<CanvasShareStatus> m_canvasShareStatus;
    std::unique_ptr<CanvasWorkspacePane> m_canvasWorkspace;
    std::unique_ptr<ChatViewModel> m_chatViewModel;
    std::unique_ptr<RightSidebarModel> m_rightSidebarModel;
    std::unique_ptr<RightSidebarView> m_rightSidebar;
    Connection m_rightSidebarShownObserver;
    sigc::connection m_rightSidebarMaking;
    std::unique_ptr<SaveNoticeBar> m_saveNoticeBar;
    std::unique_ptr<FileTrash> m_fileTrash;
    std::unique_ptr<BrowserInboxShellActions> m_inboxShellActions;
    std::unique_ptr<FilesSidebarView> m_filesSidebar;
    std::unique_ptr<LeftSidebarView> m_leftSidebar;
    Connection m_leftSidebarBoardObserver;
    // The chat model's changes, handed to the canvas's chat cards.
    Connection m_chatPreviewConnection;
    std::unique_ptr<AgentSetupGateController> m_agentSetupGate;
    // One worker per agent check, so that both run at once.
    std::unique_ptr<SerialExecutor> m_claudeCheckWorker;
    std::unique_ptr<SerialExecutor> m_codexCheckWorker;
    std::unique_ptr<AgentSetupViewModel> m_agentSetup;
    std::unique_ptr<AgentSetupGateView> m_agentSetupGateView;
    std::vector<Connection> m_agentSetupConnections;
    std::unique_ptr<AppUpdateService> m_appUpdateService;
    // The browser-extension offer, evaluated once the window is up.
    std::unique_ptr<ChromeExtensionOffer> m_chromeExtensionOffer;
    // The menu bar and its actions; gone before the project controller.
    std::unique_ptr<ApplicationMenuActions> m_menuActions;
    std::unique_ptr<OnboardingProgressStore> m_onboardingStore;
    std::shared_ptr<ProjectControllerOnboardingAccess> m_onboardingAccess;
    std::unique_ptr<OnboardingFlowCoordinator> m_onboarding;
    std::unique_ptr<OnboardingChatView> m_onboardingChat;
    std::unique_ptr<OnboardingCanvasView> m_onboardingCanvas;
    std::unique_ptr<OnboardingShellView> m_onboardingShell;
    std::unique_ptr<OnboardingLoadingView> m_onboardingLoading;
    std::vector<Connection> m_onboardingConnections;
    bool m_isOnboardingPresentationScheduled = false;
    sigc::connection m_onboardingPresentationIdle;
    // Recording the main window ("Start App Recording…"); gone before the window.
    std::unique_ptr<ApplicationScreenRecording> m_screenRecording;
    // Runs the launch's background installs, one after another, at background priority;
    // joined at the end.
    std::unique_ptr<SerialExecutor> m_launchWorker;
    bool m_hasStartedLaunchTasks = false;
    // Holds the outside agents' probes (the set-up gate's and the chat's) on their workers
    // until the launch tasks start; never released once the run ends.
    std::shared_ptr<ReleaseLatch> m_launchHold = std::make_shared<ReleaseLatch>();
    // The steps after the first frame, then the time-out before them.
    sigc::connection m_launchTasksStep;
    sigc::connection m_launchTasksFallback;
    Connection m_launchBoardLoadObserver;
    bool m_onboardingIsActive = false;
    bool m_shouldApplyInitialWindowSize = false;
    bool m_exitAfterLoad = false;
    int m_exitStatus = 0;
    bool m_isExitScheduled = false;
    bool m_isQuitting = false;
    bool m_hasQuit = false;
    unsigned m_terminationSignalSource = 0;
};

} // namespace tolvin::desktop
