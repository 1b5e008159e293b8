// Runs one outside program to its end and hands back what it printed, within limits on
// silence and on the output kept. The Python tool and the runtime manager start every
// child through it; it knows nothing of Python.
#pragma once

#include "Platform/Environment.hpp"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <stop_token>
#include <string>
#include <vector>

namespace tolvin {

// One finished run. The two texts are the streams decoded as UTF-8 (invalid bytes become
// U+FFFD) and cut to the character limit; `stdout` and `stderr` being macros, the members
// are named `standardOutput` and `standardError`.
struct PythonExecProcessExecution {
    // The exit code, or for a child ended by a signal the signal's number.
    int32_t exitCode = 0;
    std::string standardOutput;
    std::string standardError;
    // Bytes were dropped, or the text is exactly as long as the character limit.
    bool stdoutTruncated = false;
    bool stderrTruncated = false;
    // From just before the launch until both streams were read; never negative.
    int64_t durationMs = 0;
    // The runner stopped the child because it stayed silent for too long.
    bool timedOut = false;

    bool operator==(const PythonExecProcessExecution&) const = default;
};

// A value without state: calls are independent and may run at the same time.
class PythonExecProcessRunner {
public:
    using Duration = std::chrono::steady_clock::duration;

    // How a run ends its child and its own waiting.
    struct Timing {
        // Between SIGTERM and SIGKILL to the child's process group at the inactivity limit.
        Duration terminationGrace = std::chrono::milliseconds(500);
        // How long output pipes held open by something the child left behind are still
        // read after the child has ended, before the call returns without them.
        Duration drainAfterExit = std::chrono::seconds(2);
    };

    PythonExecProcessRunner() = default;
    explicit PythonExecProcessRunner(Timing timing) : m_timing(timing) { }

    // Starts `executable` (a path, never looked up on PATH) with exactly `environment`, in
    // its own process group with /dev/null as standard input, and reads both outputs to
    // their end. When neither stream has produced bytes for `timeoutSeconds` (0 or less:
    // no limit) the group gets SIGTERM, then SIGKILL after the grace period, and the
    // result says `timedOut`. Each stream keeps at most max(4096, 4 x maxOutputChars)
    // bytes while the rest is read and dropped, and its text is cut to `maxOutputChars`
    // characters. Throws ProcessError when the child cannot be started, and
    // CancellationError once `stop` is requested (the group is stopped first).
    PythonExecProcessExecution run(const std::filesystem::path& executable, const std::vector<std::string>& arguments,
        const std::filesystem::path& workingDirectory, const EnvironmentMap& environment, double timeoutSeconds,
        int64_t maxOutputChars, std::stop_token stop = {}) const;

    // `text` cut to its first `limit` user-perceived characters; unchanged when shorter.
    static std::string truncateToCharacterLimit(std::string_view text, int64_t limit);

private:
    Timing m_timing;
};

} // namespace tolvin
