// The first-run tour in the application: its coordinator (switched off unless the
// developer switch or the options say otherwise), "Guided Setup", and the detail area
// while the tour runs.
#include "UI/App/DesktopApplication.hpp"

#include "Data/Capture/ChromeNativeHostConfiguration.hpp"
#include "Render/Media/SvgRasterizer.hpp"
#include "UI/Views/Onboarding/OnboardingChatView.hpp"
#include "UI/Views/Onboarding/OnboardingShellView.hpp"

#include "Platform/Environment.hpp"
#include "Platform/Log.hpp"

namespace tolvin::desktop {

namespace {

constexpr std::string_view forceEnabledVariable = "TOLVIN_ONBOARDING_FORCE_ENABLED";
constexpr std::string_view guidedSetupAction = "guided-setup";

// Only the exact value "1" switches the tour on: "true", an empty value and an unset variable all
// read as off.
bool onboardingForcedOn()
{
    const EnvironmentMap environment = ProcessEnvironment::snapshot();
    const auto value = environment.find(std::string(forceEnabledVariable));
    return value != environment.end() && value->second == "1";
}

} // namespace

// The coordinator is built even when the tour is off, with isEnabled passed in, so the menu action
// and startOnboarding() have an object to ask. The progress store comes first because the
// coordinator is constructed on a reference to it.
void DesktopApplication::createOnboarding()
{
    // A set option wins in both directions: false keeps the tour off even with the variable at
    // "1". The variable decides only when the option is absent.
    const bool isEnabled = m_options.onboardingEnabled.value_or(onboardingForcedOn());
    m_onboardingStore = std::make_unique<OnboardingProgressStore>(m_defaults);
    std::unique_ptr<OnboardingChatPort> chat = m_options.makeOnboardingChat ? m_options.makeOnboardingChat(m_defaults, m_taskScheduler)
                                                                            : ChatViewModelOnboardingChat::makeStandard(m_defaults, m_taskScheduler);
    auto executor = std::make_unique<OnboardingAgentExecutor>(std::move(chat), OnboardingAgentExecutor::Services { .scheduler = &m_taskScheduler });
    OnboardingArtifactBuilder::Services artifacts = m_options.onboardingArtifacts;
    // A rasterizer supplied through the options is kept; only a gap is filled.
    if (!artifacts.rasterizeSVG)
        artifacts.rasterizeSVG = SvgRasterizer::renderPNG;
    m_onboarding = std::make_unique<OnboardingFlowCoordinator>(*m_onboardingStore, std::move(executor), isEnabled,
        OnboardingFlowCoordinator::Services { .scheduler = &m_taskScheduler, .artifacts = std::move(artifacts) });
    m_onboarding->openChromeExtensionInstallPage = [] {
        Analytics::capture("chrome_extension_onboarding_open_store");
        // A failed launch is logged here, so the exception does not reach whoever invoked the
        // callback.
        try {
            Gio::AppInfo::launch_default_for_uri(ChromeNativeHostConfiguration::publishedWebStoreURLString());
        } catch (const Glib::Error& error) {
            Logger { "com.tolvin.desktop", "Onboarding" }.error("extension_store_open_failed", { { "error", std::string(error.what()) } });
        }
    };
    // "Guided Setup" in the Window menu: disabled while the tour is switched off.
    auto guidedSetup = Gio::SimpleAction::create(std::string(guidedSetupAction));
    guidedSetup->signal_activate().connect([this](const Glib::VariantBase&) {
        if (m_onboarding)
            m_onboarding->restartFromWindowMenu();
    });
    guidedSetup->set_enabled(isEnabled);
    add_action(guidedSetup);
    if (m_menuActions)
        m_menuActions->setGuidedSetupEnabled(isEnabled);
}

// Needs the coordinator, the project controller and the main window; with one of them absent it
// returns before changing anything, so it can be called again later.
void DesktopApplication::startOnboarding()
{
    if (!m_onboarding || !m_projectController || !m_mainWindow)
        return;
    if (!m_onboardingAccess)
        m_onboardingAccess = std::make_shared<ProjectControllerOnboardingAccess>(*m_projectController);
    m_onboarding->setProjectController(m_onboardingAccess);
    // The flags speak before they are stored: the detail area follows on the next turn.
    const auto schedule = [this](const bool&) {
        // Several flag changes in one turn share a single update. If both flags change together,
        // the first queues the idle call and the second returns here; the update then reads both
        // current values.
        if (m_isOnboardingPresentationScheduled)
            return;
        m_isOnboardingPresentationScheduled = true;
        m_onboardingPresentationIdle = Glib::signal_idle().connect([this] {
            // Cleared before the update runs, so a flag change made during the update queues
            // another one instead of being dropped.
            m_isOnboardingPresentationScheduled = false;
            updateOnboardingPresentation();
            return false;
        });
    };
    m_onboardingConnections.push_back(m_onboarding->isActive.publisher.connect(schedule));
    m_onboardingConnections.push_back(m_onboarding->isBootstrapping.publisher.connect(schedule));
    // The subscriptions above are in place by now, so flag changes made while starting are heard.
    // The direct call below shows the present state without waiting for the idle turn.
    m_onboarding->startIfNeeded();
    updateOnboardingPresentation();
}

// Picks the detail area from the two flags: active and bootstrapping shows the loading view,
// active alone the tour, anything else the plain canvas. Bootstrapping without active therefore
// counts as the onboarding phase but still shows the canvas. Each branch compares the shell's
// present view first, so repeated calls do not rebuild the layout.
void DesktopApplication::updateOnboardingPresentation()
{
    if (!m_onboarding || !m_mainWindow || !m_canvasWorkspace)
        return;
    const bool isActive = m_onboarding->isActive.get();
    const bool isBootstrapping = m_onboarding->isBootstrapping.get();
    const bool phaseActive = isActive || isBootstrapping;
    if (m_shellModel->isOnboardingPhaseActive.get() != phaseActive)
        m_shellModel->isOnboardingPhaseActive = phaseActive;
    if (m_onboardingIsActive != phaseActive)
        setOnboardingLifecycleState(isActive, isBootstrapping);
    updateAgentSetupGate();

    AppShellView& shell = m_mainWindow->shell();
    if (isActive && isBootstrapping) {
        if (!m_onboardingLoading)
            m_onboardingLoading = std::make_unique<OnboardingLoadingView>();
        if (shell.canvasWorkspace() != m_onboardingLoading.get()) {
            shell.setCanvasWorkspace(nullptr);
            if (m_onboardingCanvas)
                m_onboardingCanvas->setBoard(nullptr);
            shell.setCanvasWorkspace(m_onboardingLoading.get());
        }
        return;
    }
    if (isActive) {
        // Built on first use and reused on later passes. The shell view is constructed on
        // references to the chat and canvas views, so those two come first.
        if (!m_onboardingShell) {
            Executor& main = m_options.controller.canvas.mainExecutor ? *m_options.controller.canvas.mainExecutor : Executor::main();
            m_onboardingChat = std::make_unique<OnboardingChatView>(*m_onboarding, m_taskScheduler, main);
            m_onboardingCanvas = std::make_unique<OnboardingCanvasView>();
            m_onboardingShell = std::make_unique<OnboardingShellView>(*m_onboardingChat, *m_onboardingCanvas);
        }
        if (shell.canvasWorkspace() != m_onboardingShell.get()) {
            // The canvas workspace moves from the shell into the tour's canvas. A GTK widget has
            // one parent at a time, so the shell lets go before setBoard() takes it.
            shell.setCanvasWorkspace(nullptr);
            m_onboardingCanvas->setBoard(m_canvasWorkspace.get());
            shell.setCanvasWorkspace(m_onboardingShell.get());
        }
        return;
    }
    if (shell.canvasWorkspace() != m_canvasWorkspace.get()) {
        // The way back, in the opposite direction: the tour's canvas gives up the board before the
        // shell takes the workspace again.
        shell.setCanvasWorkspace(nullptr);
        if (m_onboardingCanvas)
            m_onboardingCanvas->setBoard(nullptr);
        shell.setCanvasWorkspace(m_canvasWorkspace.get());
    }
}

} // namespace tolvin::desktop
