/*
 * Checks how the health checker turns a chain of steps into one answer: find codex, run its
 * version and login probes, find tolvin, run its doctor command, and stop at the first step that
 * fails. Most tests use a scripted resolver and process runner with a clock they move by hand, so
 * no process starts and no time has to pass. They count the recorded probes to tell a fresh
 * evaluation, which costs three when all goes well, from a cached or shared one. One test runs the
 * real resolver and runner against fixture programs instead.
 */
#include "CodexTestSupport.hpp"
#include "Codex/CoreCodexCLIExecutableResolver.hpp"
#include "Codex/CoreCodexCLIHealthChecker.hpp"
#include "AgentCLI/CoreCodexCLIProcessError.hpp"
#include "AgentCLI/CoreCodexCLIProcessRunner.hpp"
#include "support/LogCapture.hpp"
#include "Platform/FileSystem.hpp"

#include <gtest/gtest.h>

#include <condition_variable>
#include <thread>

using namespace tolvin;
using namespace tolvin::testing;
namespace stdfs = std::filesystem;
using Code = CoreCodexAgentAvailabilityCode;

namespace {

using Lines = std::vector<std::string>;

// The answers are read at call time, so a test can install or remove a tool between two checks of
// the same checker. An empty optional means the tool was not found.
class FakeResolver final : public CoreCodexCLIResolving {
public:
    std::optional<std::string> codex = "/opt/codex/bin/codex";
    std::optional<std::string> tolvin = "/opt/tolvin/bin/tolvin";
    std::optional<std::string> resolveCodexExecutable() const override { return codex; }
    std::optional<std::string> resolveTolvinExecutable() const override { return tolvin; }
};

// Answers each probe by its first argument with a scripted result, or throws.
class FakeProcessRunner final : public CoreCodexCLIProcessRunning {
public:
    // A copy of what one probe was given, to be examined after the check has returned.
    struct Call {
        std::string executable;
        std::vector<std::string> arguments;
        EnvironmentMap environment;
        std::optional<stdfs::path> workingDirectory;
        double timeoutSeconds;
    };

    // Keyed by the first argument alone, so `login status` is scripted under "login".
    std::map<std::string, CoreCodexCLIProcessResult> results;
    // A name in here makes the probe throw, even if a result is scripted for it as well.
    std::set<std::string> failing;
    // run and callCount lock around this list. Tests that read or clear it directly do so only
    // while no check is running on another thread.
    std::vector<Call> calls;
    // Called before each probe answers, outside every lock of the checker.
    std::function<void()> onRun;

    CoreCodexCLIProcessResult run(const std::string& executable, const std::vector<std::string>& arguments, const EnvironmentMap& environment,
        const std::optional<stdfs::path>& workingDirectory, const std::optional<std::string>&, double timeoutSeconds, const LineHandler&,
        const LineHandler&, std::stop_token) override
    {
        {
            // The lock covers only the recording. It must be free again before onRun, which may
            // block until another thread has made progress.
            std::lock_guard lock(m_lock);
            calls.push_back({ executable, arguments, environment, workingDirectory, timeoutSeconds });
        }
        if (onRun)
            onRun();
        // The call is already recorded here, so a probe that throws is counted too. Every probe
        // needs at least one argument, since front() on an empty vector is undefined.
        if (failing.contains(arguments.front()))
            throw CoreCodexCLIProcessError::launchFailed("Exec format error");
        const auto result = results.find(arguments.front());
        // An unscripted probe gets a default result. The healthy cases rely on that passing for
        // `--version` and `doctor`.
        return result == results.end() ? CoreCodexCLIProcessResult {} : result->second;
    }

    size_t callCount()
    {
        std::lock_guard lock(m_lock);
        return calls.size();
    }

private:
    std::mutex m_lock;
};

CoreCodexCLIProcessResult exited(int32_t code, Lines stdoutLines = {}, Lines stderrLines = {})
{
    return { .exitCode = code, .stdoutLines = std::move(stdoutLines), .stderrLines = std::move(stderrLines) };
}

class HealthCheckerTest : public ::testing::Test {
protected:
    // The accepted login line is on stderr and indented, so the checker has to read that stream
    // and ignore leading spaces.
    HealthCheckerTest() { runner->results["login"] = exited(0, {}, { "  Logged in using ChatGPT" }); }

    CoreCodexCLIHealthChecker makeChecker()
    {
        // Answers stay valid for 10 seconds by the fixture's clock. Both lambdas read the fields
        // at call time, so changing now or environment affects a checker that already exists. The
        // resolver and runner are handed over here, so a test that swaps them must do so first.
        return CoreCodexCLIHealthChecker(resolver, runner, 10, [this] { return environment; }, [this] { return now; });
    }

    std::shared_ptr<FakeResolver> resolver = std::make_shared<FakeResolver>();
    std::shared_ptr<FakeProcessRunner> runner = std::make_shared<FakeProcessRunner>();
    // PATH has more than the four entries a log preview shows, and the inherited project path lets
    // a test see whether a check replaced it.
    EnvironmentMap environment { { "PATH", "/a:/b:/c:/d:/e:/f" }, { "TOLVIN_PROJECT_PATH", "/inherited" } };
    // Read once per test and then still, so timestamps can be compared exactly.
    Date now = std::chrono::system_clock::now();
};

} // namespace

TEST_F(HealthCheckerTest, AnswersWithTheFirstProbeThatFails)
{
    const std::string codex = "/opt/codex/bin/codex";
    const std::string tolvin = "/opt/tolvin/bin/tolvin";
    // Each row changes one thing in an otherwise healthy setup and names the full expected answer.
    // The rows follow the order of the steps, and the paths in the answer show how far the check
    // got.
    const struct {
        std::string name;
        std::function<void(FakeResolver&, FakeProcessRunner&)> setUp;
        Code code;
        // The doctor message prefers stderr and falls back to stdout, trimmed: "out" with "err"
        // gives "err", while "  no project here  " alone on stdout is used without its spaces. The
        // version probe doesn't fall back: blank stderr gives "unknown error" even though stdout
        // holds "codex 1.0".
        std::string message;
        // Set in every row except the one where codex itself is missing, since the later failures
        // happen after it was found.
        std::optional<std::string> codexExecutable;
        // Set only once the tool was looked up and found, so a failed version or login probe
        // leaves it empty.
        std::optional<std::string> tolvinExecutable;
        // Empty means that the check must log nothing at all.
        std::string logLine;
    } cases[] = {
        { "no codex", [](FakeResolver& resolver, FakeProcessRunner&) { resolver.codex.reset(); }, Code::codexMissing,
            "Codex CLI was not found. Ensure `codex` is on PATH, available in the active Python environment, or set `TOLVIN_CODEX_CLI_PATH`.",
            std::nullopt, std::nullopt, "codex_health_codex_missing" },
        { "version throws", [](FakeResolver&, FakeProcessRunner& runner) { runner.failing.insert("--version"); }, Code::probeFailed,
            "Failed to run Codex CLI version probe.", codex, std::nullopt, "codex_version_failed" },
        { "version fails silently", [](FakeResolver&, FakeProcessRunner& runner) { runner.results["--version"] = exited(1, { "codex 1.0" }, { "", "  " }); },
            Code::probeFailed, "Codex version probe failed: unknown error", codex, std::nullopt, "codex_version_nonzero" },
        { "login throws", [](FakeResolver&, FakeProcessRunner& runner) { runner.failing.insert("login"); }, Code::probeFailed,
            "Failed to run Codex login status probe.", codex, std::nullopt, "codex_login_status_failed" },
        { "logged in but failing", [](FakeResolver&, FakeProcessRunner& runner) { runner.results["login"] = exited(1, { "Logged in using an API key" }); },
            Code::codexNotLoggedIn, "Codex CLI is not logged in. Run `codex login`.", codex, std::nullopt, "codex_login_not_ready" },
        { "not logged in", [](FakeResolver&, FakeProcessRunner& runner) { runner.results["login"] = exited(0, { "Not logged in" }); }, Code::codexNotLoggedIn,
            "Codex CLI is not logged in. Run `codex login`.", codex, std::nullopt, "codex_login_not_ready" },
        { "signed in with an API key",
            [](FakeResolver&, FakeProcessRunner& runner) {
                // The first line counts as signed in, although it doesn't say "Logged in". The "No
                // API key configured" row contains the same words as this one, so a plain
                // substring search would accept both. The exit code matters as well: a "Logged in"
                // line with exit code 1 is refused.
                runner.results["login"] = exited(0, { "API key configured - sk-test-***bcdef", "Authentication is checked when you send a request." });
            },
            Code::healthy, "Codex and Tolvin CLIs are ready.", codex, tolvin, "" },
        { "no API key", [](FakeResolver&, FakeProcessRunner& runner) { runner.results["login"] = exited(0, { "No API key configured" }); },
            Code::codexNotLoggedIn, "Codex CLI is not logged in. Run `codex login`.", codex, std::nullopt, "codex_login_not_ready" },
        { "no tool", [](FakeResolver& resolver, FakeProcessRunner&) { resolver.tolvin.reset(); }, Code::tolvinMissing,
            "Tolvin CLI was not found. Ensure `tolvin` is installed on PATH, available in your local TolvinCore build output, or set `TOLVIN_TOLVIN_CLI_PATH`.",
            codex, std::nullopt, "codex_health_tolvin_missing" },
        { "doctor throws", [](FakeResolver&, FakeProcessRunner& runner) { runner.failing.insert("doctor"); }, Code::probeFailed, "Failed to run `tolvin doctor`.",
            codex, tolvin, "tolvin_doctor_failed" },
        { "doctor fails", [](FakeResolver&, FakeProcessRunner& runner) { runner.results["doctor"] = exited(3, { "  no project here  " }); }, Code::probeFailed,
            "`tolvin doctor` failed: no project here", codex, tolvin, "tolvin_doctor_nonzero" },
        { "doctor fails with errors", [](FakeResolver&, FakeProcessRunner& runner) { runner.results["doctor"] = exited(3, { "out" }, { "err" }); },
            Code::probeFailed, "`tolvin doctor` failed: err", codex, tolvin, "tolvin_doctor_nonzero" },
        { "healthy", [](FakeResolver&, FakeProcessRunner&) {}, Code::healthy, "Codex and Tolvin CLIs are ready.", codex, tolvin, "" },
    };
    for (const auto& testCase : cases) {
        // New fakes for each row, so one row's script can't leak into the next. The constructor
        // prepared only the first runner, hence the login result is set again below.
        resolver = std::make_shared<FakeResolver>();
        runner = std::make_shared<FakeProcessRunner>();
        runner->results["login"] = exited(0, {}, { "  Logged in using ChatGPT" });
        testCase.setUp(*resolver, *runner);
        const LogCapture log;
        const auto availability = makeChecker().check("/work/project", false);
        EXPECT_EQ(availability.code, testCase.code) << testCase.name;
        EXPECT_EQ(availability.message, testCase.message) << testCase.name;
        EXPECT_EQ(availability.codexExecutable, testCase.codexExecutable) << testCase.name;
        EXPECT_EQ(availability.tolvinExecutable, testCase.tolvinExecutable) << testCase.name;
        // The time comes from the injected clock, in failed answers as well as healthy ones.
        EXPECT_EQ(availability.checkedAt, now) << testCase.name;
        if (testCase.logLine.empty()) {
            EXPECT_TRUE(log.lines().empty()) << testCase.name;
        } else {
            EXPECT_TRUE(log.contains(testCase.logLine)) << testCase.name;
        }
    }
}

TEST_F(HealthCheckerTest, ProbesWithTheAgentsFolderFirstAndTheProjectForTheTool)
{
    const LogCapture log;
    resolver->tolvin.reset();
    makeChecker().check("/work/./project", false);
    // The preview is cut to the first four of the six PATH entries.
    EXPECT_TRUE(log.lineWith("codex_health_tolvin_missing").ends_with("path_preview=/a:/b:/c:/d")) << log.lineWith("codex_health_tolvin_missing");

    resolver->tolvin = "/opt/tolvin/bin/tolvin";
    // The check above already ran the version and login probes before it missed the tool; without
    // this the count below would be five.
    runner->calls.clear();
    makeChecker().check("/work/./project", false);
    ASSERT_EQ(runner->calls.size(), 3u);
    EXPECT_EQ(runner->calls[0].arguments, (std::vector<std::string> { "--version" }));
    EXPECT_EQ(runner->calls[1].arguments, (std::vector<std::string> { "login", "status" }));
    EXPECT_EQ(runner->calls[2].arguments, (std::vector<std::string> { "doctor" }));
    // The codex probes get the folder of the codex executable in front of PATH, whereas doctor
    // gets PATH unchanged.
    EXPECT_EQ(runner->calls[0].environment.at("PATH"), "/opt/codex/bin:/a:/b:/c:/d:/e:/f");
    EXPECT_EQ(runner->calls[2].environment.at("PATH"), "/a:/b:/c:/d:/e:/f");
    // The project path is passed on as written, with its dot, and replaces the inherited value.
    EXPECT_EQ(runner->calls[2].environment.at("TOLVIN_PROJECT_PATH"), "/work/./project");
    EXPECT_EQ(runner->calls[2].workingDirectory, stdfs::path("/work/./project"));
    // In seconds: 8 for each codex probe and 12 for doctor.
    EXPECT_EQ((std::vector<double> { runner->calls[0].timeoutSeconds, runner->calls[1].timeoutSeconds, runner->calls[2].timeoutSeconds }),
        (std::vector<double> { 8, 8, 12 }));

    // Without a project the tool keeps what the environment already says.
    runner->calls.clear();
    makeChecker().check(std::nullopt, false);
    EXPECT_EQ(runner->calls[2].environment.at("TOLVIN_PROJECT_PATH"), "/inherited");
    // With no project, doctor isn't given a working directory either.
    EXPECT_FALSE(runner->calls[2].workingDirectory);
}

TEST_F(HealthCheckerTest, CachesEveryAnswerPerProjectUntilItExpires)
{
    auto checker = makeChecker();
    // Starts with a failure, to show that bad answers are cached as well as good ones.
    resolver->codex.reset();
    const auto missing = checker.check("/work/project", false);
    EXPECT_EQ(missing.code, Code::codexMissing);

    resolver->codex = "/opt/codex/bin/codex";
    const auto checkedAt = now;
    now += std::chrono::seconds(9);
    // Codex is installed by now, yet the old answer comes back: it is 9 seconds old, under the
    // limit of 10. The different spelling of the path leads to the same entry.
    EXPECT_EQ(checker.check("/work/./project", false), missing);
    EXPECT_EQ(runner->callCount(), 0u);

    // Forcing skips the entry that is still valid and replaces it, as the unforced check below
    // shows by returning the same answer without new probes.
    const auto forced = checker.check("/work/project", true);
    EXPECT_EQ(forced.code, Code::healthy);
    EXPECT_EQ(runner->callCount(), 3u);
    EXPECT_EQ(checker.check("/work/project", false), forced);
    EXPECT_NE(forced.checkedAt, checkedAt);

    // No project is a cache key of its own, so this check runs three more probes instead of
    // reusing the project's answer.
    EXPECT_EQ(checker.check(std::nullopt, false).code, Code::healthy);
    EXPECT_EQ(runner->callCount(), 6u);
    // The project's entry is now 11 seconds old, past the limit, so the next check probes again
    // and the total goes from 6 to 9.
    now += std::chrono::seconds(11);
    checker.check("/work/project", false);
    EXPECT_EQ(runner->callCount(), 9u);
}

TEST_F(HealthCheckerTest, OverlappingChecksOfOneProjectShareOneEvaluation)
{
    // The second check starts once the first is probing, and it has joined once it has read
    // the clock for the expired cache entry: it does so holding the checker's lock, right
    // before it looks for a running evaluation.
    std::mutex lock;
    std::condition_variable changed;
    bool isFirstProbing = false;
    bool hasSecondReadClock = false;
    // Each thread has its own copy, and only the second check's thread sets it. The clock callback
    // can thus tell who is calling, and the first check's readings don't count as the second one's
    // arrival.
    static thread_local bool isSecondCheck = false;
    auto checker = CoreCodexCLIHealthChecker(resolver, runner, 10, [this] { return environment; }, [&] {
        if (isSecondCheck) {
            std::lock_guard guard(lock);
            hasSecondReadClock = true;
            changed.notify_all();
        }
        return now;
    });
    // Fills the cache before onRun is set, so this check can't block. The next line makes the
    // entry 20 seconds old, which is what brings the second check to read the clock.
    checker.check("/work/project", false);
    now += std::chrono::seconds(20);
    // The filling check's probes are subtracted at the end.
    const auto probesBefore = runner->callCount();

    runner->onRun = [&] {
        std::unique_lock guard(lock);
        isFirstProbing = true;
        changed.notify_all();
        // Waiting releases the mutex, so the clock callback can take it and set the flag. The flag
        // stays set, so the first check's remaining probes pass straight through.
        changed.wait(guard, [&] { return hasSecondReadClock; });
    };
    CoreCodexAgentAvailability first;
    CoreCodexAgentAvailability second;
    std::thread firstCheck([&] { first = checker.check("/work/project", false); });
    {
        std::unique_lock guard(lock);
        // Holds back the second check until the first is inside a probe; started earlier, it could
        // become the one that evaluates.
        changed.wait(guard, [&] { return isFirstProbing; });
    }
    std::thread secondCheck([&] {
        isSecondCheck = true;
        second = checker.check("/work/project", false);
    });
    // Both results are written on the threads and may be read only after these joins.
    firstCheck.join();
    secondCheck.join();
    EXPECT_EQ(first, second);
    // Two separate evaluations would have made six probes.
    EXPECT_EQ(runner->callCount() - probesBefore, 3u);
}

// Runs outside the fixture because it needs the real resolver and runner. Both programs are named
// by override variables, so the result doesn't depend on what is installed. The lambdas refer to
// the local environment, which is declared before the checker and so outlives it.
TEST(CoreCodexCLIHealthChecker, ReportsHealthyWithTheFakeAgentAndTool)
{
    TemporaryDirectory temporary { "codex-health-test" };
    const EnvironmentMap environment {
        { "PATH", "/usr/bin:/bin" },
        { "FAKE_CODEX_DIR", temporary.path().native() },
        { "TOLVIN_CODEX_CLI_PATH", codexFixture("codex").native() },
        { "TOLVIN_TOLVIN_CLI_PATH", codexFixture("tolvin").native() },
    };
    const auto resolver = std::make_shared<CoreCodexCLIExecutableResolver>(CoreCodexCLIExecutableResolver::Configuration {
        .environmentProvider = [&] { return environment; },
        .shellLookup = {},
        .repoRootHintsProvider = [] { return std::vector<std::string> {}; },
        .appBundleBinHintsProvider = [] { return std::vector<std::string> {}; },
    });
    CoreCodexCLIHealthChecker checker(resolver, std::make_shared<CoreCodexCLIProcessRunner>(temporary.path()), 10, [&] { return environment; });
    const auto availability = checker.check(temporary.path(), false);
    EXPECT_EQ(availability.code, Code::healthy) << availability.message;
    EXPECT_EQ(availability.codexExecutable, codexFixture("codex").native());
}

TEST_F(HealthCheckerTest, AConditionThatPersistsIsLoggedOnceUntilItChanges)
{
    // One capture spans the whole test, so the counts below are running totals.
    const LogCapture log;
    auto checker = makeChecker();
    resolver->codex.reset();
    // Forced, because a cached answer would skip the evaluation and the test would say nothing
    // about repeated logging.
    for (int check = 0; check < 3; ++check)
        EXPECT_EQ(checker.check("/work/project", true).code, Code::codexMissing);
    EXPECT_EQ(log.count("codex_health_codex_missing"), 1u);

    // Another project is its own subject.
    checker.check("/work/other", true);
    EXPECT_EQ(log.count("codex_health_codex_missing"), 2u);

    // Installed, then gone again: each change is logged once more.
    resolver->codex = "/opt/codex/bin/codex";
    // The healthy answer ends the logged condition, which lets the next miss be logged again.
    EXPECT_EQ(checker.check("/work/project", true).code, Code::healthy);
    resolver->codex.reset();
    checker.check("/work/project", true);
    checker.check("/work/project", true);
    // The three lines are the project's first miss, the other project's miss and the project's
    // miss after recovery. The last two checks together add only one.
    EXPECT_EQ(log.count("codex_health_codex_missing"), 3u);
}
