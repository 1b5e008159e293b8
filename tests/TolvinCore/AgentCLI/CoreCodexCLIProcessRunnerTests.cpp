/*
 * Starts real child processes through the runner and checks the lines, exit status, idle limit,
 * cancelling, launch errors and PATH that result. Shell snippets go through runShell, which
 * records what the line handlers receive beside the returned result, so that the two can be
 * compared. The PATH tests call the runner directly with small scripts written below a temporary
 * folder. The runner is given that same folder and puts its Python shim there.
 */
#include "AgentCLI/CoreCodexCLIProcessError.hpp"
#include "AgentCLI/CoreCodexCLIProcessRunner.hpp"
#include "Platform/FileSystem.hpp"
#include "support/ExecutableFile.hpp"
#include "support/LogCapture.hpp"
#include "support/ProcessEnd.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace tolvin;
using namespace tolvin::testing;
namespace stdfs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;

// Seconds: long enough for a script to start and print its first line on a busy machine;
// no idle limit that must spare a child until then is shorter.
constexpr double startupAllowance = 3;

// The lines "0" to "<count - 1>".
Lines countTo(int count)
{
    Lines lines;
    for (int line = 0; line < count; ++line)
        lines.push_back(std::to_string(line));
    return lines;
}

// What run returned, next to the lines its handlers were given while the child ran.
struct ShellRun {
    CoreCodexCLIProcessResult result;
    Lines stdoutCallbacks;
    Lines stderrCallbacks;
};

class ProcessRunnerTest : public ::testing::Test {
protected:
    // A line is recorded before onStdout sees it, so onStdout may ask for a stop at that point. If
    // run throws, the recorded lines are lost with the local ShellRun, and a caller that needs one
    // must take it out through onStdout.
    ShellRun runShell(const std::string& script, double timeoutSeconds = 0, std::optional<std::string> standardInput = std::nullopt,
        std::stop_token stop = {}, const CoreCodexCLIProcessRunning::LineHandler& onStdout = {})
    {
        ShellRun run;
        run.result = runner.run("/bin/sh", { "-c", script }, { { "PATH", "/usr/bin:/bin" } }, std::nullopt, standardInput, timeoutSeconds,
            [&](const std::string& line) {
                run.stdoutCallbacks.push_back(line);
                if (onStdout)
                    onStdout(line);
            },
            [&](const std::string& line) { run.stderrCallbacks.push_back(line); }, stop);
        return run;
    }

    // Must stay above the runner, which is constructed from its path.
    TemporaryDirectory temporary { "codex-runner-test" };
    CoreCodexCLIProcessRunner runner { temporary.path() };
};

} // namespace

TEST_F(ProcessRunnerTest, CutsOutputIntoLinesWithoutLineEnds)
{
    // An unfinished last line still counts, and a carriage return at a line's end is dropped, so
    // the lone one in the second row leaves an empty line. A byte that is not valid UTF-8 becomes
    // U+FFFD. Spaces and tabs stay, but the Unicode line separator U+2028 and next-line character
    // U+0085 are cut from the ends.
    const struct {
        std::string script;
        Lines lines;
    } cases[] = {
        { "printf 'one\\r\\ntwo'", { "one", "two" } },
        { "printf 'a\\n\\nb\\n\\r'", { "a", "", "b", "" } },
        { "printf 'x\\377y\\n'", { "x\xEF\xBF\xBDy" } },
        { "printf '  kept\\t\\n'", { "  kept\t" } },
        { "printf '\\342\\200\\250tail\\302\\205\\n'", { "tail" } },
    };
    for (const auto& testCase : cases) {
        const auto run = runShell(testCase.script);
        EXPECT_EQ(run.result.stdoutLines, testCase.lines) << testCase.script;
        EXPECT_EQ(run.stdoutCallbacks, testCase.lines) << testCase.script;
        EXPECT_EQ(run.result.exitCode, 0);
    }
}

TEST_F(ProcessRunnerTest, KeepsStreamsApartAndReturnsAFailingStatus)
{
    const auto run = runShell("echo out-1; echo err-1 >&2; echo out-2; exit 3");
    EXPECT_EQ(run.result.stdoutLines, (Lines { "out-1", "out-2" }));
    EXPECT_EQ(run.result.stderrLines, (Lines { "err-1" }));
    EXPECT_EQ(run.stderrCallbacks, (Lines { "err-1" }));
    // A failing status is a normal result and not an exception; the caller has to look at it.
    EXPECT_EQ(run.result.exitCode, 3);
    EXPECT_FALSE(run.result.timedOut);
    EXPECT_GE(run.result.durationMs, 0);
}

TEST_F(ProcessRunnerTest, WritesLargeInputWhileReadingOutput)
{
    // Far more than a pipe holds in both directions: written before reading, it would deadlock.
    std::string input;
    for (int line = 0; line < 200000; ++line)
        input += "line " + std::to_string(line) + "\n";
    const auto run = runShell("cat", 0, input);
    // Stops the test here on a short read, since back() on an empty list is undefined.
    ASSERT_EQ(run.result.stdoutLines.size(), 200000u);
    EXPECT_EQ(run.result.stdoutLines.back(), "line 199999");
}

TEST_F(ProcessRunnerTest, IdleLimitCountsSilenceNotTotalTime)
{
    const struct {
        std::string script;
        // Seconds of silence allowed. Zero and negative values set no limit, so the last two rows
        // finish their sleep. The counting row needs at least 30 × 0.1 = 3 seconds against a limit
        // of 2, and passes because each printed line starts the wait again.
        double timeoutSeconds;
        bool timedOut;
        // Holds the signal number when a signal ended the child: 15 is SIGTERM, 9 is SIGKILL.
        int32_t exitCode;
        Lines lines;
    } cases[] = {
        { "sleep 100", 0.2, true, 15, {} },
        // Ignores the polite request: killed after the grace period.
        { "trap '' TERM; echo ready; while :; do sleep 100; done", startupAllowance, true, 9, { "ready" } },
        // Outlasts the limit, but never falls silent for long.
        { "i=0; while [ $i -lt 30 ]; do echo $i; sleep 0.1; i=$((i+1)); done", 2, false, 0, countTo(30) },
        { "sleep 0.3; echo done", 0, false, 0, { "done" } },
        { "sleep 0.3; echo done", -1, false, 0, { "done" } },
    };
    for (const auto& testCase : cases) {
        const auto run = runShell(testCase.script, testCase.timeoutSeconds);
        EXPECT_EQ(run.result.timedOut, testCase.timedOut) << testCase.script;
        EXPECT_EQ(run.result.exitCode, testCase.exitCode) << testCase.script;
        EXPECT_EQ(run.result.stdoutLines, testCase.lines) << testCase.script;
    }
}

TEST_F(ProcessRunnerTest, StopsDescendantsThatHoldThePipes)
{
    // The first waits for a silent grandchild; the second leaves one behind that keeps
    // standard output open after the child has ended.
    for (const std::string script : { "sleep 100 & echo $!; wait", "sleep 100 & echo $!; exit 0" }) {
        const auto run = runShell(script, startupAllowance);
        ASSERT_EQ(run.result.stdoutLines.size(), 1u) << script;
        // True for the second script too, although its shell exits at once: the run lasts until
        // the output pipe closes, and the sleep left behind holds it open.
        EXPECT_TRUE(run.result.timedOut) << script;
        // The script prints $!, the process id of the background sleep, so this looks at the
        // descendant and not at the shell.
        EXPECT_TRUE(hasEnded(pidFrom(run.result.stdoutLines.front()))) << script;
    }
}

TEST_F(ProcessRunnerTest, CancellingStopsTheChildAndThrows)
{
    const LogCapture log;
    std::stop_source stop;
    pid_t child = 0;
    // The shell prints its own process id. Asking for the stop from the line handler makes sure
    // that the child is already running, and the id is kept in a variable outside because run
    // throws.
    EXPECT_THROW(runShell("echo $$; sleep 100", 0, std::nullopt, stop.get_token(),
                     [&](const std::string& line) {
                         child = pidFrom(line);
                         stop.request_stop();
                     }),
        CancellationError);
    // Zero would mean that the handler never ran, leaving no child to check.
    ASSERT_NE(child, 0);
    EXPECT_TRUE(hasEnded(child));
    EXPECT_TRUE(log.contains("codex_process_cancel_requested"));

    // A token stopped before the call has to end in the same exception, even with input waiting to
    // be written.
    std::stop_source cancelledBefore;
    cancelledBefore.request_stop();
    EXPECT_THROW(runShell("sleep 100", 0, "input", cancelledBefore.get_token()), CancellationError);
}

TEST_F(ProcessRunnerTest, LaunchFailureThrowsWithoutCallingHandlers)
{
    const LogCapture log;
    bool wasCalled = false;
    const auto mark = [&](const std::string&) { wasCalled = true; };
    try {
        runner.run("/nonexistent/codex", {}, {}, std::nullopt, std::nullopt, 0, mark, mark);
        FAIL() << "expected a launch failure";
    } catch (const CoreCodexCLIProcessError& error) {
        EXPECT_EQ(error.kind(), CoreCodexCLIProcessError::Kind::launchFailed);
        // The system's own message for a missing file has to reach the reason, so that this case
        // can be told from other launch failures.
        EXPECT_NE(error.reason().find("No such file or directory"), std::string::npos) << error.reason();
    }
    EXPECT_FALSE(wasCalled);
    EXPECT_EQ(log.count("codex_process_launch_failed"), 1u);
}

TEST_F(ProcessRunnerTest, RunsInTheWorkingDirectoryWithTheExecutableFolderFirstOnPath)
{
    const auto tools = temporary.path() / "tools";
    const auto report = writeScript(tools / "report", "pwd -P; printf '%s\\n' \"$PATH\"");
    const auto folder = temporary.path() / "project";
    FileSystem::createDirectories(folder);

    const auto withoutPath = runner.run(report, {}, {}, folder, std::nullopt, 0, {}, {});
    // The script's pwd -P prints a path with links resolved, so the expected folder is made
    // canonical as well. With no PATH given, the executable's folder is the whole PATH.
    EXPECT_EQ(withoutPath.stdoutLines, (Lines { stdfs::canonical(folder).native(), tools.native() }));

    const auto withPath = runner.run(report, {}, { { "PATH", "/y::" + tools.native() + ":/z" } }, std::nullopt, std::nullopt, 0, {}, {});
    ASSERT_EQ(withPath.stdoutLines.size(), 2u);
    // The empty entry between the two colons is dropped, and the tools folder moves to the front
    // instead of being listed twice.
    EXPECT_EQ(withPath.stdoutLines[1], tools.native() + ":/y:/z");
}

TEST_F(ProcessRunnerTest, OffersPythonThroughAShimWhenOnlyPython3Exists)
{
    const auto interpreters = temporary.path() / "interpreters";
    // Echoes its name and arguments, so the output shows which interpreter ran and what it was
    // passed.
    writeScript(interpreters / "python3", "echo \"python3 $*\"");
    const auto tools = temporary.path() / "tools";
    const auto report = writeScript(tools / "report", "python -c hello; printf '%s\\n' \"$PATH\"");
    const auto shimFolder = temporary.path() / "tolvin-codex-shims";

    // The PATH given holds python3 but no python, so the report's call to python can only succeed
    // through the shim. The shim folder comes first, then the executable's folder, then the
    // caller's entries.
    const auto shimmed = runner.run(report, {}, { { "PATH", interpreters.native() } }, std::nullopt, std::nullopt, 0, {}, {});
    EXPECT_EQ(shimmed.stdoutLines,
        (Lines { "python3 -c hello", shimFolder.native() + ":" + tools.native() + ":" + interpreters.native() }));
    struct stat info { };
    ASSERT_EQ(::stat(shimFolder.c_str(), &info), 0);
    // The mask takes in the set-id and sticky bits too, so the mode must be exactly owner-only.
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    EXPECT_EQ(FileSystem::readFile(shimFolder / "python"), CoreCodexCLIProcessRunner::pythonShimScript(interpreters / "python3"));

    // Once a real python is on the PATH, the shim folder is left out, even though the earlier run
    // has already created it.
    writeScript(interpreters / "python", "echo \"python $*\"");
    const auto direct = runner.run(report, {}, { { "PATH", interpreters.native() } }, std::nullopt, std::nullopt, 0, {}, {});
    EXPECT_EQ(direct.stdoutLines, (Lines { "python -c hello", tools.native() + ":" + interpreters.native() }));
}

TEST_F(ProcessRunnerTest, RefusesAShimFolderItDoesNotOwnOutright)
{
    const LogCapture log;
    const auto interpreters = temporary.path() / "interpreters";
    writeScript(interpreters / "python3", "echo python3");
    const auto tools = temporary.path() / "tools";
    const auto report = writeScript(tools / "report", "printf '%s\\n' \"$PATH\"");
    // A link planted where the shim folder goes must not redirect the shim elsewhere.
    const auto elsewhere = temporary.path() / "elsewhere";
    FileSystem::createDirectories(elsewhere);
    stdfs::create_directory_symlink(elsewhere, temporary.path() / "tolvin-codex-shims");

    const auto result = runner.run(report, {}, { { "PATH", interpreters.native() } }, std::nullopt, std::nullopt, 0, {}, {});
    // A refused shim does not fail the run: the child starts with the same PATH, only without the
    // shim folder.
    EXPECT_EQ(result.stdoutLines, (Lines { tools.native() + ":" + interpreters.native() }));
    // Nothing was written through the link.
    EXPECT_TRUE(stdfs::is_empty(elsewhere));
    EXPECT_TRUE(log.contains("codex_python_shim_failed"));
}

TEST(CoreCodexCLIProcessRunner, QuotesTheInterpreterPathForTheShell)
{
    // Inside double quotes a shell still interprets the double quote, dollar sign, backquote and
    // backslash, so each gets a backslash, while the space needs none. The quoted "$@" passes
    // every argument on unsplit, and exec lets the interpreter take the place of the shell, so its
    // exit status is the one seen.
    EXPECT_EQ(CoreCodexCLIProcessRunner::pythonShimScript("/a \"b\"/$x`y\\z/python3"),
        "#!/bin/sh\nexec \"/a \\\"b\\\"/\\$x\\`y\\\\z/python3\" \"$@\"");
}
