// The first-run tour in the application: it ships dormant ("Guided Setup" disabled, the
// workspace shown), and with the developer switch TOLVIN_ONBOARDING_FORCE_ENABLED=1 (set
// by ctest for the OnboardingShell suite) the onboarding shell takes the window's detail
// area with the board lent to it, the sidebars hidden (onboarding-shell.png in the test
// artefacts); completing the tour gives the workspace back.
#include "Shell/RunningApplication.hpp"
#include "UI/Kit/WidgetCapture.hpp"
#include "UI/Views/Onboarding/OnboardingChatView.hpp"
#include "UI/Views/Onboarding/OnboardingShellView.hpp"
#include "support/desktop/OnboardingFakes.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace tolvin;
using namespace tolvin::desktop;
using tolvin::desktop::testing::RunningApplication;
namespace fs = std::filesystem;

namespace {

// Turns the main loop while waiting, because the awaited work arrives there and a blocking wait
// would hold it up. The minute is a ceiling, not a delay.
bool runUntil(const std::function<bool()>& isDone)
{
    return MainExecutor::instance().runUntil(isDone, std::chrono::seconds(60));
}

// An unset or empty variable falls back to the folder compiled in. The folder is created first, so
// the caller can write to the returned path at once.
fs::path artifact(const std::string& name)
{
    const char* folder = std::getenv("TOLVIN_TEST_ARTIFACTS_DIR");
    const fs::path base = folder && *folder ? fs::path(folder) : fs::path(TOLVIN_DESKTOP_TEST_ARTIFACTS);
    fs::create_directories(base);
    return base / name;
}

// A missing action records a failure besides returning false. Otherwise a test that expects the
// action to be disabled would pass when it was never installed.
bool isGuidedSetupEnabled(DesktopApplication& application)
{
    const auto action = application.lookup_action("guided-setup");
    EXPECT_TRUE(action) << "the action is installed";
    return action && action->get_enabled();
}

void withFakeAgent(DesktopApplicationOptions& options)
{
    // Swaps the tour's chat for a scripted one, so no real agent is started. The explicit
    // conversion makes the lambda return the port's pointer type.
    options.makeOnboardingChat = [](UserDefaults&, TaskScheduler&) { return std::unique_ptr<OnboardingChatPort>(std::make_unique<tolvin::desktop::testing::ScriptedOnboardingChat>()); };
    // An empty configuration, so the tour's artifacts have no image model to call.
    options.onboardingArtifacts.imageConfiguration = [] { return std::optional<LLMConfiguration>(); };
}

} // namespace

TEST(ShellOnboardingDormant, TheTourShipsSwitchedOff)
{
    // The switch is read from the process environment, so this test needs a run without it, while
    // the OnboardingShell suite needs a run with it.
    ASSERT_EQ(std::getenv("TOLVIN_ONBOARDING_FORCE_ENABLED"), nullptr);
    RunningApplication app("OnboardingDormant", {}, withFakeAgent);
    app.application->activate();
    MainWindow& window = app.drawnWindow();
    OnboardingFlowCoordinator* coordinator = app.application->onboardingCoordinator();
    // The coordinator exists even when the tour is dormant; only its enabled and active states are
    // off.
    ASSERT_TRUE(coordinator);
    EXPECT_FALSE(coordinator->isEnabled());
    EXPECT_FALSE(coordinator->isActive.get());
    EXPECT_FALSE(isGuidedSetupEnabled(*app.application));
    EXPECT_EQ(window.shell().canvasWorkspace(), app.application->canvasWorkspace());
    EXPECT_EQ(app.application->onboardingShell(), nullptr) << "never built";
    // Merely starting the application must not leave any progress of the tour in the settings.
    EXPECT_FALSE(app.scratch.defaults().data(OnboardingProgressStore::defaultStorageKey));
}

TEST(OnboardingShell, TheDeveloperSwitchShowsTheTourInPlaceOfTheWorkspace)
{
    RunningApplication app("OnboardingOn", {}, withFakeAgent);
    app.application->activate();
    MainWindow& window = app.drawnWindow();
    OnboardingFlowCoordinator* coordinator = app.application->onboardingCoordinator();
    ASSERT_TRUE(coordinator);
    EXPECT_TRUE(coordinator->isEnabled());
    EXPECT_TRUE(isGuidedSetupEnabled(*app.application));
    // The shell is tested for null first. Without that, two null pointers would compare equal and
    // end the wait too early.
    ASSERT_TRUE(runUntil([&] { return app.application->onboardingShell() && window.shell().canvasWorkspace() == app.application->onboardingShell(); }));
    EXPECT_TRUE(coordinator->isActive.get());
    EXPECT_TRUE(app.application->shellModel()->isOnboardingPhaseActive.get());
    EXPECT_TRUE(window.isOnboardingChrome());
    OnboardingShellView& shell = *app.application->onboardingShell();
    EXPECT_EQ(shell.boardColumn().board(), app.application->canvasWorkspace()) << "the board is lent to the tour";
    EXPECT_FALSE(window.shell().leftSidebarHost().get_visible());
    EXPECT_FALSE(window.shell().rightSidebarHost().get_visible());
    // A widget has no width until GTK has laid it out, and the column widths below can only be
    // compared after that.
    ASSERT_TRUE(runUntil([&] { return shell.get_width() > 0; }));
    const int width = shell.get_width();
    const OnboardingShellLayout layout = OnboardingShellLayout::forWidth(width);
    // The expected layout is worked out from the measured width, so the check holds for any window
    // size. One pixel is allowed for rounding.
    EXPECT_NEAR(shell.chatColumn().get_width(), layout.chatWidth, 1);
    EXPECT_EQ(shell.divider().get_width(), 1);
    EXPECT_EQ(coordinator->snapshot().boardPath, app.application->projectController()->viewModel().projectURL().string());
    app.drawnWindow();
    WidgetCapture::writePNG(app.drawnWindow(), artifact("onboarding-shell.png"));

    // Completing gives the workspace back.
    auto saved = coordinator->snapshot();
    bool done = false;
    // Runs a task to its end on the main loop. It has to return void, because ASSERT_TRUE leaves
    // it with a bare return.
    const auto finish = [&](Task<void> task) {
        done = false;
        app.application->taskScheduler().start(std::move(task), [&] { done = true; });
        ASSERT_TRUE(runUntil([&] { return done; }));
    };
    // Sets the stage directly, so the test does not have to play through the earlier steps of the
    // tour.
    coordinator->updateSnapshot([](OnboardingProgressSnapshot& snapshot) { snapshot.stage = OnboardingStage::stageThreeActions; });
    finish(coordinator->performAction(OnboardingAction::complete));
    ASSERT_TRUE(runUntil([&] { return window.shell().canvasWorkspace() == app.application->canvasWorkspace(); }));
    EXPECT_FALSE(app.application->shellModel()->isOnboardingPhaseActive.get());
    // The shell outlives the tour but no longer holds the board: a GTK widget has one parent at a
    // time, so the column must let go before the window can show the workspace again.
    EXPECT_EQ(app.application->onboardingShell()->boardColumn().board(), nullptr);
}
