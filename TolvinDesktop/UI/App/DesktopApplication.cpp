#include "UI/App/DesktopApplication.hpp"

#include "Model/Shell/WelcomeDefaults.hpp"

#include "Render/Media/SvgRasterizer.hpp"
#include "Render/Painters/FileExtensionBadgePainter.hpp"
#include "Render/Media/PlatformMediaSizeProbe.hpp"
#include "Model/Kit/Awaiters.hpp"
#include "Model/Kit/UserStrings.hpp"
#include "Data/Capture/ChromeNativeHostConfiguration.hpp"
#include "UI/Views/Onboarding/OnboardingChatView.hpp"
#include "UI/Views/Onboarding/OnboardingShellView.hpp"
#include "Model/Services/AgentBridge/ProjectAgentControlService.hpp"
#include "Render/Snapshot/CardScreenshotCapturer.hpp"
#include "UI/App/WindowCapture.hpp"
#include "Model/Services/ClaudeAgent/ClaudeAgentService.hpp"
#include "Model/Services/CodexAgent/CodexAgentService.hpp"
#include "Model/Services/HttpAnalyticsClient.hpp"
#include "Model/Services/LinkPreviews/LinkPreviewLLMAccess.hpp"
#include "Model/Services/Sharing/PublicShareService.hpp"
#include "Model/Shell/AppMenuBar.hpp"
#include "Model/Shell/MainWindowSizing.hpp"
#include "UI/Kit/GtkModalRunner.hpp"
#include "UI/Kit/LightAppearance.hpp"
#include "UI/Kit/SymbolIcons.hpp"
#include "UI/Views/Canvas/CanvasClipboardActions.hpp"
#include "UI/Views/Canvas/CanvasScreenChrome.hpp"

#include "Platform/Environment.hpp"
#include "Platform/Log.hpp"
#include "Platform/MainExecutor.hpp"
#include "Platform/ProcessExit.hpp"
#include "Platform/SecretsFile.hpp"
#include "Platform/ThreadPriority.hpp"

#include <glib-unix.h>

#include <csignal>
#include <iostream>
#include <utility>

namespace tolvin::desktop {

namespace {

const Logger& logger()
{
    static const Logger log { "com.tolvin.desktop", "App" };
    return log;
}

Gio::Application::Flags applicationFlags(const DesktopApplicationOptions& options)
{
    const Gio::Application::Flags flags = Gio::Application::Flags::HANDLES_OPEN;
    return options.isUnique ? flags : flags | Gio::Application::Flags::NON_UNIQUE;
}

Alert quitWithoutSavingAlert(const std::string& board)
{
    return Alert { .style = Alert::Style::critical,
        .messageText = "“" + board + "” could not be saved.",
        .informativeText = "Your latest changes are not on disk. If you quit now, they are lost.",
        .buttons = { "Quit anyway", "Cancel" } };
}

} // namespace

Task<void> quitAfterAsking(DesktopApplication& application)
{
    Alert alert = quitWithoutSavingAlert(application.m_shellModel->currentWorkspaceTitle());
    const ModalResponse response = co_await application.m_modalRunner->run(std::move(alert));
    if (response == ModalResponse::firstButton()) {
        application.finishQuit();
        co_return;
    }
    application.m_isQuitting = false;
}

namespace {

// Chrome's own desktop entry opens the page in Chrome; without one the default browser does.
bool openInBrowser(const Url& url, const std::optional<std::filesystem::path>& desktopEntry)
{
    const std::string uri = url.string();
    try {
        if (!desktopEntry)
            return Gio::AppInfo::launch_default_for_uri(uri);
        const auto chrome = Gio::DesktopAppInfo::create_from_filename(desktopEntry->string());
        return chrome && chrome->launch_uri(uri);
    } catch (const Glib::Error& error) {
        logger().error("browser_open_failed", { { "uri", uri }, { "error", std::string(error.what()) } });
        return false;
    }
}

// The longest a wait for a frame lasts while the main loop is never idle.
constexpr guint busyLoopFrameWaitMilliseconds = 50;

// Runs `resume` once: at the first idle turn after the pending frame, or after the busy
// loop's wait, whichever comes first.
void resumeAfterNextFrame(std::function<void()> resume)
{
    struct Pending {
        std::function<void()> resume;
        guint idle = 0;
        guint timer = 0;
    };
    auto* pending = new Pending { std::move(resume) };
    const auto fire = [](gpointer data) -> gboolean {
        auto* run = static_cast<Pending*>(data);
        // The source that fires ends by returning G_SOURCE_REMOVE; the other goes now.
        const guint firing = g_source_get_id(g_main_current_source());
        if (const guint other = firing == run->idle ? run->timer : run->idle)
            g_source_remove(other);
        auto resume = std::move(run->resume);
        delete run;
        resume();
        return G_SOURCE_REMOVE;
    };
    pending->idle = g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, fire, pending, nullptr);
    pending->timer = g_timeout_add_full(G_PRIORITY_DEFAULT, busyLoopFrameWaitMilliseconds, fire, pending, nullptr);
}

} // namespace

Glib::RefPtr<DesktopApplication> DesktopApplication::create(DesktopApplicationOptions options)
{
    return Glib::make_refptr_for_instance<DesktopApplication>(new DesktopApplication(std::move(options)));
}

DesktopApplication::DesktopApplication(DesktopApplicationOptions options)
    : Gtk::Application(options.applicationId, applicationFlags(options))
    , m_options(std::move(options))
    , m_defaults(m_options.defaults ? *m_options.defaults : UserDefaults::standard())
    , m_taskScheduler(MainExecutor::instance(), m_worker)
{
    // A task's nextFrame() resumes below GTK's redraw (GDK_PRIORITY_REDRAW): the idle
    // source runs only once the frame that was due has been laid out and painted, so a run
    // of changes that each wait for a frame lets the canvas draw between any two (posted
    // work runs at the default priority, above the redraw). While the loop never goes idle
    // (an animation whose frames take longer than their interval, a page posting without
    // pause) a timer resumes the task instead, so a wait for a frame never becomes a wait
    // for the window to be still.
    m_taskScheduler.setFrameSource([](std::function<void()> resume) { resumeAfterNextFrame(std::move(resume)); });
    add_main_option_entry(Gio::Application::OptionType::BOOL, "exit-after-load", '\0',
        "Quit (saving the board) once the board is loaded and the window drawn");
    signal_handle_local_options().connect(
        [this](const Glib::RefPtr<Glib::VariantDict>& options) {
            m_exitAfterLoad = options->contains("exit-after-load");
            return -1;
        },
        false);
}

DesktopApplication::~DesktopApplication()
{
    tearDown();
}

void DesktopApplication::on_shutdown()
{
    if (m_options.endsProcess)
        ProcessExit::begin();
    tearDown();
    Gtk::Application::on_shutdown();
}

// GTK keeps the application object from start-up until shutdown (its action muxer holds
// it), so the object may outlive its last owner's reference; what the application runs
// ends with the run instead: the board, its observers of the notification centre, the
// window and everything that writes into the borrowed settings.
void DesktopApplication::tearDown()
{
    if (m_terminationSignalSource != 0)
        g_source_remove(std::exchange(m_terminationSignalSource, 0));
    // The installs finish what they are doing before the application goes; those not
    // started yet never start.
    m_launchTasksStep.disconnect();
    m_launchTasksFallback.disconnect();
    m_launchBoardLoadObserver = {};
    m_hasStartedLaunchTasks = true;
    m_launchWorker.reset();
    m_agentSetupConnections.clear();
    if (m_mainWindow && m_agentSetupGateView)
        m_mainWindow->removeOverlayLayer(*m_agentSetupGateView);
    m_agentSetupGateView.reset();
    m_agentSetup.reset();
    m_claudeCheckWorker.reset();
    m_codexCheckWorker.reset();
    // Its stop control floats over the window and its session draws the window.
    m_menuActions.reset();
    m_screenRecording.reset();
    if (m_mainWindow && m_leftSidebar)
        m_mainWindow->shell().leftSidebarHost().remove(*m_leftSidebar);
    m_leftSidebarBoardObserver = {};
    m_leftSidebar.reset();
    m_filesSidebar.reset();
    m_inboxShellActions.reset();
    if (m_mainWindow) {
        m_mainWindow->shell().setRightSidebarContent(nullptr);
        m_mainWindow->shell().setCanvasWorkspace(nullptr);
        if (m_saveNoticeBar)
            m_mainWindow->shell().canvasWorkspaceHost().remove(*m_saveNoticeBar);
    }
    // The tour's views hand the board back, then its coordinator goes before the board.
    m_onboardingConnections.clear();
    m_onboardingPresentationIdle.disconnect();
    if (m_onboardingCanvas)
        m_onboardingCanvas->setBoard(nullptr);
    m_onboardingShell.reset();
    m_onboardingChat.reset();
    m_onboardingCanvas.reset();
    m_onboardingLoading.reset();
    m_onboarding.reset();
    m_onboardingAccess.reset();
    m_saveNoticeBar.reset();
    m_rightSidebarShownObserver = {};
    m_rightSidebarMaking.disconnect();
    m_rightSidebar.reset();
    m_rightSidebarModel.reset();
    m_chatPreviewConnection = {};
    if (m_canvasWorkspace)
        m_canvasWorkspace->scrollView().documentController().chatLivePreview = nullptr;
    if (m_chatViewModel)
        m_chatViewModel->setCanvasViewModel(nullptr);
    // The share links tell the pane's chip; they stop first.
    if (m_canvasShareStatus)
        m_canvasShareStatus->disappear();
    m_canvasShareStatus.reset();
    m_canvasWorkspace.reset();
    m_canvasShareCommands.reset();
    m_canvasBindings.reset();
    m_mainWindow.reset();
    m_shellModel.reset();
    m_browserIngestion.reset();
    m_chatViewModel.reset();
    m_browserInbox.reset();
    m_menuActions.reset();
    m_chromeExtensionOffer.reset();
    m_projectController.reset();
    m_agentSetupGate.reset();
    if (m_analyticsSender)
        Analytics::setClient(nullptr);
}

void DesktopApplication::on_startup()
{
    Gtk::Application::on_startup();
    runLaunchSequence();

    m_modalRunner = m_options.makeModalRunner ? m_options.makeModalRunner() : std::make_unique<GtkModalRunner>();
    ProjectControllerServices services = m_options.controller;
    services.defaults = &m_defaults;
    services.modalRunner = m_modalRunner.get();
    services.taskScheduler = &m_taskScheduler;
    // Activation reads the start-up board; a launch that names one reads that one alone.
    services.defersStartupLoad = true;
    if (!services.canvas.mediaSizeProbe) {
        Executor& main = services.canvas.mainExecutor ? *services.canvas.mainExecutor : Executor::main();
        services.canvas.mediaSizeProbe = std::make_shared<PlatformMediaSizeProbe>(main);
    }
    if (!services.makeAgentControlService) {
        services.makeAgentControlService = [this](CanvasViewModel& viewModel) -> std::unique_ptr<ProjectAgentControlPort> {
            auto screenshots = std::make_shared<CardScreenshotCapturer>(CardScreenshotCapturer::Options {
                .mainExecutor = &viewModel.mainExecutor(),
                .clock = &viewModel.clock(),
                .captureWindow = [this] { return WindowCapture::captureMainWindowImage(*this); },
                .screenScale = [] { return WindowCapture::mainScreenScale(); },
            });
            return std::make_unique<ProjectAgentControlService>(viewModel,
                ProjectAgentControlService::Options {
                    .scheduler = &m_taskScheduler,
                    .bundleIdentifier = m_options.applicationId,
                    .isForeground = [this] { return m_mainWindow && m_mainWindow->is_active(); },
                    .screenshots = std::move(screenshots),
                });
        };
    }
    if (!services.canvas.makeFileExtensionThumbnailPNG)
        services.canvas.makeFileExtensionThumbnailPNG = FileExtensionBadgePainter::makeFileExtensionThumbnailPNG;
    if (!services.canvas.taskScheduler)
        services.canvas.taskScheduler = &m_taskScheduler;
    if (!services.canvas.linkCards.rasterizeSVG)
        services.canvas.linkCards.rasterizeSVG = SvgRasterizer::renderPNG;
    m_projectController = std::make_unique<ProjectController>(std::move(services));
    m_desktopLauncher = DesktopLauncher::gio();
    m_desktopOpener = std::make_unique<DesktopOpener>(*m_desktopLauncher, m_modalRunner.get(), &m_taskScheduler);
    m_projectController->viewModel().setDesktopOpener(m_desktopOpener.get());
    // The board's card search, for the whole run: the board indexes through its hooks
    // and asks it for similar cards; the screen shows it.
    m_openQuickly = std::make_shared<OpenQuicklyViewModel>(m_taskScheduler);
    {
        CanvasViewModel& board = m_projectController->viewModel();
        board.openQuicklyViewModel = m_openQuickly;
        board.hooks.indexCardsForOpenQuickly = [search = std::weak_ptr(m_openQuickly)](const CanvasCardList& cards, std::string_view reason) {
            if (const auto alive = search.lock())
                alive->indexCards(cards, reason, false);
        };
        board.hooks.removeCardsFromOpenQuickly = [search = std::weak_ptr(m_openQuickly)](const std::set<Uuid>& ids) {
            if (const auto alive = search.lock())
                alive->removeCards(ids);
        };
    }
    // Every new link asks the provider catalogue again, so a key or a configuration file
    // added while the application runs is used for the next link.
    m_projectController->viewModel().hooks.hasLLMAccessForLinkPreview = [] {
        return LinkPreviewLLMAccess::isAvailable(ProcessEnvironment::snapshot());
    };
    m_projectController->viewModel().hooks.beep = [] {
        if (const auto display = Gdk::Display::get_default())
            display->beep();
    };
    NotificationCenter& center = m_options.controller.canvas.notificationCenter ? *m_options.controller.canvas.notificationCenter
                                                                                 : NotificationCenter::defaultCenter();
    m_shellModel = std::make_unique<AppShellModel>(m_projectController->viewModel(), center, m_options.controller.canvas.mainExecutor);
    m_saveBlockedNotice = std::make_unique<SaveBlockedNotice>(m_projectController->viewModel(), m_modalRunner.get(), &m_taskScheduler);
    m_browserInbox = std::make_unique<BrowserInboxStore>(std::make_shared<BrowserInboxDiskStore>(BrowserInboxDiskStore::defaultDirectoryURL()),
        BrowserInboxPreviewBuilder(), BrowserInboxStore::Services { .scheduler = &m_taskScheduler });
    // A capture whose preview is ready goes into the open board's dropbox group it fits.
    m_browserInbox->setAutomaticRoutingHandler(
        [controller = m_projectController.get()](BrowserInboxItemRecord item) { return controller->autoRouteBrowserInboxItem(std::move(item)); });

    m_terminationSignalSource = g_unix_signal_add(
        SIGTERM,
        [](gpointer application) -> gboolean {
            static_cast<DesktopApplication*>(application)->terminate();
            return G_SOURCE_CONTINUE;
        },
        this);

    auto quit = Gio::SimpleAction::create("quit");
    quit->signal_activate().connect([this](const Glib::VariantBase&) { requestQuit(); });
    add_action(quit);
    set_accel_for_action("app.quit", "<Control>q");
    auto open = Gio::SimpleAction::create("open");
    open->signal_activate().connect([this](const Glib::VariantBase&) { m_projectController->openPanel(); });
    add_action(open);
    set_accel_for_action("app.open", "<Control>o");
    auto checkForUpdates = Gio::SimpleAction::create("check-for-updates");
    checkForUpdates->signal_activate().connect([this](const Glib::VariantBase&) { this->checkForUpdates(); });
    checkForUpdates->set_enabled(isUpdaterAvailable());
    add_action(checkForUpdates);
    m_chromeExtensionOffer = std::make_unique<ChromeExtensionOffer>(ChromeExtensionOffer::Services {
        .defaults = &m_defaults,
        .modalRunner = m_modalRunner.get(),
        .scheduler = &m_taskScheduler,
        .installation = ChromeInstallation::fromEnvironment(ProcessEnvironment::snapshot()),
        .openURL = openInBrowser,
        .extensionID = std::string(ChromeNativeHostConfiguration::publishedExtensionID),
        .webStoreURL = ChromeNativeHostConfiguration::publishedWebStoreURLString() });
    m_agentSetupGate = std::make_unique<AgentSetupGateController>(m_defaults);
    m_screenRecording = std::make_unique<ApplicationScreenRecording>(*this, [this]() -> Gtk::Window* { return m_mainWindow.get(); },
        *m_modalRunner, m_taskScheduler);
    m_menuActions = std::make_unique<ApplicationMenuActions>(*this,
        ApplicationMenuActions::Services { .projects = *m_projectController,
            .updates = appUpdateService(),
            .notificationCenter = center,
            .scheduler = m_taskScheduler,
            .mainExecutor = m_options.controller.canvas.mainExecutor ? *m_options.controller.canvas.mainExecutor : Executor::main(),
            .recording = &m_screenRecording->controller(),
            .openQuickly = m_openQuickly.get() });
    createOnboarding();
    logger().info("application_started", { { "project", m_projectController->viewModel().projectURL().string() } });
}

void DesktopApplication::runLaunchSequence()
{
    MainWindowSizing::migrateLegacyInitialWindowSizeFlagIfNeeded(m_defaults);
    m_shouldApplyInitialWindowSize = MainWindowSizing::shouldApplyInitialWindowSize(m_defaults);
    appUpdateService();

    if (m_options.makeAnalyticsClient) {
        Analytics::setClient(m_options.makeAnalyticsClient(m_defaults));
    } else if (const auto configuration = AnalyticsConfiguration::resolve(ProcessEnvironment::snapshot(), m_defaults)) {
        m_analyticsHttp = std::make_unique<HttpClient>();
        m_analyticsSender = std::make_unique<SerialExecutor>();
        Analytics::setClient(std::make_shared<HttpAnalyticsClient>(*configuration, HttpAnalyticsClient::distinctID(m_defaults),
            *m_analyticsHttp, *m_analyticsSender));
    }
    Analytics::capture(launchEvent, { { "platform", std::string(UserStrings::platformName) } });

    LightAppearance::force(Gtk::Settings::get_default());
    SymbolIcons::install(Gdk::Display::get_default());
    // GTK windows have no tabs, and the desktop's Services menu has no counterpart here.
    // The background installs follow the main window's first frame.
}

void DesktopApplication::startLaunchTasksOnceSettled()
{
    m_mainWindow->add_tick_callback([this](const Glib::RefPtr<Gdk::FrameClock>&) {
        // After this frame is out, not inside it.
        if (!m_hasStartedLaunchTasks && !m_launchTasksStep.connected()) {
            m_launchTasksStep = Glib::signal_idle().connect([this] {
                startLaunchTasksAfterBoardIsDrawn();
                return false;
            });
        }
        return false;
    });
    m_launchTasksFallback = Glib::signal_timeout().connect_seconds(
        [this] {
            startLaunchTasks();
            return false;
        },
        10);
}

void DesktopApplication::startLaunchTasksAfterBoardIsDrawn()
{
    if (m_hasStartedLaunchTasks)
        return;
    CanvasViewModel* board = m_projectController ? &m_projectController->viewModel() : nullptr;
    if (board && board->isBoardLoading.get()) {
        // The publisher speaks before the value is stored: the new value is the one to read.
        m_launchBoardLoadObserver = board->isBoardLoading.publisher.connect([this](bool loading) {
            if (!loading && !m_launchTasksStep.connected())
                m_launchTasksStep = Glib::signal_idle().connect([this] {
                    m_launchBoardLoadObserver = {};
                    startLaunchTasksAfterBoardIsDrawn();
                    return false;
                });
        });
        return;
    }
    // The canvas's passes over the board that has just arrived (its visible set, the first
    // thumbnails) follow within a few frames: the quiet spell leaves them the machine.
    constexpr unsigned quietMilliseconds = 500;
    m_mainWindow->queue_draw();
    m_mainWindow->add_tick_callback([this](const Glib::RefPtr<Gdk::FrameClock>&) {
        if (!m_hasStartedLaunchTasks) {
            m_launchTasksStep.disconnect();
            m_launchTasksStep = Glib::signal_timeout().connect(
                [this] {
                    startLaunchTasks();
                    return false;
                },
                quietMilliseconds, Glib::PRIORITY_LOW);
        }
        return false;
    });
}

void DesktopApplication::startLaunchTasks()
{
    if (std::exchange(m_hasStartedLaunchTasks, true))
        return;
    m_launchTasksStep.disconnect();
    m_launchTasksFallback.disconnect();
    m_launchBoardLoadObserver = {};
    m_launchHold->release();
    m_launchWorker = std::make_unique<SerialExecutor>();
    // Everything the installs start (the runtime's preparation thread, its interpreter
    // checks) inherits the worker's priority.
    m_launchWorker->post(ThreadPriority::lowerCallingThreadToBackground);
    LaunchBackgroundTasks::start(m_options.makeLaunchJobs ? m_options.makeLaunchJobs() : LaunchBackgroundJobs::standard(), *m_launchWorker,
        MainExecutor::instance());
}

AppUpdateService& DesktopApplication::appUpdateService()
{
    if (!m_appUpdateService) {
        m_appUpdateService = std::make_unique<AppUpdateService>([] {
            if (auto display = Gdk::Display::get_default())
                display->beep();
        });
    }
    return *m_appUpdateService;
}

void DesktopApplication::setOnboardingLifecycleState(bool isActive, bool isBootstrapping)
{
    m_onboardingIsActive = isActive || isBootstrapping;
    if (m_mainWindow)
        m_mainWindow->applyChromeStyle(m_onboardingIsActive);
    updateAgentSetupGate();
}

void DesktopApplication::on_activate()
{
    if (m_projectController)
        m_projectController->loadStartupProjectIfNeeded();
    presentMainWindow();
}

void DesktopApplication::on_open(const type_vec_files& files, const Glib::ustring&)
{
    // Only the first of a batch opens. A board's folder starts loading before the window
    // is made, so that the read goes on while the window is made and drawn; any other
    // request is handled over the window, which the message of a refusal needs.
    const std::string uri = files.empty() ? std::string() : files.front()->get_uri();
    const std::optional<Url> url = uri.empty() ? std::nullopt : Url::parse(uri);
    const std::optional<std::filesystem::path> folder = url ? url->filePath() : std::nullopt;
    if (!folder || !ProjectController::projectStorageExists(*folder))
        presentMainWindow();
    if (m_projectController && !uri.empty()) {
        if (url) {
            const auto outcome = m_projectController->handleSystemOpenRequest(*url);
            logger().info("open_request_handled",
                { { "uri", uri }, { "opened", outcome == ProjectController::SystemOpenOutcome::opened },
                    { "refused", outcome == ProjectController::SystemOpenOutcome::refused } });
        } else {
            logger().notice("open_request_unreadable", { { "uri", uri } });
        }
    }
    presentMainWindow();
    // A launch whose request opened nothing shows the start-up board.
    if (m_projectController)
        m_projectController->loadStartupProjectIfNeeded();
}

void DesktopApplication::presentMainWindow()
{
    if (m_hasQuit || !m_shellModel)
        return;
    if (!m_mainWindow) {
        m_mainWindow = std::make_unique<MainWindow>(*m_shellModel, m_defaults, m_shouldApplyInitialWindowSize, [this] { requestQuit(); });
        add_window(*m_mainWindow);
        if (m_menuActions)
            m_menuActions->installWindowActions(*m_mainWindow);
        if (m_projectController) {
            m_canvasBindings = std::make_unique<CanvasWorkspaceBindings>();
            m_canvasWorkspace = std::make_unique<CanvasWorkspacePane>(m_projectController->viewModel(), *m_canvasBindings,
                SnapshotMemorySettings {}, canvasScreenServices());
            m_mainWindow->shell().setCanvasWorkspace(m_canvasWorkspace.get());
            m_canvasWorkspace->scrollView().dropTarget().setBrowserInboxStore(m_browserInbox.get());
            m_canvasWorkspace->scrollView().dropTarget().setModalRunner(m_modalRunner.get());
            m_canvasWorkspace->scrollView().setModalRunner(m_modalRunner.get());
            installCanvasMenuCommands();
            m_saveNoticeBar = std::make_unique<SaveNoticeBar>(*m_saveBlockedNotice);
            m_mainWindow->shell().canvasWorkspaceHost().prepend(*m_saveNoticeBar);
            presentLeftSidebar();
            if (m_options.makeChatViewModel)
                presentChatColumn();
            if (m_chatViewModel)
                installAgentSetupGate();
            // A browser task the user confirmed (the controller asks first) starts an agent
            // chat with the saved page; the page's card is selected by then.
            BrowserIngestionController::BrowserTaskHandler startTask;
            if (m_chatViewModel) {
                startTask = [chat = m_chatViewModel.get()](std::string prompt, Uuid, std::filesystem::path page) {
                    return chat->startAgentChatFromBrowserTask(std::move(prompt), std::move(page));
                };
            }
            m_browserIngestion = std::make_unique<BrowserIngestionBinding>(m_projectController->viewModel(), *m_browserInbox, std::move(startTask),
                BrowserIngestionController::Services { .scheduler = &m_taskScheduler, .modalRunner = m_modalRunner.get() });
        }
        if (auto* runner = dynamic_cast<GtkModalRunner*>(m_modalRunner.get()))
            runner->setParent(m_mainWindow.get());
        m_shellModel->appear();
        // The window takes the normal chrome unless the tour starts.
        setOnboardingLifecycleState(false, false);
        startOnboarding();
        startLaunchTasksOnceSettled();
        if (m_projectController)
            WelcomeDefaults::deliverIfNeeded(m_defaults, *m_projectController, *m_browserInbox, std::chrono::system_clock::now());
        if (m_chromeExtensionOffer)
            m_chromeExtensionOffer->runOfferStep(m_onboardingIsActive, m_agentSetupGateView && m_agentSetupGateView->get_visible());
        logger().info("main_window_presented", { { "title", m_shellModel->windowTitle() } });
    }
    m_mainWindow->present();
    if (m_exitAfterLoad)
        exitWhenDrawn();
}

void DesktopApplication::presentLeftSidebar()
{
    CanvasViewModel& board = m_projectController->viewModel();
    NotificationCenter& center = m_options.controller.canvas.notificationCenter ? *m_options.controller.canvas.notificationCenter
                                                                                 : NotificationCenter::defaultCenter();
    m_fileTrash = FileTrash::gio();
    m_inboxShellActions = std::make_unique<BrowserInboxShellActions>(*m_shellModel, board, *m_browserInbox, center,
        [this](const std::vector<BrowserInboxItemRecord>& items, const RecentProjectItem& project) {
            return m_projectController->addBrowserInboxItems(items, project);
        });
    m_filesSidebar = std::make_unique<FilesSidebarView>(board, m_defaults, m_taskScheduler, center,
        FilesSidebarItemActions::Services { .trash = m_fileTrash.get(),
            .scheduler = &m_taskScheduler,
            .beep = [&board] {
                if (board.hooks.beep)
                    board.hooks.beep();
            },
            .openFolder = [this] { m_projectController->openPanel(); },
            .reveal = [this](const std::vector<std::filesystem::path>& items) { m_desktopOpener->reveal(items); } });
    BrowserInboxShellActions& inbox = *m_inboxShellActions;
    m_leftSidebar = std::make_unique<LeftSidebarView>(*m_shellModel, *m_browserInbox, m_taskScheduler, *m_filesSidebar,
        [&board] { return currentProjectDropboxItems(board.cards(), board.projectURL()); },
        BrowserInboxSidebarView::Callbacks { .onAddInboxItem = [&inbox](const Uuid& id) { inbox.addInboxItemToCanvas(id); },
            .onAddInboxItems = [&inbox](const std::vector<Uuid>& ids) { inbox.addInboxItemsToCanvas(ids); },
            .onDiscardInboxItem = [&inbox](const Uuid& id) { inbox.discardInboxItem(id); },
            .onDiscardInboxItems = [&inbox](const std::vector<Uuid>& ids) { inbox.discardInboxItems(ids); },
            .onOpenDropboxGroup = [&inbox](const ProjectDropboxGroup& group) { inbox.openDropboxGroup(group); },
            .onDragStarted = [&inbox](const std::vector<Uuid>& ids) { inbox.handleInboxDragStarted(ids); },
            .onDragEnded = [&inbox](const std::vector<Uuid>& ids) { inbox.handleInboxDragEnded(ids); } });
    // The dropbox list follows the board's cards while the inbox page shows.
    m_leftSidebarBoardObserver = board.objectWillChange.connect([this] {
        if (m_leftSidebar && m_shellModel->sidebarMode.get() == SidebarMode::inbox)
            m_leftSidebar->inboxPage().scheduleRefresh();
    });
    m_mainWindow->shell().leftSidebarHost().append(*m_leftSidebar);
}

namespace {

Task<void> nothingToRun()
{
    co_return;
}

Task<PasteboardSnapshot> readClipboardSnapshot()
{
    const auto display = Gdk::Display::get_default();
    if (!display)
        co_return PasteboardSnapshot {};
    // The call in a local: GCC 12 destroys what a lambda temporary of a co_await
    // expression holds twice (here the clipboard's reference).
    auto read = [clipboard = display->get_clipboard()](std::function<void(PasteboardSnapshot)> done) {
        CanvasClipboardActions::readSnapshot(clipboard, std::move(done));
    };
    auto snapshot = co_await completionOf<PasteboardSnapshot>(std::move(read));
    co_return snapshot;
}

} // namespace

CanvasScreenServices DesktopApplication::canvasScreenServices()
{
    CanvasScreenModel::Ports ports {
        .startBoardActionTask = [this](std::string text, Point point, std::optional<DedicatedAgentRoutingRequest> routing,
                                    std::optional<std::set<Uuid>> ids) -> Task<void> {
            if (!m_chatViewModel)
                return nothingToRun();
            return m_chatViewModel->startBoardActionTaskFromActionInput(std::move(text), point, std::move(routing), std::move(ids));
        },
        .startHiddenActionTask = [this](std::string text, std::vector<std::string> localActions, std::optional<std::set<Uuid>> ids,
                                     std::optional<DedicatedAgentRoutingRequest> routing) -> Task<void> {
            if (!m_chatViewModel)
                return nothingToRun();
            return m_chatViewModel->startHiddenActionTaskFromActionInput(std::move(text), std::move(localActions), std::move(ids), std::move(routing));
        },
        .quickAdd = {
            .readClipboard = readClipboardSnapshot,
            .activeChatDidChange = [this] {
                if (m_chatViewModel)
                    m_chatViewModel->handleActiveChatDidChange(false);
            },
            .sendQuickPrompt = [this](std::string prompt) -> Task<void> {
                if (!m_chatViewModel)
                    return nothingToRun();
                return m_chatViewModel->sendQuickPrompt(std::move(prompt));
            },
            .openChromeExtensionInstallPage = [] {
                if (const auto page = Url::parse(ChromeNativeHostConfiguration::publishedWebStoreURLString()))
                    openInBrowser(*page, std::nullopt);
            },
        },
    };
    return { .openQuickly = m_openQuickly, .modalRunner = m_modalRunner.get(), .scheduler = &m_taskScheduler, .ports = std::move(ports) };
}

void DesktopApplication::presentChatColumn()
{
    CanvasViewModel& board = m_projectController->viewModel();
    m_chatViewModel = m_options.makeChatViewModel(m_defaults, m_taskScheduler);
    if (!m_chatViewModel)
        return;
    m_chatViewModel->holdAgentWorkUntil(m_launchHold);
    m_chatViewModel->setCanvasViewModel(&board);
    m_chatViewModel->handleProjectDidChange(board.projectId.get());
    m_canvasWorkspace->model().chatProjectDidChange = [chat = m_chatViewModel.get()](CanvasViewModel& changed, const std::string& projectId) {
        chat->setCanvasViewModel(&changed);
        chat->handleProjectDidChange(projectId);
    };
    m_canvasWorkspace->scrollView().documentController().chatLivePreview = [chat = m_chatViewModel.get()](const Uuid& chatId) {
        return chat->chatCardLivePreview(chatId);
    };
    // The chat cards on the canvas follow their turns as they stream.
    m_chatPreviewConnection = m_chatViewModel->objectWillChange.connect(
        [document = &m_canvasWorkspace->scrollView().documentController()] { document->chatLivePreviewsMayHaveChanged(); });
    m_rightSidebarModel = std::make_unique<RightSidebarModel>(board, *m_chatViewModel, *m_shellModel, *m_canvasBindings, m_taskScheduler,
        m_modalRunner.get());
    m_rightSidebarModel->captureWindowImage = [this] { return m_mainWindow ? m_mainWindow->captureImage() : std::optional<ScreenImage>(); };
    makeRightSidebarViewWhenShown();
}

void DesktopApplication::makeRightSidebarViewWhenShown()
{
    if (m_rightSidebar || !m_rightSidebarModel || !m_mainWindow)
        return;
    if (m_shellModel->isRightSidebarVisible()) {
        m_rightSidebarShownObserver = {};
        m_rightSidebar = std::make_unique<RightSidebarView>(*m_rightSidebarModel, m_taskScheduler, m_desktopLauncher.get(), m_modalRunner.get());
        m_mainWindow->shell().setRightSidebarContent(m_rightSidebar.get());
        return;
    }
    // The shell speaks before it changes; the look comes at the same turn as the shell's
    // own refresh, ahead of the frame that shows the column.
    m_rightSidebarShownObserver = m_shellModel->objectWillChange.connect([this] {
        if (!m_rightSidebarMaking.connected())
            m_rightSidebarMaking = Glib::signal_idle().connect(
                [this] {
                    makeRightSidebarViewWhenShown();
                    return false;
                },
                Glib::PRIORITY_HIGH_IDLE);
    });
}

void DesktopApplication::installAgentSetupGate()
{
    NotificationCenter& center = m_options.controller.canvas.notificationCenter ? *m_options.controller.canvas.notificationCenter
                                                                                 : NotificationCenter::defaultCenter();
    Executor& main = m_options.controller.canvas.mainExecutor ? *m_options.controller.canvas.mainExecutor : Executor::main();
    // Probes only: they wait for the launch to settle, at quit their shells are ended
    // rather than waited for, and meanwhile they (and the shells, which inherit it) yield
    // to the board's load and the window.
    m_claudeCheckWorker = std::make_unique<SerialExecutor>(SystemClock::shared(), SerialExecutor::RunningWork::stopped);
    m_codexCheckWorker = std::make_unique<SerialExecutor>(SystemClock::shared(), SerialExecutor::RunningWork::stopped);
    for (SerialExecutor* worker : { m_claudeCheckWorker.get(), m_codexCheckWorker.get() }) {
        worker->post(ThreadPriority::lowerCallingThreadToBackground);
        worker->post([hold = m_launchHold] { hold->wait(); });
    }
    m_agentSetup = std::make_unique<AgentSetupViewModel>(AgentSetupViewModel::Services {
        .claudeChecker = m_chatViewModel->claudeService()->availabilityChecker,
        .codexChecker = m_chatViewModel->codexService()->availabilityChecker,
        .claudeWorker = m_claudeCheckWorker.get(),
        .codexWorker = m_codexCheckWorker.get(),
        .mainExecutor = &main,
        .notificationCenter = &center });
    AgentInstallGuideSheet::Services guide { .timers = &main,
        .openTerminal = m_options.openTerminal ? m_options.openTerminal : std::function<void()>(openDefaultTerminal) };
    if (const auto address = m_defaults.string(AgentInstallGuides::claudeInstallScriptKey); address && !address->empty())
        guide.claudeInstallScriptURL = *address;
    m_agentSetupGateView = std::make_unique<AgentSetupGateView>(*m_agentSetup, [this] { m_agentSetupGate->acknowledgeAndDismiss(); }, std::move(guide));
    m_agentSetupGateView->set_visible(false);
    m_mainWindow->addOverlayLayer(*m_agentSetupGateView);
    // The publisher speaks before the value is stored: the new value is the one to show.
    m_agentSetupConnections.push_back(m_agentSetupGate->isPresented.publisher.connect([this](bool presented) { showAgentSetupGate(presented); }));
    // Back from a terminal in which the user installed or signed in to an agent.
    m_mainWindow->property_is_active().signal_changed().connect([this, &center] {
        if (m_mainWindow && m_mainWindow->is_active())
            center.post(AgentSetupViewModel::applicationDidBecomeActive);
    });
    auto setUpAgents = Gio::SimpleAction::create(std::string(AppMenuBar::setUpAgentsAction.substr(4)));
    setUpAgents->signal_activate().connect([this](const Glib::VariantBase&) { m_agentSetupGate->present(); });
    add_action(setUpAgents);
    updateAgentSetupGate();
}

void DesktopApplication::updateAgentSetupGate()
{
    if (m_agentSetupGate)
        showAgentSetupGate(m_agentSetupGate->isPresented.get());
}

void DesktopApplication::showAgentSetupGate(bool presented)
{
    if (!m_agentSetupGateView || !m_mainWindow)
        return;
    const bool shown = presented && !m_onboardingIsActive;
    if (m_shellModel->isAgentSetupGatePresented.get() != shown)
        m_shellModel->isAgentSetupGatePresented = shown;
    // Nothing under the gate takes the keyboard while it is up.
    m_mainWindow->shell().set_can_focus(!shown);
    m_agentSetupGateView->set_visible(shown);
}

void DesktopApplication::exitWhenDrawn()
{
    if (m_isExitScheduled)
        return;
    m_isExitScheduled = true;
    m_mainWindow->add_tick_callback([this](const Glib::RefPtr<Gdk::FrameClock>&) {
        // For whoever times the launch: the window is on screen, the board perhaps not yet.
        std::cout << "First frame drawn." << std::endl;
        // Open requests of this launch have been handled by the first frame; once the board
        // has loaded, the canvas's first visible-set pass over it follows within a few turns
        // (bounded at five seconds). A pass made while the board was loading does not count.
        // Looked for every 10 ms, so that the quit follows the pass closely.
        struct Polls {
            int count = 0;
            size_t passesBeforeLoad = 0;
        };
        auto polls = std::make_shared<Polls>();
        Glib::signal_timeout().connect(
            [this, polls] {
                CanvasDocumentController* document = m_canvasWorkspace ? &m_canvasWorkspace->scrollView().documentController() : nullptr;
                if (m_projectController->viewModel().isBoardLoading.get()) {
                    polls->passesBeforeLoad = document ? document->visiblePassCount() : 0;
                    return true;
                }
                // The pass must also have taken in the view as it is now: a board read before
                // the canvas was placed on it has its first pass over the unplaced viewport.
                const bool passed = document && document->visiblePassCount() > polls->passesBeforeLoad
                    && document->isVisibleSetCurrent(m_canvasWorkspace->scrollView().scrollModel().documentVisibleRect());
                if (!passed && ++polls->count < 500)
                    return true;
                reportLoadedBoardAndQuit();
                return false;
            },
            10);
        return false;
    });
}

void DesktopApplication::reportLoadedBoardAndQuit()
{
    CanvasViewModel& board = m_projectController->viewModel();
    const size_t visible = board.visibleCards().size();
    size_t inView = 0;
    std::string dump;
    if (m_canvasWorkspace) {
        CanvasScrollView& view = m_canvasWorkspace->scrollView();
        inView = view.documentController().layersMeeting(view.scrollModel().documentVisibleRect());
        dump = view.documentController().layerDump();
    }
    std::cout << "Loaded “" << m_shellModel->currentWorkspaceTitle() << "” (" << board.cards().size() << " cards, " << inView << " of "
              << visible << " shown in view) from " << board.projectURL().string() << "; quitting." << std::endl;
    if (visible > 0 && inView == 0) {
        // A board whose cards all lie outside the first view looks empty: a fault of the
        // board or of the camera, reported as a failure.
        std::cerr << "No card of the board is in view. Layers:\n" << dump << std::flush;
        m_exitStatus = 1;
    }
    // No one is there to answer "Quit anyway": a board that cannot be written (its board
    // file unreadable, say) ends the run with status 1 instead of waiting for an answer.
    if (m_isQuitting || m_hasQuit)
        return;
    m_isQuitting = true;
    if (m_projectController && !m_projectController->flushCurrentProjectForTermination()) {
        logger().error("quit_save_failed", { { "path", board.projectURL().string() } });
        std::cerr << "The board could not be written." << std::endl;
        m_exitStatus = 1;
    }
    finishQuit();
}

void DesktopApplication::requestQuit()
{
    if (m_isQuitting || m_hasQuit)
        return;
    m_isQuitting = true;
    if (!m_projectController || m_projectController->flushCurrentProjectForTermination()) {
        finishQuit();
        return;
    }
    logger().error("quit_save_failed", { { "path", m_projectController->viewModel().projectURL().string() } });
    m_taskScheduler.start(quitAfterAsking(*this));
}

void DesktopApplication::terminate()
{
    if (m_terminationDeadline)
        return;
    logger().notice("termination_requested", { { "signal", "SIGTERM" } });
    m_terminationDeadline = std::make_unique<TerminationDeadline>(m_options.terminationSaveLimit, 128 + SIGTERM);
    if (m_hasQuit)
        return;
    // No one is there to answer a question: a board that cannot be written is logged.
    m_isQuitting = true;
    if (m_projectController && !m_projectController->flushCurrentProjectForTermination())
        logger().error("quit_save_failed", { { "path", m_projectController->viewModel().projectURL().string() } });
    finishQuit();
}

void DesktopApplication::finishQuit()
{
    m_hasQuit = true;
    m_isQuitting = false;
    // The board is written: what only the live board needs stops, so that the exit does
    // not wait for it (the folder's watch and a walk of it on its way, the cards' pictures
    // still to draw).
    if (m_projectController)
        m_projectController->viewModel().projectPackageMonitor().stop();
    if (m_canvasWorkspace)
        m_canvasWorkspace->scrollView().documentController().setFrozen(true, true);
    // A recording ends with a complete movie, however the run ends.
    if (m_screenRecording)
        m_screenRecording->finishForQuit();
    if (m_mainWindow)
        m_mainWindow->set_visible(false);
    quit();
}

} // namespace tolvin::desktop

namespace tolvin::desktop {

void DesktopApplication::installCanvasMenuCommands()
{
    if (!m_modalRunner || !m_desktopLauncher || !m_desktopOpener)
        return;
    m_shareHttp = std::make_unique<HttpClient>();
    const auto makeShareService = [this](PublicShareService::ApproveFiles approveFiles) -> std::shared_ptr<PublicShareService> {
        auto client = PublicShareService::clientFromSettings(m_defaults, SecretsFile::standard(), *m_shareHttp);
        return client ? std::make_shared<PublicShareService>(std::move(client), std::move(approveFiles)) : nullptr;
    };
    const auto openURL = [this](const Url& url) { m_desktopLauncher->launch(url); };
    CanvasShareCommands::Ports ports { .makeShareService = makeShareService, .openURL = openURL };
    m_canvasShareCommands = std::make_unique<CanvasShareCommands>(m_projectController->viewModel(), *m_modalRunner, m_taskScheduler, std::move(ports));
    CanvasContextMenuController& menus = m_canvasWorkspace->scrollView().contextMenu();
    menus.setShareCommands(m_canvasShareCommands.get());
    menus.setRevealInFileManager([this](const std::vector<std::filesystem::path>& items) { m_desktopOpener->reveal(items); });

    // The share chip of the bottom row: the board's published links, listed once the
    // canvas is up and kept as shares change (only reading: no files to approve).
    m_canvasShareStatus = std::make_unique<CanvasShareStatus>(m_projectController->viewModel(), makeShareService({}), m_taskScheduler, openURL);
    if (CanvasScreenChrome* chrome = m_canvasWorkspace->chrome()) {
        m_canvasShareStatus->onChange = [chrome] { chrome->sync(); };
        chrome->setShareStatus(m_canvasShareStatus.get());
    }
    m_canvasShareStatus->appear();
}

} // namespace tolvin::desktop
