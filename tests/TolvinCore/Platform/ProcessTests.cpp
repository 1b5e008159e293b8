/*
 * Runs small fixture scripts as real child processes and checks input, output, exit status, time
 * limits, cancellation and clean-up. A test fills in ProcessOptions and then either calls
 * runToCompletion(), which collects the output, or spawns a Process and drives run() with its own
 * handlers. Where a stop must reach descendants, the script prints a descendant's pid and the test
 * checks that this process has ended too. Tests that need the child set up wait for its first
 * output instead of sleeping for a guessed time, and the 60 s limits only keep a hang from lasting
 * forever.
 */
#include "Platform/FileSystem.hpp"
#include "Platform/OutputLineSplitter.hpp"
#include "Platform/Process.hpp"
#include "support/ProcessEnd.hpp"
#include "support/ScopedEnvironmentVariable.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <future>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace tolvin;
using namespace std::chrono_literals;
using tolvin::testing::hasEnded;
using tolvin::testing::pidFrom;
namespace stdfs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;

// Names a script in the fixture folder and leaves the other options at their defaults; tests
// change what they need on the returned copy.
ProcessOptions fixture(std::string_view name, std::vector<std::string> arguments = {})
{
    ProcessOptions options;
    options.executable = stdfs::path(TOLVIN_FIXTURES_DIR) / "process" / name;
    options.arguments = std::move(arguments);
    return options;
}

ProcessOptions launching(stdfs::path executable)
{
    ProcessOptions options;
    options.executable = std::move(executable);
    return options;
}

// Long enough for a script to start and print its first line on a busy machine: no limit
// that must spare a child until then is shorter.
constexpr auto startupAllowance = 3s;

// Sets the limit on silence and the time between SIGTERM and SIGKILL; other limits keep their
// defaults.
ProcessRunLimits idleLimit(Process::Duration idle, Process::Duration grace = 600ms)
{
    ProcessRunLimits limits;
    limits.idleTimeout = idle;
    limits.terminationGrace = grace;
    return limits;
}

Lines linesOf(std::string_view text)
{
    Lines lines;
    OutputLineSplitter splitter([&](std::string_view line) { lines.emplace_back(line); });
    splitter.append(text);
    splitter.finish();
    return lines;
}

// waitpid() fails with ECHILD once the child has been collected. A running child gives 0, and a
// dead one not yet collected gives its pid, so both count as not reaped. In the latter case this
// call itself collects the child, so it should be the last question asked.
bool isReaped(pid_t pid)
{
    int status = 0;
    return ::waitpid(pid, &status, WNOHANG) < 0 && errno == ECHILD;
}

// Listing the folder opens a descriptor of its own, which is counted too. That cancels out as long
// as one count is only compared with another.
size_t openDescriptorCount()
{
    return static_cast<size_t>(std::distance(stdfs::directory_iterator("/proc/self/fd"), stdfs::directory_iterator()));
}

// Thrown by an output handler to leave run() early.
struct StopReading { };

TEST(ProcessTest, StdinBytesComeBackWhileLargeOutputIsRead)
{
    // Larger than any pipe buffer both ways, so writing all input before reading output
    // would deadlock.
    std::string input;
    // A NUL and the byte 0xff in each line show that input is passed as raw bytes, neither cut at
    // a terminator nor checked as UTF-8.
    for (int index = 0; input.size() < 2'000'000; ++index)
        input += std::string("line ") + std::to_string(index) + '\0' + "\xff\n";
    auto options = fixture("echo-stdin.sh");
    options.standardInput = ProcessInput::bytes;
    options.stdinBytes = input;

    const auto result = Process::runToCompletion(options, 60s);

    EXPECT_EQ(result.status, ProcessStatus::exited(0));
    EXPECT_FALSE(result.timedOut);
    // Compared inside EXPECT_TRUE so that a failure prints two sizes rather than megabytes of
    // text.
    EXPECT_TRUE(result.standardOutput == input) << result.standardOutput.size() << " bytes of " << input.size();
}

TEST(ProcessTest, StdinPipeWrittenByTheCallerEndsWhenClosed)
{
    auto options = fixture("echo-stdin.sh");
    options.standardInput = ProcessInput::pipe;
    auto process = Process::spawn(options);

    EXPECT_TRUE(process.writeStdin("hello\n"));
    EXPECT_TRUE(process.writeStdin("world"));
    // The script reads until its input ends, so without this call the child would keep waiting and
    // run() would have nothing to finish on.
    process.closeStdin();
    std::string output;
    const auto result = process.run([&](std::string_view chunk) { output.append(chunk); }, nullptr);

    EXPECT_EQ(output, "hello\nworld");
    EXPECT_EQ(result.status, ProcessStatus::exited(0));
    // Writing after the pipe was closed is reported by the return value, not by an exception.
    EXPECT_FALSE(process.writeStdin("late"));
}

TEST(ProcessTest, OutputModesRouteEachStream)
{
    struct Case {
        ProcessOutput standardOutput;
        ProcessOutput standardError;
        std::string expectedOutput;
        std::string expectedError;
    };
    // Merged standard error goes wherever standard output goes: into the same text in the order
    // written, or nowhere when standard output is discarded, as the fourth row shows.
    const std::vector<Case> cases {
        { ProcessOutput::pipe, ProcessOutput::pipe, "out-1\nout-2\n", "err-1\nerr-2\n" },
        { ProcessOutput::pipe, ProcessOutput::mergeIntoStdout, "out-1\nerr-1\nout-2\nerr-2\n", "" },
        { ProcessOutput::pipe, ProcessOutput::discard, "out-1\nout-2\n", "" },
        { ProcessOutput::discard, ProcessOutput::mergeIntoStdout, "", "" },
        { ProcessOutput::discard, ProcessOutput::pipe, "", "err-1\nerr-2\n" },
    };
    for (const auto& testCase : cases) {
        auto options = fixture("streams.sh");
        options.standardOutput = testCase.standardOutput;
        options.standardError = testCase.standardError;
        const auto result = Process::runToCompletion(options, 60s);
        EXPECT_EQ(result.standardOutput, testCase.expectedOutput);
        EXPECT_EQ(result.standardError, testCase.expectedError);
        EXPECT_EQ(result.status, ProcessStatus::exited(0));
    }
}

TEST(ProcessTest, ExitStatusTellsExitCodesFromSignals)
{
    // Even 255, the largest exit code, must stay an exit, and a death by signal must not be folded
    // into a number such as 128 plus the signal.
    const std::vector<std::pair<Lines, ProcessStatus>> cases {
        { { "exit", "0" }, ProcessStatus::exited(0) },
        { { "exit", "3" }, ProcessStatus::exited(3) },
        { { "exit", "255" }, ProcessStatus::exited(255) },
        { { "signal", "TERM" }, ProcessStatus::signalled(SIGTERM) },
        { { "signal", "KILL" }, ProcessStatus::signalled(SIGKILL) },
    };
    for (const auto& [arguments, expected] : cases) {
        auto process = Process::spawn(fixture("status.sh", arguments));
        const auto result = process.run(nullptr, nullptr);
        EXPECT_EQ(result.status, expected) << arguments[1] << ": " << result.status.description();
        EXPECT_EQ(result.status.isSuccess(), expected == ProcessStatus::exited(0));
        // run() has to collect the child before it returns, while the Process object is still
        // alive.
        EXPECT_TRUE(isReaped(process.pid()));
    }
    EXPECT_EQ(ProcessStatus::signalled(SIGKILL).description(), "signal 9 (SIGKILL)");
    EXPECT_EQ(ProcessStatus::exited(3).description(), "exit code 3");
}

TEST(ProcessTest, SeveralMegabytesOnBothPipesAtOnce)
{
    // Far more than a pipe holds, on both streams. Reading one to its end before the other would
    // leave the child blocked on the full pipe and both sides waiting.
    const size_t size = 4'000'000;
    const auto result = Process::runToCompletion(fixture("large-output.sh", { std::to_string(size) }), 60s);

    EXPECT_EQ(result.status, ProcessStatus::exited(0));
    EXPECT_TRUE(result.standardOutput == std::string(size, 'o')) << result.standardOutput.size();
    EXPECT_TRUE(result.standardError == std::string(size, 'e')) << result.standardError.size();
}

TEST(ProcessTest, LinesAreWholeAcrossChunksAndTheLastNeedsNoLineFeed)
{
    auto options = fixture("split-lines.sh");
    options.standardInput = ProcessInput::pipe;
    auto process = Process::spawn(options);
    Lines chunks;
    Lines lines;
    const auto splitLines = OutputLineSplitter::handler([&](std::string_view line) { lines.emplace_back(line); });

    process.run(
        [&](std::string_view chunk) {
            // The count must go up before the test below, so that the reply is sent for the first
            // chunk only.
            chunks.emplace_back(chunk);
            // The child writes the rest only after this reply, so the first chunk ends mid-line.
            if (chunks.size() == 1) {
                process.writeStdin("go\n");
                process.closeStdin();
            }
            // Passes on the empty last chunk too. That chunk makes the handler deliver "last",
            // which has no line feed.
            splitLines(chunk);
        },
        nullptr);

    // front() and back() on an empty vector are undefined, so the test stops here if nothing
    // arrived.
    ASSERT_FALSE(chunks.empty());
    EXPECT_EQ(chunks.front(), "first li");
    EXPECT_EQ(chunks.back(), "") << "the end of the stream is announced";
    EXPECT_EQ(lines, (Lines { "first line", "second\r", "", "last" }));
}

TEST(ProcessTest, TimeoutStopsTheChildAndItsDescendants)
{
    // Here the limit covers the whole run and is meant to expire, so it must leave the script time
    // to print the pid read below.
    const auto result = Process::runToCompletion(fixture("grandchild.sh"), startupAllowance);

    EXPECT_TRUE(result.timedOut);
    // SIGTERM was enough, so the grace period did not run out and no SIGKILL was needed.
    EXPECT_EQ(result.status, ProcessStatus::signalled(SIGTERM));
    const pid_t sleeper = pidFrom(result.standardOutput);
    ASSERT_GT(sleeper, 0) << result.standardOutput;
    EXPECT_TRUE(hasEnded(sleeper));
}

TEST(ProcessTest, IdleTimeoutKillsAChildThatIgnoresTerm)
{
    auto process = Process::spawn(fixture("ignore-term.sh"));
    std::string output;

    // After "ready" the child is silent for 3 s, gets SIGTERM, ignores it, and is killed 100 ms
    // later.
    const auto result = process.run([&](std::string_view chunk) { output.append(chunk); }, nullptr, {},
        idleLimit(startupAllowance, 100ms));

    EXPECT_EQ(output, "ready\n");
    EXPECT_TRUE(result.timedOut);
    EXPECT_EQ(result.status, ProcessStatus::signalled(SIGKILL));
}

TEST(ProcessTest, IdleTimeoutCountsSilenceNotTotalTime)
{
    // 140 lines 30 ms apart outlast the limit twice over but never fall silent for long.
    auto process = Process::spawn(fixture("paced.sh", { "140" }));
    Lines lines;

    const auto result = process.run(
        OutputLineSplitter::handler([&](std::string_view line) { lines.emplace_back(line); }), nullptr, {}, idleLimit(2s));

    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.status, ProcessStatus::exited(0));
    EXPECT_EQ(lines.size(), 140u);
}

TEST(ProcessTest, StopFromAnotherThreadTerminatesTheGroupAndThrows)
{
    auto process = Process::spawn(fixture("grandchild.sh"));
    std::stop_source stop;
    // Carries the news that the child has started from the output handler to the stopping thread.
    std::promise<pid_t> sleeper;
    // Declared after stop and sleeper, so it is joined before either is destroyed. The wait is
    // bounded, which lets the thread end even if no output ever comes.
    std::jthread stopper([&stop, started = sleeper.get_future()]() mutable {
        if (started.wait_for(30s) == std::future_status::ready)
            stop.request_stop();
    });

    bool isStarted = false;
    EXPECT_THROW(process.run(
                     [&](std::string_view chunk) {
                         // A promise can be set only once and a second set_value() would throw, so
                         // just the first chunk with content gets through. The empty chunk at the
                         // end of the stream carries no pid.
                         if (!chunk.empty() && !std::exchange(isStarted, true))
                             sleeper.set_value(pidFrom(chunk));
                     },
                     nullptr, stop.get_token()),
        CancellationError);

    ASSERT_TRUE(isStarted);
    // The status outlives the exception: run() throws only after the child has ended and been
    // recorded.
    EXPECT_EQ(process.status(), ProcessStatus::signalled(SIGTERM));
}

TEST(ProcessTest, StopRequestedBeforeRunStillLaunchesThenCancels)
{
    std::stop_source stop;
    stop.request_stop();
    auto options = fixture("grandchild.sh");
    options.standardOutput = ProcessOutput::discard;

    // No time limit is passed, so the token alone can cause the cancellation.
    EXPECT_THROW(Process::runToCompletion(options, std::nullopt, stop.get_token()), CancellationError);
}

TEST(ProcessTest, StopAfterTheChildEndedReturnsItsStatusAndEndsWhatHoldsThePipe)
{
    // The script exits while a process it started still holds the output pipe open, so run() sees
    // no end of stream and keeps reading until the stop comes.
    auto process = Process::spawn(fixture("orphan.sh"));
    std::stop_source stop;
    std::jthread stopper([&stop, pid = process.pid()] {
        // Waits for the child's end without reaping it, which stays run()'s job.
        siginfo_t info {};
        ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT);
        // The child is already dead at this point, so its real result is known and run() returns
        // it instead of throwing CancellationError.
        stop.request_stop();
    });
    std::string output;

    const auto result = process.run([&](std::string_view chunk) { output.append(chunk); }, nullptr, stop.get_token());

    EXPECT_EQ(result.status, ProcessStatus::exited(0));
    EXPECT_FALSE(result.timedOut);
    // The stop still has to end the process that held the pipe, or run() would leave it behind.
    EXPECT_TRUE(hasEnded(pidFrom(output))) << output;
}

TEST(ProcessTest, DestructorKillsAndReapsARunningGroup)
{
    pid_t child = 0;
    pid_t sleeper = 0;
    {
        auto process = Process::spawn(fixture("grandchild.sh"));
        child = process.pid();
        // The handler's exception passes through run() with the child still running, which leaves
        // killing and collecting it to the destructor at the end of the block.
        EXPECT_THROW(process.run(
                         [&](std::string_view chunk) {
                             sleeper = pidFrom(chunk);
                             throw StopReading {};
                         },
                         nullptr),
            StopReading);
    }
    EXPECT_TRUE(isReaped(child));
    // A failed parse must not be passed on as a pid, since zero and negative numbers mean process
    // groups to the system calls.
    ASSERT_GT(sleeper, 0);
    EXPECT_TRUE(hasEnded(sleeper));
}

TEST(ProcessTest, WaitForExitAndTerminateWithGrace)
{
    struct Case {
        const char* fixtureName;
        Process::Duration grace;
        ProcessStatus expected;
    };
    for (const auto& [name, grace, expected] : { Case { "grandchild.sh", 30s, ProcessStatus::signalled(SIGTERM) },
             Case { "ignore-term.sh", 50ms, ProcessStatus::signalled(SIGKILL) } }) {
        auto process = Process::spawn(fixture(name));
        // Its first line says the child is set up (and, for one, ignores SIGTERM).
        EXPECT_THROW(process.run([](std::string_view) { throw StopReading {}; }, nullptr), StopReading);

        // A wait of zero only asks: nullopt means the child is still running, although run() was
        // left by an exception.
        EXPECT_EQ(process.waitForExit(0s), std::nullopt) << name;
        // Sends SIGTERM first and SIGKILL only when the grace runs out. The first child ends well
        // within its 30 s; the second ignores SIGTERM and is killed after 50 ms.
        EXPECT_EQ(process.terminate(grace), expected) << name;
        // The child can be collected only once, so this answer has to come from the stored status.
        EXPECT_EQ(process.waitForExit(0s), expected) << name;
    }
}

TEST(ProcessTest, LaunchFailuresNameTheExecutableAndTheReason)
{
    TemporaryDirectory temporary;
    const auto plainFile = temporary.path() / "plain.sh";
    FileSystem::writeFileAtomically(plainFile, "#!/bin/sh\n");
    struct Case {
        ProcessOptions options;
        std::errc expected;
        std::string mentions;
    };
    auto inMissingFolder = fixture("streams.sh");
    inMissingFolder.workingDirectory = temporary.path() / "missing";
    // A missing program and a missing working folder share one error code, so the message has to
    // name the folder for the two to be told apart. A folder given as the program fails like a
    // file without execute permission.
    const std::vector<Case> cases {
        { launching(temporary.path() / "absent"), std::errc::no_such_file_or_directory, "absent" },
        { launching(plainFile), std::errc::permission_denied, plainFile.string() },
        { launching(temporary.path()), std::errc::permission_denied, temporary.path().string() },
        { inMissingFolder, std::errc::no_such_file_or_directory, "streams.sh in " + inMissingFolder.workingDirectory->string() },
    };
    for (const auto& testCase : cases) {
        try {
            Process::spawn(testCase.options);
            // Without this line a launch that succeeds would throw nothing and the case would pass
            // unnoticed.
            ADD_FAILURE() << "launched " << testCase.options.executable;
        } catch (const ProcessError& error) {
            const std::string message = error.what();
            EXPECT_EQ(error.kind(), ProcessError::Kind::launchFailed);
            EXPECT_EQ(error.code(), testCase.expected) << message;
            EXPECT_NE(message.find("Could not launch "), std::string::npos) << message;
            EXPECT_NE(message.find(testCase.mentions), std::string::npos) << message;
            EXPECT_NE(message.find(error.code().message()), std::string::npos) << message;
        }
    }
}

TEST(ProcessTest, OptionsALaunchCannotCarryAreRefused)
{
    // The explicit length keeps the NUL inside the argument. The system reads arguments up to the
    // first NUL, so the child would receive just "a".
    auto nulInArgument = fixture("streams.sh", { std::string("a\0b", 3) });
    auto equalsInName = fixture("streams.sh");
    // The environment is passed as NAME=value text, so "A=B" with the value "c" would reach the
    // child as A with the value "B=c".
    equalsInName.environment = EnvironmentMap { { "A=B", "c" } };
    // Standard output can't be merged into itself.
    auto mergedStdout = fixture("streams.sh");
    mergedStdout.standardOutput = ProcessOutput::mergeIntoStdout;
    for (const auto& options : { nulInArgument, equalsInName, mergedStdout }) {
        try {
            Process::spawn(options);
            ADD_FAILURE() << "launched";
        } catch (const ProcessError& error) {
            EXPECT_EQ(error.kind(), ProcessError::Kind::invalidOptions) << error.what();
        }
    }
}

TEST(ProcessTest, EnvironmentWorkingDirectoryAndArgumentsReachTheChild)
{
    TemporaryDirectory temporary;
    // Set before the snapshot is taken, so the inherited case and the changed copy start from the
    // same known value.
    tolvin::testing::ScopedEnvironmentVariable inherited("TOLVIN_PROBE", "inherited");
    auto changed = ProcessEnvironment::snapshot();
    changed["TOLVIN_PROBE"] = "a b=c";
    changed.erase("HOME");
    struct Case {
        std::optional<EnvironmentMap> environment;
        std::string probe;
        std::string home;
    };
    // Without a map the child inherits this process's environment; with one it gets exactly that
    // map.
    const std::vector<Case> cases {
        { std::nullopt, "probe=inherited", "home=" + std::string(std::getenv("HOME") ? std::getenv("HOME") : "unset") },
        { changed, "probe=a b=c", "home=unset" },
        // Complete: nothing of this process's environment is added.
        { EnvironmentMap { { "PATH", "/usr/bin:/bin" } }, "probe=unset", "home=unset" },
    };
    for (const auto& testCase : cases) {
        // A space, an empty argument and a quote would be split, lost or stripped if a shell
        // parsed them on the way.
        auto options = fixture("report.sh", { "one two", "", "x\"y" });
        options.environment = testCase.environment;
        options.workingDirectory = temporary.path();

        const auto result = Process::runToCompletion(options, 60s);

        // The temporary path may run through a symbolic link, while the child reports the resolved
        // folder, so the expected path is resolved as well.
        EXPECT_EQ(linesOf(result.standardOutput),
            (Lines { stdfs::canonical(temporary.path()).string(), testCase.probe, testCase.home, "[one two]", "[]", "[x\"y]" }));
        EXPECT_EQ(result.standardError, "");
    }
}

TEST(ProcessTest, NoDescriptorLeaksIntoTheChildOrStaysBehind)
{
    // Opened without close-on-exec, as code outside our control might.
    const FileDescriptor canary(::open("/dev/null", O_RDONLY));
    // Without an open canary the listing would look right even if descriptors did leak.
    ASSERT_TRUE(canary.isValid());
    // Taken after the canary is open, so it is part of both counts.
    const size_t before = openDescriptorCount();

    const auto result = Process::runToCompletion(fixture("list-fds.sh"), 60s);

    // 0-2 are the standard streams, 3 is the listing's own.
    EXPECT_EQ(linesOf(result.standardOutput), (Lines { "0", "1", "2", "3" })) << result.standardError;
    // The pipes and whatever else the launch opened on this side must be closed again once the
    // result is returned.
    EXPECT_EQ(openDescriptorCount(), before);
}

} // namespace
