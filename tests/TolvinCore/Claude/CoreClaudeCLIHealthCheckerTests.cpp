/*
 * Checks how a health checker turns a few short program runs into one availability record. The
 * fake resolver names the programs, the checker runs claude for its version and sign-in state and
 * then tolvin for its doctor command, and the fake claude leaves a record of each call for the
 * tests to read back. The environment, the configuration and the clock belong to the fixture and
 * reach the checker through callbacks, so tests steer it by changing those members. Besides the
 * record itself, the tests cover caching, the sharing of overlapping checks and which keys the
 * child processes can see.
 */
#include "ClaudeTestSupport.hpp"
#include "Claude/CoreClaudeCLIHealthChecker.hpp"
#include "Claude/CoreClaudeFallbackKeyStore.hpp"
#include "AgentCLI/CoreCodexCLIProcessRunner.hpp"
#include "support/Eventually.hpp"
#include "support/ExecutableFile.hpp"

#include <gtest/gtest.h>

#include <future>

using namespace tolvin;
using namespace tolvin::testing;
namespace stdfs = std::filesystem;

namespace {

// Answers from its two fields at the moment of the call and looks nothing up. An empty field plays
// a program that is not installed, and a path to a missing file plays one that cannot be started.
class FakeResolver final : public CoreClaudeCLIResolving {
public:
    std::optional<std::string> claude;
    std::optional<std::string> tolvin;
    std::optional<std::string> resolveClaudeExecutable() const override { return claude; }
    std::optional<std::string> resolveTolvinExecutable() const override { return tolvin; }
};

class ClaudeHealthCheckerTest : public ::testing::Test {
protected:
    // The members are already initialised when this body runs, so the paths are ready to use.
    // Making project/sub also gives the project folder itself, in which the probes are run.
    ClaudeHealthCheckerTest()
    {
        FileSystem::createDirectories(records);
        FileSystem::createDirectories(project / "sub");
        resolver->claude = claudeFixture("claude").native();
        resolver->tolvin = fakeTolvinFixture().native();
    }

    // The callbacks hold the fixture's address, so the checker must be gone before the fixture is.
    // The clock is the fixture's too, which lets a test reach the end of the lifetime without
    // waiting.
    std::unique_ptr<CoreClaudeCLIHealthChecker> makeChecker(double ttlSeconds = 10)
    {
        return std::make_unique<CoreClaudeCLIHealthChecker>(CoreClaudeCLIHealthChecker::Configuration {
            .resolver = resolver,
            .installer = installer,
            .processRunner = std::make_shared<CoreCodexCLIProcessRunner>(temporary.path()),
            .fallbackKeyProvider = keyStore,
            .ttlSeconds = ttlSeconds,
            .environmentProvider = [this] { return environment; },
            .configEnvironmentProvider = [this] { return configuration; },
            .now = [this] { return now.load(); },
        });
    }

    // Picks the recorded calls whose first argument matches, such as "--version" or "auth". A call
    // without arguments is dropped before its first element would be read.
    std::vector<ClaudeCall> probes(std::string_view first) const
    {
        auto calls = readClaudeCalls(records);
        std::erase_if(calls, [&](const ClaudeCall& call) { return call.arguments.empty() || call.arguments[0] != first; });
        return calls;
    }

    // Has to stay ahead of the members below, whose initialisers build on its path.
    TemporaryDirectory temporary { "claude-health-test" };
    stdfs::path records = temporary.path() / "records";
    stdfs::path project = temporary.path() / "project";
    // The inherited key is planted here so that a test can show it does not reach the child
    // process.
    EnvironmentMap environment {
        { "PATH", "/usr/bin:/bin" },
        { "FAKE_CLAUDE_DIR", records.native() },
        { "ANTHROPIC_API_KEY", "sk-inherited" },
    };
    EnvironmentMap configuration {};
    std::shared_ptr<FakeResolver> resolver = std::make_shared<FakeResolver>();
    std::shared_ptr<FakeInstaller> installer = std::make_shared<FakeInstaller>();
    std::shared_ptr<CoreClaudeFallbackKeyStore> keyStore = std::make_shared<CoreClaudeFallbackKeyStore>();
    // Atomic because checks may read it from other threads. It starts at a fixed time, so tests
    // can compare check times exactly.
    std::atomic<Date> now { Date {} + std::chrono::hours(1000) };
};

TEST_F(ClaudeHealthCheckerTest, AHealthyAgentIsProbedInTheProjectWithoutAnyKey)
{
    // The detour through sub must be folded away: the record and the working directory are both
    // expected to name the plain project path.
    const auto availability = makeChecker()->check(project / "sub" / "..", false);
    EXPECT_EQ(availability.code, CoreClaudeAgentAvailabilityCode::healthy);
    EXPECT_EQ(availability.message, "Claude and Tolvin CLIs are ready.");
    EXPECT_EQ(availability.authMode, CoreClaudeAuthMode::personalAuth);
    EXPECT_EQ(availability.claudeExecutable, resolver->claude);
    EXPECT_EQ(availability.tolvinExecutable, resolver->tolvin);
    EXPECT_EQ(availability.projectPath, project.native());
    // The environment names no running application here, and the resolved tool's path is reported
    // in its place.
    EXPECT_EQ(availability.activeAppExecutablePath, resolver->tolvin);
    EXPECT_EQ(availability.checkedAt, now.load());

    const auto calls = readClaudeCalls(records);
    // Order matters as well as number: the version is asked first, then the sign-in state.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].arguments, std::vector<std::string> { "--version" });
    EXPECT_EQ(calls[1].arguments, (std::vector<std::string> { "auth", "status", "--text" }));
    for (const auto& call : calls) {
        EXPECT_EQ(call.workingDirectory, project.native());
        EXPECT_EQ(call.environment.at("ANTHROPIC_API_KEY"), "<unset>");
        // The folder of the claude program goes in front of the inherited PATH.
        EXPECT_TRUE(call.environment.at("PATH").starts_with(claudeFixture("claude").parent_path().native() + ":"));
        EXPECT_EQ(call.environment.at("TOLVIN_PROJECT_PATH"), project.native());
    }
}

TEST_F(ClaudeHealthCheckerTest, OverlappingChecksShareOneEvaluationAndTheAnswerIsCached)
{
    // A `doctor` that waits for the test, so the first evaluation stays in flight.
    const auto gate = temporary.path() / "go";
    // The loop ends with status 0 once the gate file exists, so the doctor step then counts as
    // passed.
    resolver->tolvin = writeScript(temporary.path() / "slow/tolvin", "while [ ! -e \"" + gate.native() + "\" ]; do sleep 0.02; done").native();
    const auto checker = makeChecker(10);
    auto first = std::async(std::launch::async, [&] { return checker->check(project, false); });
    // The sign-in probe comes before doctor, so its record shows that the first evaluation is well
    // under way and cannot finish until the gate opens.
    ASSERT_TRUE(eventually([&] { return !probes("auth").empty(); }));
    // The forced check must find the evaluation still running and wait for it.
    auto forced = std::async(std::launch::async, [&] { return checker->check(project, true); });
    // The result is kept and asserted after the gate is open. Leaving the test here would make the
    // futures' destructors wait for a script that is still looping.
    const bool hasForcedJoined = eventually([&] { return checker->waitingCheckCount() == 1; });
    FileSystem::writeFileAtomically(gate, "");
    ASSERT_TRUE(hasForcedJoined);
    const auto answer = first.get();
    EXPECT_EQ(answer.code, CoreClaudeAgentAvailabilityCode::healthy);
    // The whole record is equal, check time included, and a single version probe was run for both
    // callers.
    EXPECT_EQ(forced.get(), answer);
    EXPECT_EQ(probes("--version").size(), 1u);

    // Five seconds is within the lifetime of ten, so the stored answer comes back and no new probe
    // is recorded.
    now = now.load() + std::chrono::seconds(5);
    EXPECT_EQ(checker->check(project, false), answer);
    EXPECT_EQ(probes("--version").size(), 1u);
    // Past its lifetime, or when forced, the answer is made afresh.
    now = now.load() + std::chrono::seconds(6);
    // The clock now stands 5 + 6 = 11 seconds past the first check, beyond the ten allowed. This
    // makes the second version probe and the forced check below makes the third.
    EXPECT_NE(checker->check(project, false).checkedAt, answer.checkedAt);
    checker->check(project, true);
    EXPECT_EQ(probes("--version").size(), 3u);
}

TEST_F(ClaudeHealthCheckerTest, EachFailureHasItsRecord)
{
    using Code = CoreClaudeAgentAvailabilityCode;
    // Exits without printing a word, which is why the expected message ends in "unknown error".
    const auto failingClaude = writeScript(temporary.path() / "bad/claude", "exit 1").native();
    // The text goes to the error stream with spaces around it, and the expected message carries it
    // trimmed.
    const auto failingDoctor = writeScript(temporary.path() / "bad/tolvin", "echo '  Unknown option: --x  ' >&2; exit 2").native();
    // The two flags say which paths the record holds. A path stays in the record when its own
    // probe fails, while a failure before the tool is looked up leaves hasTolvin false.
    struct Case {
        const char* name;
        std::function<void()> arrange;
        Code code;
        std::string message;
        CoreClaudeAuthMode authMode;
        bool hasClaude;
        bool hasTolvin;
    };
    // The capitals show that the wording is matched without regard to case.
    const auto notSignedIn = [this] {
        environment["FAKE_CLAUDE_AUTH_EXIT"] = "1";
        environment["FAKE_CLAUDE_AUTH_TEXT"] = "NOT LOGGED IN";
    };
    const std::vector<Case> cases {
        { "no agent", [&] { resolver->claude.reset(); }, Code::installFailed, "Claude CLI is missing and auto-install failed.",
            CoreClaudeAuthMode::unavailable, false, false },
        { "no agent, an installer that only reports", [&] {
             resolver->claude.reset();
             // With this switched off the outcome is reported as a missing program instead of a
             // failed install.
             installer->installsOnDemand = false;
         },
            Code::claudeMissing, "Claude CLI was not found.", CoreClaudeAuthMode::unavailable, false, false },
        { "version fails", [&] { resolver->claude = failingClaude; }, Code::probeFailed, "Claude version probe failed: unknown error",
            CoreClaudeAuthMode::unavailable, true, false },
        { "version cannot run", [&] { resolver->claude = (temporary.path() / "gone/claude").native(); }, Code::probeFailed,
            "Failed to run Claude version probe.", CoreClaudeAuthMode::unavailable, true, false },
        { "not signed in, no key", notSignedIn, Code::companyKeyMissing,
            "Claude is not logged in and no company API key is set for this session.", CoreClaudeAuthMode::unavailable, true, false },
        { "signed in by its words", [&] {
             // The exit status is still 1, so here the words decide and the agent counts as signed
             // in.
             environment["FAKE_CLAUDE_AUTH_EXIT"] = "1";
             environment["FAKE_CLAUDE_AUTH_TEXT"] = "Logged in with an API token";
         },
            Code::healthy, "Claude and Tolvin CLIs are ready.", CoreClaudeAuthMode::personalAuth, true, true },
        { "auth token", [&] {
             // Same failed sign-in as before, but a token in the configuration lets the check go
             // on and sets the mode to companyKey.
             notSignedIn();
             configuration["ANTHROPIC_AUTH_TOKEN"] = " token ";
         },
            Code::healthy, "Claude and Tolvin CLIs are ready.", CoreClaudeAuthMode::companyKey, true, true },
        { "no tool", [&] { resolver->tolvin.reset(); }, Code::tolvinMissing, "Tolvin CLI was not found.", CoreClaudeAuthMode::personalAuth,
            true, false },
        { "doctor fails", [&] { resolver->tolvin = failingDoctor; }, Code::probeFailed, "`tolvin doctor` failed: Unknown option: --x",
            CoreClaudeAuthMode::personalAuth, true, true },
        { "doctor cannot run", [&] { resolver->tolvin = (temporary.path() / "gone/tolvin").native(); }, Code::probeFailed,
            "Failed to run `tolvin doctor`.", CoreClaudeAuthMode::personalAuth, true, true },
    };
    // Each case changes the fixture in place, so the loop restores everything a case may touch
    // before arranging the next one.
    const auto originalEnvironment = environment;
    for (const auto& testCase : cases) {
        environment = originalEnvironment;
        configuration.clear();
        resolver->claude = claudeFixture("claude").native();
        resolver->tolvin = fakeTolvinFixture().native();
        installer->installsOnDemand = true;
        testCase.arrange();
        // A new checker for each case, because project and clock stay the same and a reused one
        // could answer from its cache.
        const auto availability = makeChecker()->check(project, false);
        EXPECT_EQ(availability.code, testCase.code) << testCase.name;
        EXPECT_EQ(availability.message, testCase.message) << testCase.name;
        EXPECT_EQ(availability.authMode, testCase.authMode) << testCase.name;
        EXPECT_EQ(availability.claudeExecutable.has_value(), testCase.hasClaude) << testCase.name;
        EXPECT_EQ(availability.tolvinExecutable.has_value(), testCase.hasTolvin) << testCase.name;
        EXPECT_EQ(availability.projectPath, project.native()) << testCase.name;
    }
    // The store is shared by all the cases, so this also shows that the auth token was not kept as
    // a company API key.
    EXPECT_EQ(keyStore->companyAPIKey(), std::nullopt);
}

TEST_F(ClaudeHealthCheckerTest, AKeyFromTheConfigurationIsKeptForLaterTurns)
{
    environment["FAKE_CLAUDE_AUTH_EXIT"] = "1";
    environment["FAKE_CLAUDE_AUTH_TEXT"] = "Not logged in";
    // The spaces are there to be trimmed: the store is expected to hold exactly "sk-company".
    configuration["Tolvin_ANTHROPIC_API_KEY"] = "  sk-company ";
    const auto availability = makeChecker()->check(project, false);
    EXPECT_EQ(availability.authMode, CoreClaudeAuthMode::companyKey);
    EXPECT_EQ(availability.code, CoreClaudeAgentAvailabilityCode::healthy);
    EXPECT_EQ(keyStore->companyAPIKey(), "sk-company");
    // The configured key must not show up under its own name in the environment of the claude
    // probes.
    for (const auto& call : readClaudeCalls(records))
        EXPECT_EQ(call.environment.at("Tolvin_ANTHROPIC_API_KEY"), "<unset>");
}

TEST_F(ClaudeHealthCheckerTest, ACheckWithoutAProjectUsesTheEnvironmentsProject)
{
    // The trailing slash is dropped in the record. The test does not create this folder, and the
    // probe is expected to run in the test's own current directory.
    environment["TOLVIN_ACTIVE_PROJECT_PATH"] = "/boards/current/";
    const auto availability = makeChecker()->check(std::nullopt, false);
    EXPECT_EQ(availability.code, CoreClaudeAgentAvailabilityCode::healthy);
    EXPECT_EQ(availability.projectPath, "/boards/current");
    EXPECT_EQ(readClaudeCalls(records).at(0).workingDirectory, stdfs::current_path().native());
}

} // namespace
