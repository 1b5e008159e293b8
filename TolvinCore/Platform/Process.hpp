// A child process with pipes to its standard streams, started in a process group of its
// own so that it and everything it starts can be stopped together.
//
//     auto process = Process::spawn({ .executable = "/usr/bin/git", .arguments = { "status" } });
//     const auto result = process.run(OutputLineSplitter::handler(onLine), nullptr, stopToken);
#pragma once

#include "Platform/Error.hpp"
#include "Platform/FileDescriptor.hpp"
#include "Platform/ProcessOptions.hpp"
#include "Platform/ProcessStatus.hpp"

#include <chrono>
#include <csignal>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <system_error>

namespace tolvin {

// A child that could not be started. `what()` names the executable and the system's
// reason: "Could not launch /usr/bin/missing: No such file or directory".
class ProcessError : public Error {
public:
    enum class Kind {
        // The system refused to start the program (missing, not executable, bad folder).
        launchFailed,
        // The options cannot describe a process (a NUL byte in an argument, "=" in a
        // variable name, a merged standard output).
        invalidOptions,
    };

    ProcessError(Kind kind, std::filesystem::path executable, std::error_code code, std::string message);

    Kind kind() const { return m_kind; }
    const std::filesystem::path& executable() const { return m_executable; }
    // The system's error for launchFailed; empty for invalidOptions.
    std::error_code code() const { return m_code; }

private:
    Kind m_kind;
    std::filesystem::path m_executable;
    std::error_code m_code;
};

// Both captured outputs of a child that ran to its end.
struct ProcessResult {
    ProcessStatus status;
    std::string standardOutput;
    std::string standardError;
    // True when the time limit ended the run and the child was terminated.
    bool timedOut = false;
};

// How long Process::run() lets the child go on, and how it stops it.
struct ProcessRunLimits {
    using Duration = std::chrono::steady_clock::duration;

    // From the start of run() to its end.
    std::optional<Duration> timeout;
    // Without output on either stream.
    std::optional<Duration> idleTimeout;
    // Between SIGTERM and SIGKILL when run() stops the group.
    Duration terminationGrace = std::chrono::milliseconds(600);
    // Once the child has ended by itself, how long pipes still held open (by something it
    // started) are read before run() stops waiting for them and returns. The limits above
    // no longer apply then, and nothing is signalled. Absent: wait until they close.
    std::optional<Duration> drainAfterExit;
};

// The child is killed (its whole group, SIGKILL) and reaped when the object goes away
// while it still runs; every pipe end is closed. Signals (terminate, kill) may come from
// any thread; everything else belongs to one thread at a time.
class Process {
public:
    using Duration = std::chrono::steady_clock::duration;
    // Receives each chunk read from a stream as it arrives, and once an empty chunk when
    // the stream has ended.
    using OutputHandler = std::function<void(std::string_view chunk)>;

    struct RunResult {
        ProcessStatus status;
        // True when a limit of ProcessRunLimits ended the run.
        bool timedOut = false;
    };

    // Starts the child in a new process group (its id is the child's pid), with default
    // signal handling, an empty signal mask and no descriptors of this process beyond the
    // three standard streams. Throws ProcessError.
    static Process spawn(const ProcessOptions& options);

    Process(Process&& other) noexcept;
    Process& operator=(Process&& other) noexcept;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    ~Process();

    pid_t pid() const { return m_pid; }
    // Set once the child has been reaped.
    const std::optional<ProcessStatus>& status() const { return m_status; }

    // With ProcessInput::pipe: writes all of `bytes`, blocking while the pipe is full.
    // False when the child has closed its end (or stdin is not a pipe), never SIGPIPE.
    bool writeStdin(std::string_view bytes);
    // The child reads end of file once it has read what was written.
    void closeStdin() { m_stdin.reset(); }

    // Reads both output pipes until each has ended and the child has been reaped, feeding
    // ProcessInput::bytes meanwhile, and returns how the child ended. Handlers run on the
    // calling thread, one at a time; an empty handler discards its stream.
    //
    // Stopping: when a limit is reached, or `stop` is requested, the group gets SIGTERM,
    // and SIGKILL when the child or a pipe is still open after the grace period. Output
    // still arriving meanwhile is delivered; pipes held open by descendants that left the
    // group are waited for at most one second after SIGKILL. A stop requested while the
    // child runs throws CancellationError once it is reaped; one requested after it has
    // ended only stops what keeps the pipes open, and the result is returned. Limits
    // count until run() returns, so they also bound a wait for descendants holding a pipe,
    // unless ProcessRunLimits::drainAfterExit bounds that wait instead; without any of
    // them, such a descendant keeps run() waiting as long as it lives.
    RunResult run(const OutputHandler& onStdout, const OutputHandler& onStderr, std::stop_token stop = {},
        const ProcessRunLimits& limits = {});

    // Waits for the child to end, up to `timeout`, writing ProcessInput::bytes meanwhile
    // but reading no output (a child that fills an unread pipe blocks). Absent on time-out.
    std::optional<ProcessStatus> waitForExit(Duration timeout);

    // SIGTERM to the whole group; after the child has been reaped, to what is left of it.
    void terminate() const { signalGroup(SIGTERM); }
    // SIGKILL to the whole group; after the child has been reaped, to what is left of it.
    void kill() const { signalGroup(SIGKILL); }
    // SIGTERM to the group; SIGKILL when the child is still running after `grace`; then
    // reaps the child and returns its status.
    ProcessStatus terminate(Duration grace);

    // Starts the child, captures both outputs and returns once it has ended (see run()).
    // After `timeout` the group is terminated (SIGTERM, SIGKILL after `terminationGrace`)
    // and the result says so. Throws ProcessError, or CancellationError when `stop` is
    // requested. Without a `stop` that can be requested, the calling thread's
    // ThreadStop::current() stands in, and its stop reads as a time-out (no child is
    // started once it is asked).
    static ProcessResult runToCompletion(const ProcessOptions& options, std::optional<Duration> timeout = std::nullopt,
        std::stop_token stop = {}, Duration terminationGrace = ProcessRunLimits {}.terminationGrace);

private:
    class RunLoop;

    Process() = default;

    void signalGroup(int signal) const;
    // Reaps the child if it has ended; true once it has been reaped.
    bool tryReap();
    void reapBlocking();
    // Writes as much pending ProcessInput::bytes as the pipe takes without blocking;
    // closes standard input once all is written or the child has closed its end.
    void feedStdin();
    bool hasPendingInput() const { return m_stdin.isValid() && m_inputOffset < m_input.size(); }
    // Blocks until the child has been reaped or `deadline` has passed.
    bool waitUntil(std::chrono::steady_clock::time_point deadline);
    void release() noexcept;

    pid_t m_pid = -1;
    // Readable once the child has ended; may be invalid where pidfds are unavailable.
    FileDescriptor m_pidfd;
    FileDescriptor m_stdin;
    FileDescriptor m_stdout;
    FileDescriptor m_stderr;
    std::string m_input;
    size_t m_inputOffset = 0;
    std::optional<ProcessStatus> m_status;
};

} // namespace tolvin
