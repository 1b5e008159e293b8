// The execution step with fake interpreters: every outcome of the candidate loop, the
// module checks and installs, and the temporary files.
#include "PythonExecTestSupport.hpp"

#include "Platform/Process.hpp"
#include "support/GoldenFile.hpp"

#include <sys/stat.h>

namespace tolvin {
namespace {

using namespace testing;
using namespace std::chrono_literals;
using Status = PythonDependencyInstallStatus;

// Starts with a space because it is appended straight after the sentence before it. It ends the
// text of each missing_modules answer expected in these tests, whether one interpreter was tried
// or several.
constexpr std::string_view closingSentence = " Retry with stdlib-only code or use an interpreter/environment that already includes required modules.";
// Expected just where the install result is skippedByPolicy, and placed directly after the list of
// modules, ahead of any "Auto-install attempts failed" part. A failed or a finished install leaves
// it out.
constexpr std::string_view policySentence
    = " Auto-install is disabled by policy (set TOLVIN_PYTHON_ALLOW_MODULE_INSTALL=1 to enable project-env installs).";

// The arguments of a run that differ between tests. With the defaults no module is required, so
// the module check is skipped, and no output file is looked for.
struct RunOptions {
    std::vector<std::string> args {};
    double timeoutSeconds = 120;
    std::vector<std::string> requiredModules {};
    std::vector<std::string> outputGlobs {};
};

// GoogleTest builds a new fixture for each test, so folders, recorded calls and the install answer
// do not carry over from one test to the next.
class PythonExecExecution : public ::testing::Test {
protected:
    // Each fake needs a folder of its own: the file is called python3 in each of them and
    // calls.log lies beside it. Two fakes with the same `name` in one test would overwrite each
    // other and share a log.
    fs::path interpreter(const FakeInterpreter& fake, std::string_view name = "a") const
    {
        return fake.writeTo(m_bin.path() / name / "python3");
    }

    // Goes straight to the candidate loop with a given list, so no managed interpreter is looked
    // up first. PATH is passed on because the fakes are shell scripts that call tools such as
    // head, touch and sleep.
    PythonExecResponse execute(const std::vector<fs::path>& candidates, const RunOptions& run = {}) const
    {
        std::vector<std::string> paths;
        for (const auto& candidate : candidates)
            paths.push_back(candidate.string());
        return m_tool.runResolvedExecutables(paths, "print('hello')", m_work.path(), run.args, run.timeoutSeconds, run.requiredModules,
            run.outputGlobs, 24000, 64, { { "PATH", "/usr/bin:/bin" } });
    }

    // The error-free launch failure of `path`, as the runner reports it.
    std::string launchFailure(const fs::path& path) const
    {
        // Launches the same path through the runner itself, so the expected text carries whatever
        // wording the platform gives the error instead of a copy of it.
        try {
            PythonExecProcessRunner().run(path, {}, m_work.path(), {}, 5, 256);
        } catch (const std::exception& error) {
            return path.string() + ": " + error.what();
        }
        // Reached when the launch did not throw. The empty text then makes the caller's comparison
        // fail.
        return "";
    }

    // Declared first, so XDG_CACHE_HOME already points at the test's folder when the tool below is
    // built, and stays so until the other members are destroyed.
    PrivateCache m_cache;
    TemporaryDirectory m_work { "tolvin-python-exec-work" };
    TemporaryDirectory m_bin { "tolvin-python-exec-bin" };
    // Shared with m_tool, so a test can set installResult after the tool is built and read the
    // recorded calls afterwards. It must be declared before m_tool, whose initializer uses it.
    std::shared_ptr<FakePythonExecRuntime> m_runtime = std::make_shared<FakePythonExecRuntime>();
    PythonExecTool m_tool { std::nullopt, m_runtime, PythonExecProcessRunner({ .terminationGrace = 200ms, .drainAfterExit = 2s }) };
};

TEST_F(PythonExecExecution, NoCandidateWritesNothing)
{
    // The whole response is compared, so a field set in addition would fail too. The two checks
    // after it show that an empty list is answered before the script folder is created and before
    // the runtime is asked for an environment.
    const auto response = execute({});
    EXPECT_EQ(response, PythonExecResponse::error("managed_runtime_unavailable", "Managed runtime executable is unavailable.", m_work.path()));
    EXPECT_FALSE(fs::exists(m_cache.scriptFolder()));
    EXPECT_EQ(m_runtime->enrichCalls, 0);
}

// How the expected output arises: dirname gives the script folder, head the launcher's first line,
// cat the user's script. The script is written without a final newline, so the bare echo supplies
// it. printf repeats its format for each argument, giving "< a >" for the first and "<>" for the
// empty one.
TEST_F(PythonExecExecution, SuccessRunsTheLauncherWithTheScriptAndCollectsFiles)
{
    // The launcher and the script come first, from the private folder; the script's
    // arguments follow unchanged.
    const auto python = interpreter({ .run = "echo \"$(dirname \"$1\")\"; head -n 1 \"$1\"; cat \"$2\"; echo; printf '<%s>' \"$3\" \"$4\"; "
                                             "echo warn >&2; echo made > made.txt" });
    const auto response = execute({ python }, { .args = { " a ", "" }, .outputGlobs = { "*.txt" } });
    EXPECT_EQ(response.status, "ok");
    EXPECT_FALSE(response.errorCode || response.message);
    EXPECT_EQ(response.pythonExecutable, python.string());
    EXPECT_EQ(response.pythonVersion, "3.99.1");
    EXPECT_EQ(response.workingDirectory, m_work.path().string());
    EXPECT_EQ(response.exitCode, 0);
    EXPECT_TRUE(response.durationMs);
    EXPECT_EQ(response.standardOutput, m_cache.scriptFolder().string() + "\nimport runpy\nprint('hello')\n< a ><>");
    EXPECT_EQ(response.standardError, "warn\n");
    ASSERT_EQ(response.artifacts.size(), 1u);
    // The 5 bytes are "made" and the newline that echo adds.
    EXPECT_EQ(response.artifacts[0],
        (PythonExecArtifact { (m_work.path() / "made.txt").string(), "made.txt", 5, "text/plain", "text" }));
    EXPECT_TRUE(response.missingModules.empty());
    // No module check without modules; the version probe comes last.
    EXPECT_EQ(FakeInterpreter::calls(python), (std::vector<std::string> { "run", "version" }));
    EXPECT_TRUE(m_runtime->installCalls.empty());
    // The folder stays private and empty.
    EXPECT_TRUE(m_cache.leftovers().empty());
    struct stat info {};
    // lstat does not follow links, so a link standing in for the folder would be judged by its own
    // mode. The mask drops the file type bits and leaves the permissions.
    ASSERT_EQ(::lstat(m_cache.scriptFolder().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(PythonExecExecution, FailedRunsKeepTheirOutputAndFiles)
{
    // The file is touched before the exit, so it exists when the run fails. Output, version and
    // files are expected just as after a success; what differs is the error code, the message and
    // the exit status.
    const auto failing = interpreter({ .run = "echo partial; echo boom >&2; touch made.txt; exit 3" });
    const auto failed = execute({ failing }, { .outputGlobs = { "made.txt" } });
    EXPECT_EQ(failed.errorCode, "python_nonzero_exit");
    EXPECT_EQ(failed.message, "Python exited with status 3.");
    EXPECT_EQ(failed.exitCode, 3);
    EXPECT_EQ(failed.standardOutput, "partial\n");
    EXPECT_EQ(failed.standardError, "boom\n");
    EXPECT_EQ(failed.pythonVersion, "3.99.1");
    EXPECT_EQ(failed.artifacts.size(), 1u);

    // Stopped for silence: a time-out, whatever its exit status, with what it printed.
    const auto silent = interpreter({ .run = "echo started; touch late.txt; exec sleep 60" }, "b");
    // The fake uses exec, so sleep replaces the shell and is itself the process that gets stopped.
    // Without exec a child could live on and hold the output pipes open. The half second ends up
    // in the message as 0.5.
    const auto timedOut = execute({ silent }, { .timeoutSeconds = 0.5, .outputGlobs = { "late.txt" } });
    EXPECT_EQ(timedOut.errorCode, "runtime_timeout");
    EXPECT_EQ(timedOut.message, "Python execution exceeded timeout_seconds (0.5).");
    EXPECT_EQ(timedOut.standardOutput, "started\n");
    EXPECT_NE(timedOut.exitCode, 0);
    EXPECT_EQ(timedOut.pythonVersion, "3.99.1");
    EXPECT_EQ(timedOut.artifacts.size(), 1u);
    EXPECT_TRUE(m_cache.leftovers().empty());
}

TEST_F(PythonExecExecution, UnwritableScriptsAreAnswered)
{
    // A temporary folder that is a link to somewhere else is not used.
    const TemporaryDirectory elsewhere("tolvin-python-exec-elsewhere");
    // The script folder would be Tolvin/tmp/python_exec below the cache root. Making tmp a link
    // sends that path into `elsewhere`, which must still be empty at the end.
    FileSystem::createDirectories(m_cache.root() / "Tolvin");
    fs::create_directory_symlink(elsewhere.path(), m_cache.root() / "Tolvin" / "tmp");
    const auto python = interpreter({});
    // A failed write ends the loop. Had it gone on to the second candidate, the answer would name
    // /no/such/python and not the first interpreter.
    const auto response = execute({ python, "/no/such/python" });
    EXPECT_EQ(response.errorCode, "script_write_failed");
    EXPECT_TRUE(response.message->starts_with("Failed to write temporary Python script: ")) << *response.message;
    EXPECT_EQ(response.pythonExecutable, python.string());
    EXPECT_EQ(response.pythonVersion, "3.99.1");
    EXPECT_FALSE(response.exitCode);
    // The version is still probed for the answer, but neither a check nor a run took place.
    EXPECT_EQ(FakeInterpreter::calls(python), std::vector<std::string> { "version" });
    EXPECT_TRUE(fs::is_empty(elsewhere.path()));
}

// One candidate that needs numpy, by what the check and the install say.
struct ModuleCase {
    // Also the name of the fake's folder, so it has to be unique in the table and usable as a file
    // name.
    const char* name;
    std::string preflight;
    PythonDependencyInstallResult install;
    // Empty means that the script is expected to run and succeed.
    std::string errorCode;
    // "PY" stands for the interpreter's path, which is known only once the fake has been written.
    std::string message;
    // The expected lines of calls.log in order. A second "preflight" shows that the modules were
    // checked again after an install.
    std::vector<std::string> calls;
    // Install requests: only what is missing, never a second time.
    size_t installs = 0;
};

TEST_F(PythonExecExecution, ModuleChecksAndInstalls)
{
    // Keeps its state in a file named `checked` in the folder where the check runs: the first call
    // creates it and reports numpy, the second finds it and reports nothing. It therefore needs a
    // work folder that no earlier case has used.
    const std::string missingOnce = "if [ -e checked ]; then echo '[]'; else touch checked; echo '[\"numpy\"]'; fi";
    const std::string alwaysMissing = "echo '[\"numpy\"]'";
    // The message is built from parts: the modules, the policy sentence if the install was
    // skipped, the install's own message if there is one, then the closing sentence. An install
    // that failed without a message gets "dependency installation failed". A message that already
    // ends in a full stop does not get a second one. A check that prints something other than JSON
    // counts as nothing missing and the script runs, while a check that exits with 1 is an error.
    const std::vector<ModuleCase> cases {
        { "allPresent", "echo '[]'", {}, "", "", { "preflight", "run", "version" } },
        { "blockedByPolicy", alwaysMissing, { .status = Status::skippedByPolicy }, "missing_modules",
            "Missing Python modules: numpy." + std::string(policySentence) + std::string(closingSentence), { "preflight", "version" }, 1 },
        { "blockedByPolicyWithMessage", alwaysMissing, { .status = Status::skippedByPolicy, .message = "not allowed here" }, "missing_modules",
            "Missing Python modules: numpy." + std::string(policySentence) + " Auto-install attempts failed: PY: not allowed here." + std::string(closingSentence),
            { "preflight", "version" }, 1 },
        { "installFailedSilently", alwaysMissing, { .status = Status::failed, .message = "" }, "missing_modules",
            "Missing Python modules: numpy. Auto-install attempts failed: PY: dependency installation failed." + std::string(closingSentence),
            { "preflight", "version" }, 1 },
        { "installFailedWithSentence", alwaysMissing, { .status = Status::failed, .message = "pip exited with status 1." }, "missing_modules",
            "Missing Python modules: numpy. Auto-install attempts failed: PY: pip exited with status 1." + std::string(closingSentence),
            { "preflight", "version" }, 1 },
        { "installedButStillMissing", alwaysMissing, { .status = Status::installed, .installedModules = { "numpy" } }, "missing_modules",
            "Missing Python modules: numpy." + std::string(closingSentence), { "preflight", "preflight", "version" }, 1 },
        { "installedAndFound", missingOnce, { .status = Status::installed, .installedModules = { "numpy" } }, "", "",
            { "preflight", "preflight", "run", "version" }, 1 },
        { "checkFails", "echo nope >&2; exit 1", {}, "python_preflight_failed",
            "Python module preflight failed: Invalid plan: python_exec module preflight exited with status 1.", { "preflight", "version" } },
        { "checkPrintsNoJSON", "echo 'not json'", {}, "", "", { "preflight", "run", "version" } },
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const TemporaryDirectory work("tolvin-python-exec-work");
        // The runtime serves all the cases of this test, so calls recorded for the previous one
        // have to go before the count is compared.
        m_runtime->installCalls.clear();
        m_runtime->installResult = testCase.install;
        const auto python = interpreter({ .preflight = testCase.preflight }, testCase.name);
        // Called directly, not through execute(), because each case has its own work folder. Two
        // modules are required but the fake reports at most numpy, so an install request that also
        // named os would show up below.
        const auto response = m_tool.runResolvedExecutables({ python.string() }, "print(1)", work.path(), {}, 120, { "numpy", "os" }, {}, 24000,
            64, { { "PATH", "/usr/bin:/bin" } });
        EXPECT_EQ(response.errorCode.value_or(""), testCase.errorCode);
        auto message = testCase.message;
        // Replaces the two letters and leaves the colon. "Python" in the same text does not match,
        // as the search is case-sensitive.
        if (const auto at = message.find("PY:"); at != std::string::npos)
            message.replace(at, 2, python.string());
        EXPECT_EQ(response.message.value_or(""), message);
        EXPECT_EQ(response.pythonVersion, "3.99.1");
        EXPECT_EQ(response.missingModules, testCase.errorCode == "missing_modules" ? std::vector<std::string> { "numpy" } : std::vector<std::string> {});
        // An exit code belongs to a run of the script, so none may appear when an error is
        // expected: in those cases the script did not start.
        EXPECT_FALSE(testCase.errorCode != "" && response.exitCode);
        EXPECT_EQ(FakeInterpreter::calls(python), testCase.calls);
        EXPECT_EQ(m_runtime->installCalls.size(), testCase.installs);
        // Cases without an install have no first element to look at.
        if (!m_runtime->installCalls.empty()) {
            EXPECT_EQ(m_runtime->installCalls[0].modules, std::vector<std::string> { "numpy" });
        }
        EXPECT_TRUE(m_cache.leftovers().empty());
    }
}

TEST_F(PythonExecExecution, LaterCandidatesTakeOver)
{
    // These parent folders are not created, so starting either path fails.
    const fs::path missingA = m_bin.path() / "none-a" / "python3";
    const fs::path missingB = m_bin.path() / "none-b" / "python3";
    const auto good = interpreter({ .run = "echo fine" }, "good");

    // A candidate that cannot be launched is passed over, and the answer carries no trace of it.
    const auto secondAnswers = execute({ missingA, good });
    EXPECT_EQ(secondAnswers.status, "ok");
    EXPECT_EQ(secondAnswers.pythonExecutable, good.string());
    EXPECT_EQ(secondAnswers.standardOutput, "fine\n");

    const auto neitherStarts = execute({ missingA, missingB });
    EXPECT_EQ(neitherStarts.errorCode, "runtime_launch_failed");
    // With no candidate left, the launch errors are joined by " | " in the order tried, and the
    // answer names the last one. No interpreter ran, so there is no version and no exit code.
    EXPECT_EQ(neitherStarts.message, "Python execution failed to start or run: " + launchFailure(missingA) + " | " + launchFailure(missingB));
    EXPECT_EQ(neitherStarts.pythonExecutable, missingB.string());
    EXPECT_FALSE(neitherStarts.pythonVersion);
    EXPECT_FALSE(neitherStarts.exitCode);

    const auto failingCheck = interpreter({ .preflight = "exit 2" }, "failing-check");
    // As the sole candidate, a failing check gives python_preflight_failed. Here another one
    // follows, so the loop moves on to `good`, whose default check reports nothing missing.
    const auto checkedLater = execute({ failingCheck, good }, { .requiredModules = { "json" } });
    EXPECT_EQ(checkedLater.status, "ok");
    EXPECT_EQ(checkedLater.pythonExecutable, good.string());

    m_runtime->installResult = { .status = Status::skippedByPolicy };
    const auto lacksNumpy = interpreter({ .preflight = "echo '[\"numpy\"]'" }, "numpy");
    const auto lacksBoth = interpreter({ .preflight = "echo '[\"yaml\", \"numpy\"]'" }, "both");
    // The message lists the modules per interpreter in the order its check printed them, "yaml,
    // numpy" and then "numpy". missingModules is their union, sorted and without repeats: numpy,
    // yaml. The interpreter named is again the last one tried.
    const auto bothMissing = execute({ lacksBoth, lacksNumpy }, { .requiredModules = { "yaml", "numpy" } });
    EXPECT_EQ(bothMissing.errorCode, "missing_modules");
    EXPECT_EQ(bothMissing.message, "Missing Python modules across available interpreters: " + lacksBoth.string() + ": yaml, numpy; " + lacksNumpy.string()
            + ": numpy." + std::string(policySentence) + std::string(closingSentence));
    EXPECT_EQ(bothMissing.missingModules, (std::vector<std::string> { "numpy", "yaml" }));
    EXPECT_EQ(bothMissing.pythonExecutable, lacksNumpy.string());
    EXPECT_TRUE(m_cache.leftovers().empty());
}

TEST(PythonExecLauncher, SetsCPUAndDataLimitsThenRunsTheScript)
{
    tolvin::testing::expectMatchesGolden(PythonExecTool::launcherScript(30), "Agent/PythonExec/launcher-30.py");
    // The soft limit is the time-out rounded up plus one second, the hard limit twice that: 0.5
    // rounds up to 1, which gives 2 and 4, and 30 gives 31 and 62. RLIMIT_CPU counts processor
    // time, so a sleeping script does not use it up and needs the time-out instead.
    for (const auto& [timeout, pair] : std::vector<std::pair<double, std::string>> { { 30, "(31, 62)" }, { 0.5, "(2, 4)" }, { 0, "(1, 2)" }, { 600, "(601, 1202)" } })
        EXPECT_NE(PythonExecTool::launcherScript(timeout).find("RLIMIT_CPU, " + pair + ")"), std::string::npos) << timeout;
    EXPECT_NE(PythonExecTool::launcherScript(1).find("resource.RLIMIT_DATA, (2000000000, 2000000000)"), std::string::npos);
    // RLIMIT_AS would count all reserved address space, including mappings that are not data. The
    // launcher is expected to limit data alone.
    EXPECT_EQ(PythonExecTool::launcherScript(1).find("RLIMIT_AS"), std::string::npos);
}

TEST(PythonExecLauncher, TimeOutTextsKeepOneDecimalForWholeSeconds)
{
    // Whole seconds gain ".0", while fractions appear in their short form: 1.25 stays 1.25, and
    // 0.1 does not turn into a long binary expansion.
    for (const auto& [seconds, text] : std::vector<std::pair<double, std::string>> { { 30, "30.0" }, { 45, "45.0" }, { 0.5, "0.5" }, { 600, "600.0" }, { 1.25, "1.25" }, { 0.1, "0.1" } })
        EXPECT_EQ(PythonExecTool::timeoutMessage(seconds), "Python execution exceeded timeout_seconds (" + text + ").");
}

} // namespace
} // namespace tolvin
