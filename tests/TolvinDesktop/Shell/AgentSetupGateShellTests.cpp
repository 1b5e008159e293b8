// The agent set-up gate in the application: over the main window at a launch before the
// user has continued once, checking the chat's own agents, written away by Continue, and
// brought back by "Set Up Agents…".
#include "Model/Chat/ChatTestSupport.hpp"
#include "Shell/RunningApplication.hpp"

#include "Model/Shell/AppMenuBar.hpp"

#include <gtest/gtest.h>

namespace tolvin::desktop::testing {
namespace {

// Supplies the chat with fake agent checkers and a fixed clock. The clock handed to the chat reads
// wall through this object, so it has to outlive every chat it makes; the test declares it before
// the application for that reason.
struct FakeAgents {
    // Stays above the checkers: members are initialised in order of declaration, and both checkers
    // are built from this value.
    Date wall = DateTime::referenceDate + std::chrono::hours(240000);
    std::shared_ptr<FakeClaudeChecker> claudeChecker = std::make_shared<FakeClaudeChecker>(wall);
    std::shared_ptr<FakeCodexChecker> codexChecker = std::make_shared<FakeCodexChecker>(wall);

    std::unique_ptr<ChatViewModel> makeChat(UserDefaults& defaults, TaskScheduler& scheduler)
    {
        auto claude = std::make_shared<ClaudeAgentService>(claudeChecker, makeFakeClaudeRunner(), std::make_shared<FakeCatalog>(), nullptr);
        auto codex = std::make_shared<CodexAgentService>(codexChecker, makeFakeCodexRunner(), std::make_shared<FakeCatalog>());
        return std::make_unique<ChatViewModel>(std::move(codex), std::move(claude), defaults, ChatInputMode::claudeAgent, false, false,
            ChatViewModelServices { .scheduler = &scheduler, .now = [this] { return wall; } });
    }
};

TEST(ShellAgentSetupGate, StandsOverTheWindowUntilContinuedAndComesBackFromTheMenu)
{
    FakeAgents agents;
    agents.codexChecker->code = CoreCodexAgentAvailabilityCode::codexMissing;
    RunningApplication running("AgentGate", {}, [&](DesktopApplicationOptions& options) {
        // With the key gone from the defaults, this launch counts as one before the user has
        // continued, which is what brings up the gate.
        options.defaults->remove(AgentSetupGateController::acknowledgedKey);
        options.makeChatViewModel = [&](UserDefaults& defaults, TaskScheduler& scheduler) { return agents.makeChat(defaults, scheduler); };
    });
    running.application->activate();
    MainWindow& window = running.drawnWindow();
    AgentSetupGateView* gate = running.application->agentSetupGate();
    ASSERT_TRUE(gate);
    EXPECT_TRUE(gate->get_mapped());
    EXPECT_TRUE(running.application->shellModel()->isAgentSetupGatePresented.get());
    EXPECT_FALSE(window.shell().get_can_focus()) << "nothing under the gate takes the keyboard";

    // The gate checks the chat's own agents.
    ASSERT_TRUE(MainExecutor::instance().runUntil(
        [&] {
            // Each pass of the wait asks for another refresh, then looks for the install control,
            // which appears once the gate has taken in that Codex is missing.
            gate->refresh();
            return gate->statusArea(AgentInstallGuide::codex).install != nullptr;
        },
        std::chrono::seconds(60)));
    EXPECT_EQ(gate->statusArea(AgentInstallGuide::codex).text, "Codex CLI is not installed.");
    EXPECT_EQ(gate->statusArea(AgentInstallGuide::claude).text, "Claude Code login detected");

    // Emitting the signal runs its handlers before the call returns, so the effects can be checked
    // at once without turning the main loop.
    g_signal_emit_by_name(gate->continueButton().gobj(), "clicked");
    EXPECT_FALSE(gate->get_visible());
    EXPECT_FALSE(running.application->shellModel()->isAgentSetupGatePresented.get());
    EXPECT_TRUE(window.shell().get_can_focus());
    // A second UserDefaults on the same file shows that the choice was written out and is not held
    // only in the application's own object.
    EXPECT_TRUE(UserDefaults(running.scratch.defaults().file()).boolValue(AgentSetupGateController::acknowledgedKey));

    // The constant carries a four-character prefix, the length of GTK's "app." scope, while
    // has_action and activate_action take the bare name.
    const std::string setUpAgents(AppMenuBar::setUpAgentsAction.substr(4));
    ASSERT_TRUE(running.application->has_action(setUpAgents));
    running.application->activate_action(setUpAgents);
    // The pointer from the launch is still good here: Continue hides the gate and the menu action
    // shows the same view again.
    EXPECT_TRUE(gate->get_visible());
    EXPECT_TRUE(running.application->shellModel()->isAgentSetupGatePresented.get());
}

} // namespace
} // namespace tolvin::desktop::testing
