#include "Agent/Tools/PythonRuntime/PythonExecProcessRunner.hpp"

#include "Platform/Process.hpp"
#include "Platform/Unicode.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>

namespace tolvin {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const PythonExecProcessRunner runner({ .terminationGrace = 200ms, .drainAfterExit = 200ms });

PythonExecProcessExecution runShell(const std::string& script, double timeoutSeconds = 0, int64_t maxOutputChars = 24000)
{
    return runner.run("/bin/sh", { "-c", script }, fs::temp_directory_path(), { { "PATH", "/usr/bin:/bin" } },
        timeoutSeconds, maxOutputChars);
}

std::string repeated(std::string_view piece, size_t count)
{
    std::string text;
    for (size_t index = 0; index < count; ++index)
        text += piece;
    return text;
}

// How inactivity limits end (or spare) a child.
struct InactivityCase {
    const char* name;
    std::string script;
    double timeoutSeconds;
    bool timedOut;
    int exitCode;
};

class InactivityLimit : public ::testing::TestWithParam<InactivityCase> { };

TEST_P(InactivityLimit, EndsOnlySilentChildren)
{
    const auto& testCase = GetParam();
    const auto execution = runShell(testCase.script, testCase.timeoutSeconds);
    EXPECT_EQ(execution.timedOut, testCase.timedOut);
    EXPECT_EQ(execution.exitCode, testCase.exitCode);
    EXPECT_GE(execution.durationMs, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, InactivityLimit,
    ::testing::Values(
        // No limit: a silent spell never stops the child.
        InactivityCase { "noLimit", "sleep 0.4; echo done", 0, false, 0 },
        InactivityCase { "negativeLimit", "sleep 0.4; echo done", -1, false, 0 },
        // Output forty times more often than the limit keeps the child alive beyond it.
        InactivityCase { "regularOutput", "i=0; while [ $i -lt 60 ]; do echo $i; sleep 0.05; i=$((i+1)); done", 2, false, 0 },
        // A silent child ends on SIGTERM.
        InactivityCase { "silentChild", "sleep 60", 0.2, true, SIGTERM },
        // One that ignores SIGTERM (its sleep inherits that) is killed after the grace. The
        // limit leaves the shell time to set its trap, however busy the machine.
        InactivityCase { "ignoresSigterm", "trap '' TERM; sleep 60", 3, true, SIGKILL },
        InactivityCase { "exitStatus", "exit 3", 5, false, 3 }),
    [](const auto& info) { return std::string(info.param.name); });

// How each stream's bytes and characters are limited.
struct CaptureCase {
    const char* name;
    std::string output;
    int64_t maxOutputChars;
    std::string expectedText;
    bool truncated;
};

class OutputCapture : public ::testing::TestWithParam<CaptureCase> { };

TEST_P(OutputCapture, KeepsBytesAndCharactersWithinLimits)
{
    const auto& testCase = GetParam();
    const auto execution = runShell("cat <<'END'\n" + testCase.output + "\nEND", 5, testCase.maxOutputChars);
    EXPECT_EQ(execution.standardOutput, testCase.expectedText);
    EXPECT_EQ(execution.stdoutTruncated, testCase.truncated);
    EXPECT_FALSE(execution.stderrTruncated);
    EXPECT_EQ(execution.exitCode, 0);
}

// cat writes the here-document with its final line break.
INSTANTIATE_TEST_SUITE_P(Cases, OutputCapture,
    ::testing::Values(
        // 100 characters: 4096 bytes are kept of 10,000, the text is cut to 100 characters.
        CaptureCase { "asciiBeyondBothLimits", repeated("x", 10000), 100, repeated("x", 100), true },
        // 2000 characters keep 8000 bytes: room for 2000 three-byte characters.
        CaptureCase { "byteLimitIsFourPerCharacter", repeated("\u20AC", 3000), 2000, repeated("\u20AC", 2000), true },
        // Exactly the limit in characters (with its line break): whole, yet flagged.
        CaptureCase { "exactlyTheLimit", repeated("y", 299), 300, repeated("y", 299) + "\n", true },
        CaptureCase { "belowTheLimit", "short", 300, "short\n", false },
        // 4096 bytes end one byte into a Hangul syllable (three 3-byte jamo each): that
        // byte decodes to one U+FFFD, within the character limit.
        CaptureCase { "characterCutByByteLimit", repeated("\u1100\u1161\u11A8", 600), 500,
            repeated("\u1100\u1161\u11A8", 455) + "\xEF\xBF\xBD", true }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PythonExecProcessRunner, StandardErrorAloneLeavesStandardOutputEmpty)
{
    const auto execution = runShell("echo problem >&2; exit 1");
    EXPECT_EQ(execution.standardOutput, "");
    EXPECT_FALSE(execution.stdoutTruncated);
    EXPECT_EQ(execution.standardError, "problem\n");
    EXPECT_EQ(execution.exitCode, 1);
}

TEST(PythonExecProcessRunner, ReadsBothStreamsAtOnce)
{
    // 300 KB on each stream at the same time: far beyond a pipe's buffer, so reading one
    // stream only would stall the writer of the other.
    const auto execution = runShell("head -c 300000 /dev/zero | tr '\\0' o & head -c 300000 /dev/zero | tr '\\0' e >&2; wait",
        30, 100000);
    EXPECT_EQ(execution.standardOutput, repeated("o", 100000));
    EXPECT_EQ(execution.standardError, repeated("e", 100000));
    EXPECT_TRUE(execution.stdoutTruncated);
    EXPECT_TRUE(execution.stderrTruncated);
    EXPECT_FALSE(execution.timedOut);
}

TEST(PythonExecProcessRunner, ReturnsWhileAGrandchildStillHoldsThePipes)
{
    // The script leaves a sleeper that inherited both pipes; the call drains them for
    // 200 ms after the script's end and returns without waiting five minutes.
    const auto start = std::chrono::steady_clock::now();
    const auto execution = runShell("sleep 300 & echo $!; exit 0", 0);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    const pid_t grandchild = std::stoi(execution.standardOutput);
    ::kill(grandchild, SIGKILL);
    EXPECT_EQ(execution.exitCode, 0);
    EXPECT_FALSE(execution.timedOut);
    EXPECT_LT(elapsed, 120s);
}

TEST(PythonExecProcessRunner, AProgramThatCannotStartThrowsAndLeavesNothingOpen)
{
    const auto openDescriptors = [] {
        return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator());
    };
    const auto before = openDescriptors();
    EXPECT_THROW(runner.run("/nonexistent/python3", {}, fs::temp_directory_path(), {}, 1, 100), ProcessError);
    EXPECT_EQ(openDescriptors(), before);
}

TEST(PythonExecProcessRunner, TruncatesByUserPerceivedCharacters)
{
    // A family emoji is one character of several code points.
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";
    EXPECT_EQ(PythonExecProcessRunner::truncateToCharacterLimit(family + "ab", 2), family + "a");
    EXPECT_EQ(PythonExecProcessRunner::truncateToCharacterLimit("abc", 5), "abc");
    EXPECT_EQ(PythonExecProcessRunner::truncateToCharacterLimit("abc", 0), "");
}

} // namespace
} // namespace tolvin
