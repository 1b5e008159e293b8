// The agent set-up gate on a display: what each card shows as the checks publish, the
// install guide over the gate and its copy buttons (read back by xclip, as another program
// reads the clipboard), and Return as the gate's continue, typed by xdotool. Pictures of
// the states go to the test artifacts for review.
#include "CanvasGtkSupport.hpp"
#include "ToolbarKitGtkSupport.hpp"

#include "support/TestFolder.hpp"

#include "Model/ViewModels/AgentSetup/AgentSetupGateController.hpp"
#include "UI/Views/AgentSetup/AgentSetupGateView.hpp"

#include "Platform/ManualExecutor.hpp"

#include <gtest/gtest.h>

namespace tolvin::desktop::testing {
namespace {

template<typename Availability, typename Checking>
class AnsweringChecker final : public Checking {
public:
    Availability answer {};
    int checks = 0;

    Availability check(const std::optional<std::filesystem::path>&, bool) override
    {
        ++checks;
        return answer;
    }
};

// The gate in a window of its own, its checks and timers driven by hand.
struct GateHarness {
    std::shared_ptr<AnsweringChecker<CoreClaudeAgentAvailability, CoreClaudeCLIHealthChecking>> claude =
        std::make_shared<AnsweringChecker<CoreClaudeAgentAvailability, CoreClaudeCLIHealthChecking>>();
    std::shared_ptr<AnsweringChecker<CoreCodexAgentAvailability, CoreCodexCLIHealthChecking>> codex =
        std::make_shared<AnsweringChecker<CoreCodexAgentAvailability, CoreCodexCLIHealthChecking>>();
    FakeClock clock;
    ManualExecutor workers { clock };
    ManualExecutor main { clock };
    ManualExecutor timers { clock };
    NotificationCenter center { main };
    AgentSetupViewModel model { AgentSetupViewModel::Services {
        .claudeChecker = claude, .codexChecker = codex, .claudeWorker = &workers, .codexWorker = &workers, .mainExecutor = &main, .notificationCenter = &center } };
    int continues = 0;
    int terminals = 0;
    std::function<void()> onContinue = [this] { ++continues; };
    AgentSetupGateView view { model, [this] { onContinue(); },
        AgentInstallGuideSheet::Services { .timers = &timers, .openTerminal = [this] { ++terminals; } } };
    Gtk::Window window;

    explicit GateHarness(const char* title)
    {
        window.set_title(title);
        window.set_default_size(1000, 680);
        window.set_child(view);
        window.present();
    }
    ~GateHarness()
    {
        window.unset_child();
        window.hide();
    }

    // Runs the checks started so far and what they publish, then the view's refresh.
    void finishChecks()
    {
        while (workers.runAll() + main.runAll() > 0) { }
        view.refresh();
    }

    bool drawn()
    {
        bool frame = false;
        window.queue_draw();
        window.add_tick_callback([&frame](const Glib::RefPtr<Gdk::FrameClock>&) {
            frame = true;
            return false;
        });
        return runMainLoopUntil([&] { return frame; });
    }

    void capture(const char* name) { WidgetCapture::writePNG(view, canvasArtifact(name)); }
};

// A click as the button reports it (activate() would wait for its press animation).
void click(Gtk::Button& button) { g_signal_emit_by_name(button.gobj(), "clicked"); }

double widthOf(Gtk::Widget& widget, Gtk::Widget& relativeTo)
{
    graphene_rect_t bounds;
    return gtk_widget_compute_bounds(widget.gobj(), relativeTo.gobj(), &bounds) ? bounds.size.width : -1;
}

TEST(AgentSetupDisplay, CardsFollowTheChecksAndInstallOpensTheGuide)
{
    GateHarness gate("agent-setup-gate-states");
    ASSERT_TRUE(runMainLoopUntil([&] { return gate.view.get_mapped() && gate.view.get_width() > 0; }));
    ASSERT_TRUE(gate.drawn());

    // Coming on screen starts a check; until it answers both cards search.
    EXPECT_EQ(gate.view.statusArea(AgentInstallGuide::claude).text, "Searching for Claude Code login…");
    EXPECT_EQ(gate.view.statusArea(AgentInstallGuide::codex).text, "Searching for Codex login…");
    EXPECT_FALSE(gate.view.statusArea(AgentInstallGuide::claude).install);
    EXPECT_NEAR(widthOf(gate.view.card(), gate.view), 720, 0.5);
    gate.capture("agent-gate-checking.png");
    click(gate.view.continueButton());
    EXPECT_EQ(gate.continues, 1) << "Continue works while both agents are still being checked";

    gate.claude->answer.code = CoreClaudeAgentAvailabilityCode::healthy;
    gate.codex->answer.code = CoreCodexAgentAvailabilityCode::codexMissing;
    gate.finishChecks();
    EXPECT_EQ(gate.claude->checks, 1);
    EXPECT_EQ(gate.view.statusArea(AgentInstallGuide::claude).text, "Claude Code login detected");
    EXPECT_EQ(gate.view.statusArea(AgentInstallGuide::codex).text, "Codex CLI is not installed.");
    ASSERT_TRUE(gate.view.statusArea(AgentInstallGuide::codex).install);
    ASSERT_TRUE(gate.drawn());
    gate.capture("agent-gate-detected-and-missing.png");

    // A missing agent without a reason shows only its button.
    gate.model.claudeState = AgentDetectionState { AgentDetectionState::Kind::missing, std::nullopt };
    gate.view.refresh();
    EXPECT_EQ(gate.view.statusArea(AgentInstallGuide::claude).text, "");
    EXPECT_TRUE(gate.view.statusArea(AgentInstallGuide::claude).install);

    click(*gate.view.statusArea(AgentInstallGuide::codex).install);
    ASSERT_EQ(gate.view.presentedGuide(), AgentInstallGuide::codex);
    AgentInstallGuideSheet* sheet = gate.view.guideSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->guide(), AgentInstallGuide::codex);
    ASSERT_TRUE(runMainLoopUntil([&] { return sheet->get_mapped() && sheet->get_width() > 0; }));
    EXPECT_NEAR(widthOf(*sheet, gate.view), 520, 0.5);
    ASSERT_TRUE(gate.drawn());
    gate.capture("agent-gate-codex-guide.png");
    click(sheet->terminalButton());
    EXPECT_EQ(gate.terminals, 1);

    // The copy button leaves exactly the command on the clipboard, for other programs too.
    ASSERT_EQ(sheet->copyButtons().size(), 3u);
    click(*sheet->copyButtons()[2]);
    EXPECT_EQ(sheet->copySymbol(2), "checkmark");
    EXPECT_EQ(outputOf("timeout 60 xclip -selection clipboard -o"), "codex auth login");
    // A second press a second later: the symbol returns 1.4 s after the first one.
    gate.clock.advance(std::chrono::seconds(1));
    click(*sheet->copyButtons()[2]);
    gate.clock.advance(std::chrono::milliseconds(399));
    EXPECT_EQ(sheet->copySymbol(2), "checkmark");
    gate.clock.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(sheet->copySymbol(2), "doc.on.doc");

    // Closing clears the guide, so the same one opens again at once.
    click(sheet->closeButton());
    EXPECT_FALSE(gate.view.presentedGuide());
    click(*gate.view.statusArea(AgentInstallGuide::codex).install);
    EXPECT_EQ(gate.view.presentedGuide(), AgentInstallGuide::codex);
    click(gate.view.guideSheet()->closeButton());
    gate.clock.advance(std::chrono::seconds(2));
    EXPECT_TRUE(gate.drawn());
}

TEST(AgentSetupDisplay, ReturnContinuesAndWritesTheAcknowledgement)
{
    tolvin::testing::TestFolder folder { "tolvin-agent-gate-display" };
    UserDefaults defaults(folder.path() / "settings.json");
    AgentSetupGateController controller(defaults);
    ASSERT_TRUE(controller.isPresented.get());
    GateHarness gate("agent-setup-gate-return");
    gate.onContinue = [&] { controller.acknowledgeAndDismiss(); };
    ASSERT_TRUE(runMainLoopUntil([&] { return gate.view.get_mapped() && gate.view.get_width() > 0; }));

    // With a guide open, Return is not the gate's: it presses the guide's focused close
    // button.
    gate.model.claudeState = AgentDetectionState::missing("Claude Code is not installed.");
    gate.view.refresh();
    click(*gate.view.statusArea(AgentInstallGuide::claude).install);
    ASSERT_TRUE(gate.view.presentedGuide());
    ASSERT_TRUE(gate.drawn());
    ASSERT_TRUE(typeKeys("agent-setup-gate-return", "Return"));
    ASSERT_TRUE(runMainLoopUntil([&] { return !gate.view.presentedGuide(); }));
    EXPECT_TRUE(controller.isPresented.get());

    ASSERT_TRUE(typeKeys("agent-setup-gate-return", "Return"));
    ASSERT_TRUE(runMainLoopUntil([&] { return !controller.isPresented.get(); }));
    EXPECT_TRUE(UserDefaults(folder.path() / "settings.json").boolValue(AgentSetupGateController::acknowledgedKey));
}

} // namespace
} // namespace tolvin::desktop::testing
