// The agent set-up gate: the mapping of availability records to what the gate shows,
// both checks published together, activations, and the acknowledgement key.
#include "support/TestFolder.hpp"

#include "Model/ViewModels/AgentSetup/AgentInstallGuide.hpp"
#include "Model/ViewModels/AgentSetup/AgentSetupGateController.hpp"
#include "Model/ViewModels/AgentSetup/AgentSetupViewModel.hpp"
#include "Model/ViewModels/AgentSetup/TerminalLauncher.hpp"

#include "Platform/ManualExecutor.hpp"

#include <gtest/gtest.h>

using namespace tolvin;
using namespace tolvin::desktop;
namespace fs = std::filesystem;

namespace {

// One template stands in for both CLI checkers. It returns whatever the test put in `answer` and
// records the arguments of each call, so no real process is probed.
template<typename Availability, typename Checking>
class FakeChecker final : public Checking {
public:
    Availability answer {};
    int checks = 0;
    std::vector<bool> forced;
    // Keeps only whether a project path was passed, not the path itself.
    std::vector<bool> hadProject;

    // `answer` is read when the check runs, not when the refresh is asked for, so a test may
    // change it until the worker is drained. Both vectors grow by one entry per call, so
    // `forced[i]` and `hadProject[i]` describe the same check.
    Availability check(const std::optional<std::filesystem::path>& projectURL, bool force) override
    {
        ++checks;
        forced.push_back(force);
        hadProject.push_back(projectURL.has_value());
        return answer;
    }
};

using FakeClaude = FakeChecker<CoreClaudeAgentAvailability, CoreClaudeCLIHealthChecking>;
using FakeCodex = FakeChecker<CoreCodexAgentAvailability, CoreCodexCLIHealthChecking>;

AgentDetectionState missing(const char* reason) { return AgentDetectionState::missing(reason); }

// Member order matters. The executors take the clock, the center takes `main`, and the model takes
// pointers to the executors and the center, so the model must stay last: it is then built after
// them and destroyed before them. The checkers are shared so that a test can still script them
// once the model holds them.
struct SetupHarness {
    std::shared_ptr<FakeClaude> claude = std::make_shared<FakeClaude>();
    std::shared_ptr<FakeCodex> codex = std::make_shared<FakeCodex>();
    FakeClock clock;
    // Each checker gets its own worker, which lets a test choose which check finishes first.
    ManualExecutor claudeWorker { clock };
    ManualExecutor codexWorker { clock };
    ManualExecutor main { clock };
    NotificationCenter center { main };
    AgentSetupViewModel model { AgentSetupViewModel::Services { .claudeChecker = claude,
        .codexChecker = codex,
        .claudeWorker = &claudeWorker,
        .codexWorker = &codexWorker,
        .mainExecutor = &main,
        .notificationCenter = &center } };

    // Drains all three executors until a full pass runs nothing. The counts are joined with `+`
    // rather than `||`, so no executor is skipped in a pass. C++ does not fix the order in which
    // the operands are evaluated; if `main` happens to run before a worker, the work that worker
    // queues on it is picked up in the next pass.
    void runAll()
    {
        while (claudeWorker.runAll() + codexWorker.runAll() + main.runAll() > 0) { }
    }
};

} // namespace

TEST(AgentSetup, AvailabilityRecordsMapToWhatTheGateShows)
{
    using Claude = CoreClaudeAgentAvailabilityCode;
    // `hasExecutable` is a column of its own because the code alone does not decide the result:
    // probeFailed appears once with a path and once without.
    struct ClaudeCase {
        Claude code;
        bool hasExecutable;
        AgentDetectionState expected;
    };
    // An executable whose probe failed still counts as detected; without a path the same code
    // gives "Could not verify". Several codes share one text: a login and a company key that are
    // absent both read as not signed in, and installFailed reads like claudeMissing.
    const ClaudeCase claudeCases[] = {
        { Claude::healthy, true, AgentDetectionState::detected() },
        { Claude::claudeMissing, false, missing("Claude Code is not installed.") },
        { Claude::claudeNotLoggedIn, true, missing("Claude Code is installed but not signed in.") },
        { Claude::companyKeyMissing, true, missing("Claude Code is installed but not signed in.") },
        { Claude::tolvinMissing, true, AgentDetectionState::detected() },
        { Claude::probeFailed, true, AgentDetectionState::detected() },
        { Claude::probeFailed, false, missing("Could not verify Claude Code.") },
        { Claude::installFailed, false, missing("Claude Code is not installed.") },
    };
    for (const ClaudeCase& c : claudeCases) {
        // Names the row in a failure message. The suffix is needed to tell the two probeFailed
        // rows apart.
        SCOPED_TRACE(std::string(rawValue(c.code)) + (c.hasExecutable ? " with executable" : ""));
        CoreClaudeAgentAvailability record;
        record.code = c.code;
        // This text matches no expected reason, so a mapping that passed the record's message
        // through would fail the rows that expect a missing state.
        record.message = "the record's own message is never shown";
        if (c.hasExecutable)
            record.claudeExecutable = "/usr/local/bin/claude";
        EXPECT_EQ(AgentSetupViewModel::mapClaude(record), c.expected);
    }

    using Codex = CoreCodexAgentAvailabilityCode;
    struct CodexCase {
        Codex code;
        bool hasExecutable;
        AgentDetectionState expected;
    };
    // The same rules with Codex wording. Only the not-installed text says "Codex CLI"; the others
    // say "Codex".
    const CodexCase codexCases[] = {
        { Codex::healthy, true, AgentDetectionState::detected() },
        { Codex::codexMissing, false, missing("Codex CLI is not installed.") },
        { Codex::codexNotLoggedIn, true, missing("Codex is installed but not signed in.") },
        { Codex::tolvinMissing, true, AgentDetectionState::detected() },
        { Codex::probeFailed, true, AgentDetectionState::detected() },
        { Codex::probeFailed, false, missing("Could not verify Codex.") },
    };
    for (const CodexCase& c : codexCases) {
        SCOPED_TRACE(std::string(rawValue(c.code)) + (c.hasExecutable ? " with executable" : ""));
        CoreCodexAgentAvailability record;
        record.code = c.code;
        if (c.hasExecutable)
            record.codexExecutable = "/usr/bin/codex";
        EXPECT_EQ(AgentSetupViewModel::mapCodex(record), c.expected);
    }
}

TEST(AgentSetup, BothStatesArePublishedTogetherWhenTheSlowerCheckEnds)
{
    SetupHarness harness;
    // The two checkers get different outcomes, so states swapped between the agents would show up
    // below.
    harness.claude->answer.code = CoreClaudeAgentAvailabilityCode::claudeMissing;
    harness.codex->answer.code = CoreCodexAgentAvailabilityCode::healthy;
    // Both observers write to one list, which records the order between the two publishers as well
    // as how often each fired.
    std::vector<std::string> published;
    Connection claudeSeen = harness.model.claudeState.publisher.connect([&](const AgentDetectionState&) { published.push_back("claude"); });
    Connection codexSeen = harness.model.codexState.publisher.connect([&](const AgentDetectionState&) { published.push_back("codex"); });

    harness.model.refresh(true);
    // Codex answers first; nothing shows until Claude Code has answered too.
    harness.codexWorker.runAll();
    // `main` has to be drained before the list is looked at. Otherwise an empty list could just
    // mean that a result was still queued there.
    harness.main.runAll();
    // This also shows that neither connecting an observer nor calling refresh() publishes anything
    // by itself.
    EXPECT_TRUE(published.empty());
    EXPECT_EQ(harness.model.codexState.get(), AgentDetectionState::checking());
    harness.claudeWorker.runAll();
    harness.main.runAll();
    // Exactly one publication each, Claude first, although Codex answered first.
    EXPECT_EQ(published, (std::vector<std::string> { "claude", "codex" }));
    EXPECT_EQ(harness.model.claudeState.get(), missing("Claude Code is not installed."));
    EXPECT_EQ(harness.model.codexState.get(), AgentDetectionState::detected());
    // Comparing the whole vector checks two things at once: one check ran, and it was given no
    // project path.
    EXPECT_EQ(harness.claude->hadProject, std::vector<bool> { false });
    // The argument of refresh() arrives at the checker as `force`.
    EXPECT_EQ(harness.codex->forced, std::vector<bool> { true });

    // A later refresh keeps the last states on screen until it has its answers.
    harness.claude->answer.code = CoreClaudeAgentAvailabilityCode::healthy;
    harness.model.refresh(false);
    // No executor has run since refresh(), so the new answer has not been read yet and the state
    // has not fallen back to checking.
    EXPECT_EQ(harness.model.claudeState.get(), missing("Claude Code is not installed."));
    harness.runAll();
    EXPECT_EQ(harness.model.claudeState.get(), AgentDetectionState::detected());
    EXPECT_EQ(harness.claude->forced, (std::vector<bool> { true, false }));
}

TEST(AgentSetup, ActivationsCheckAgainOnlyOnceTheGateWasShown)
{
    SetupHarness harness;
    // Posted before start(). The executors are drained afterwards so that a check queued by
    // mistake would be counted.
    harness.center.post(AgentSetupViewModel::applicationDidBecomeActive);
    harness.runAll();
    EXPECT_EQ(harness.claude->checks, 0);

    // Repeated starts are not merged: each one runs its own check of both agents, hence the count
    // of 2 below.
    harness.model.start();
    harness.model.start();
    harness.runAll();
    EXPECT_EQ(harness.claude->checks, 2);
    EXPECT_EQ(harness.codex->checks, 2);

    // One observer however often the gate came on screen.
    harness.center.post(AgentSetupViewModel::applicationDidBecomeActive);
    harness.runAll();
    // Two checks from the starts plus one from the activation make 3. If the second start() had
    // added another observer, the count would be 4.
    EXPECT_EQ(harness.claude->checks, 3);
    EXPECT_EQ(harness.claude->forced.back(), true);
}

TEST(AgentSetup, GatePresentsUntilAcknowledged)
{
    tolvin::testing::TestFolder folder { "tolvin-agent-gate" };
    const auto settings = folder.path() / "settings.json";
    // An empty optional means the key is not written at all, which is a different case from a
    // stored false even though both show the gate.
    struct Case {
        const char* name;
        std::optional<bool> stored;
        bool presented;
    };
    for (const Case& c : { Case { "absent", std::nullopt, true }, Case { "true", true, false }, Case { "false", false, true } }) {
        SCOPED_TRACE(c.name);
        // Each case has its own settings file, so no stored value carries over to the next.
        UserDefaults defaults(folder.path() / (std::string(c.name) + ".json"));
        if (c.stored)
            defaults.set(AgentSetupGateController::acknowledgedKey, AnyCodableValue(*c.stored));
        // The key must be stored before this point, because the controller is built and read
        // within this one expression.
        EXPECT_EQ(AgentSetupGateController(defaults).isPresented.get(), c.presented);
    }

    // The cases above used absent.json, true.json and false.json, so settings.json starts without
    // the key.
    UserDefaults defaults(settings);
    AgentSetupGateController gate(defaults);
    ASSERT_TRUE(gate.isPresented.get());
    gate.present();
    // Asks for the object rather than the bool, since a stored false would also read as false.
    EXPECT_FALSE(defaults.object(AgentSetupGateController::acknowledgedKey)) << "present() never writes the key";

    // The key is on disk before the gate reports itself hidden.
    std::optional<bool> keyWhenHidden;
    Connection seen = gate.isPresented.publisher.connect([&](bool presented) {
        // Opens the file anew instead of asking `defaults`, whose in-memory value would not prove
        // that the key had been written out.
        if (!presented)
            keyWhenHidden = UserDefaults(settings).boolValue(AgentSetupGateController::acknowledgedKey);
    });
    gate.acknowledgeAndDismiss();
    EXPECT_FALSE(gate.isPresented.get());
    EXPECT_EQ(keyWhenHidden, true);
    UserDefaults nextLaunch(settings);
    EXPECT_FALSE(AgentSetupGateController(nextLaunch).isPresented.get());

    // Presenting again after the acknowledgement shows the gate but leaves the key set, so the
    // gate would still start hidden in a later run.
    gate.present();
    EXPECT_TRUE(gate.isPresented.get());
    EXPECT_TRUE(defaults.boolValue(AgentSetupGateController::acknowledgedKey));
}

TEST(AgentSetup, OpenTerminalStartsTheFirstInstalledTerminal)
{
    tolvin::testing::TestFolder folder { "tolvin-terminals" };
    // Writes a stub script and grants its owner all permissions; the execute bit is what makes it
    // count as installed.
    const auto install = [&](const std::string& name) {
        const auto file = folder.write(fs::path("bin") / name, "#!/bin/sh\n");
        fs::permissions(file, fs::perms::owner_all);
        return file;
    };
    const auto konsole = install("konsole");
    const auto xterm = install("xterm");
    // Sits in the same directory but is not given execute permission, and the first case expects
    // it to be passed over.
    folder.write(fs::path("bin") / "gnome-terminal", "not executable");
    const auto mine = install("my term");
    // PATH holds only this directory, so terminals installed on the machine running the tests
    // cannot change the results.
    const std::string path = (folder.path() / "bin").string();

    struct Case {
        const char* name;
        EnvironmentMap environment;
        std::optional<fs::path> expected;
    };
    // "xterm -e sh" is taken as one program name. No such file exists, so the search falls back to
    // konsole, although xterm is installed. The absolute path is found with an empty PATH, as it
    // needs no search. The "empty" folder is not created by the test.
    const Case cases[] = {
        { "the fallbacks in order, skipping what cannot run", { { "PATH", path } }, konsole },
        { "$TERMINAL first, one program even with a space", { { "PATH", path }, { "TERMINAL", "my term" } }, mine },
        { "$TERMINAL is never a command line", { { "PATH", path }, { "TERMINAL", "xterm -e sh" } }, konsole },
        { "an absolute $TERMINAL", { { "PATH", "" }, { "TERMINAL", xterm.string() } }, xterm },
        { "none installed", { { "PATH", (folder.path() / "empty").string() } }, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the choice of program is checked; no terminal is started. The environment is passed
        // in as a map, so the process's own stays untouched.
        EXPECT_EQ(TerminalLauncher::terminal(c.environment), c.expected);
    }
}

TEST(AgentSetup, InstallGuidesAreFixedCommandsToCopy)
{
    EXPECT_EQ(AgentInstallGuides::title(AgentInstallGuide::claude), "Install Claude Code");
    EXPECT_EQ(AgentInstallGuides::title(AgentInstallGuide::codex), "Sign in with ChatGPT subscription");
    for (const AgentInstallGuide guide : { AgentInstallGuide::claude, AgentInstallGuide::codex }) {
        const auto steps = AgentInstallGuides::steps(guide);
        // Fatal on purpose: the checks after the loop index up to the third step, which would read
        // past the end of a shorter list.
        ASSERT_EQ(steps.size(), 3u);
        for (size_t index = 0; index < steps.size(); ++index) {
            // Numbers count from 1, so the step at index 0 carries number 1.
            EXPECT_EQ(steps[index].number, static_cast<int>(index) + 1);
            // A line break inside a pasted command can make a shell run it before the user
            // confirms.
            EXPECT_EQ(steps[index].command.find('\n'), std::string::npos);
        }
    }
    const auto claude = AgentInstallGuides::steps(AgentInstallGuide::claude);
    // The heading joins number and title: index 1 holds step 2, hence "2. ".
    EXPECT_EQ(AgentInstallGuides::numberedHeading(claude[1]), "2. Start Claude Code");
    EXPECT_EQ(claude[0].command, "curl -fsSL https://claude.ai/install.sh | bash");
    EXPECT_EQ(claude[2].command, "claude /login");
    EXPECT_EQ(AgentInstallGuides::steps(AgentInstallGuide::codex)[2].command, "codex auth login");
    // The script's address is a setting; the command keeps its form.
    EXPECT_EQ(AgentInstallGuides::steps(AgentInstallGuide::claude, "https://mirror.example/install.sh")[0].command,
        "curl -fsSL https://mirror.example/install.sh | bash");
}
