#include "Platform/Process.hpp"

#include "Platform/ThreadStop.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <pthread.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace tolvin {

namespace {

using SteadyClock = std::chrono::steady_clock;
using TimePoint = SteadyClock::time_point;

// Descendants that left the group but hold a pipe open are waited for this long after
// SIGKILL, so a stopped run cannot hang on them.
constexpr auto abandonAfterKill = std::chrono::seconds(1);
// How often a child is checked on where the kernel offers no pidfd.
constexpr auto reapPollInterval = std::chrono::milliseconds(10);
constexpr size_t chunkSize = 64 * 1024;

std::error_code lastError()
{
    return { errno, std::generic_category() };
}

TimePoint deadlineAfter(TimePoint now, Process::Duration duration)
{
    if (duration >= TimePoint::max() - now)
        return TimePoint::max();
    return now + std::max(duration, Process::Duration::zero());
}

// A poll() timeout that does not wake before `deadline`; -1 waits without end.
int pollTimeout(TimePoint now, TimePoint deadline)
{
    if (deadline == TimePoint::max())
        return -1;
    if (deadline <= now)
        return 0;
    const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
    return static_cast<int>(std::min<decltype(milliseconds)>(milliseconds, INT_MAX));
}

// A write that reports a closed pipe as EPIPE instead of raising SIGPIPE, which would end
// this process unless someone ignores it. The signal goes to the writing thread, so
// blocking it here and taking back the one our write raised leaves others untouched.
ssize_t writeWithoutSigpipe(int fd, std::string_view bytes)
{
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    const bool wasPending = sigismember(&pending, SIGPIPE) == 1;
    sigset_t previousMask;
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previousMask);
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    const int writeError = errno;
    if (written < 0 && writeError == EPIPE && !wasPending) {
        const timespec noWait {};
        while (sigtimedwait(&pipeSignal, nullptr, &noWait) < 0 && errno == EINTR) { }
    }
    pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
    errno = writeError;
    return written;
}

void setNonBlocking(int fd)
{
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// Keeps a descriptor clear of 0-2, so that the child's dup2 onto its standard streams
// cannot overwrite another pipe end when this process runs with a standard stream closed.
FileDescriptor aboveStandardStreams(int fd)
{
    if (fd > STDERR_FILENO)
        return FileDescriptor(fd);
    FileDescriptor original(fd);
    return FileDescriptor(::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1));
}

// Glibc 2.36's <sys/pidfd.h> lacks C linkage for C++, so the call goes straight to the kernel.
int openPidfd(pid_t pid)
{
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

struct Pipe {
    FileDescriptor readEnd;
    FileDescriptor writeEnd;
};

// Checks the options a launch cannot carry; returns the reason, empty when they are fine.
std::string invalidOptionsReason(const ProcessOptions& options)
{
    const auto hasNul = [](std::string_view text) { return text.find('\0') != std::string_view::npos; };
    if (options.executable.empty())
        return "no executable given";
    if (hasNul(options.executable.native()))
        return "the executable path contains a NUL byte";
    if (std::any_of(options.arguments.begin(), options.arguments.end(), hasNul))
        return "an argument contains a NUL byte";
    if (options.workingDirectory && hasNul(options.workingDirectory->native()))
        return "the working directory contains a NUL byte";
    if (options.standardOutput == ProcessOutput::mergeIntoStdout)
        return "standard output cannot be merged into itself";
    if (!options.environment)
        return {};
    for (const auto& [name, value] : *options.environment) {
        if (name.empty() || name.find('=') != std::string::npos || hasNul(name))
            return "invalid environment variable name \"" + name + "\"";
        if (hasNul(value))
            return "the value of environment variable " + name + " contains a NUL byte";
    }
    return {};
}

// The posix_spawn description of a launch, released when it goes out of scope.
class SpawnRequest {
public:
    SpawnRequest()
    {
        posix_spawn_file_actions_init(&m_actions);
        posix_spawnattr_init(&m_attributes);
    }
    ~SpawnRequest()
    {
        posix_spawn_file_actions_destroy(&m_actions);
        posix_spawnattr_destroy(&m_attributes);
    }
    SpawnRequest(const SpawnRequest&) = delete;
    SpawnRequest& operator=(const SpawnRequest&) = delete;

    // A launch that changes the fewest surprises the child could inherit: its own process
    // group, default handling for every signal (an ignored SIGPIPE would survive exec),
    // an empty mask, and no descriptors besides its three standard streams.
    int prepare(const ProcessOptions& options)
    {
        sigset_t signals;
        sigemptyset(&signals);
        posix_spawnattr_setsigmask(&m_attributes, &signals);
        sigfillset(&signals);
        posix_spawnattr_setsigdefault(&m_attributes, &signals);
        posix_spawnattr_setpgroup(&m_attributes, 0);
        if (const int error = posix_spawnattr_setflags(&m_attributes,
                POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF))
            return error;
        if (options.workingDirectory) {
            if (const int error = posix_spawn_file_actions_addchdir_np(&m_actions, options.workingDirectory->c_str()))
                return error;
        }
        return 0;
    }

    int openDevNull(int target, int flags) { return posix_spawn_file_actions_addopen(&m_actions, target, "/dev/null", flags, 0); }
    int duplicate(int fd, int target) { return posix_spawn_file_actions_adddup2(&m_actions, fd, target); }
    int closeOthers() { return posix_spawn_file_actions_addclosefrom_np(&m_actions, STDERR_FILENO + 1); }

    int spawn(pid_t& pid, const char* path, char* const argv[], char* const envp[]) const
    {
        return posix_spawn(&pid, path, &m_actions, &m_attributes, argv, envp);
    }

private:
    posix_spawn_file_actions_t m_actions;
    posix_spawnattr_t m_attributes;
};

// A NULL-terminated vector of C strings over `strings`, which must outlive it.
std::vector<char*> cStrings(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    pointers.reserve(strings.size() + 1);
    for (auto& string : strings)
        pointers.push_back(string.data());
    pointers.push_back(nullptr);
    return pointers;
}

std::string launchMessage(const ProcessOptions& options, const std::filesystem::path& executable, std::string_view reason)
{
    std::string message = "Could not launch " + executable.string();
    if (options.workingDirectory)
        message += " in " + options.workingDirectory->string();
    message += ": ";
    message += reason;
    return message;
}

} // namespace

ProcessError::ProcessError(Kind kind, std::filesystem::path executable, std::error_code code, std::string message)
    : Error(std::move(message))
    , m_kind(kind)
    , m_executable(std::move(executable))
    , m_code(code)
{
}

// The state of one Process::run(): which streams are open, what the deadlines are and
// how far stopping the group has got.
class Process::RunLoop {
public:
    RunLoop(Process& process, const OutputHandler& onStdout, const OutputHandler& onStderr, std::stop_token stop,
        const ProcessRunLimits& limits)
        : m_process(process)
        , m_onStdout(onStdout)
        , m_onStderr(onStderr)
        , m_stop(std::move(stop))
        , m_limits(limits)
        , m_start(SteadyClock::now())
        , m_lastOutput(m_start)
    {
        m_buffer.resize(chunkSize);
        if (!m_stop.stop_possible())
            return;
        m_wake.reset(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
        if (!m_wake.isValid())
            throw std::system_error(lastError(), "eventfd");
    }

    RunResult run()
    {
        // Registered here rather than in the constructor: it may fire at once, and must
        // find the wake descriptor in place.
        std::stop_callback wakeOnStop(m_stop, [fd = m_wake.get()] { ::eventfd_write(fd, 1); });
        while (!isFinished()) {
            waitForEvents();
            if (!m_isStopHandled && m_stop.stop_requested())
                handleStop();
            checkDeadlines(SteadyClock::now());
        }
        if (m_isCancelled)
            throw CancellationError();
        return { *m_process.m_status, m_isTimedOut };
    }

private:
    // `draining`: the child ended by itself and only pipes held by its descendants are open.
    enum class Phase { running, draining, terminating, killed };

    bool isFinished() const
    {
        return !m_process.m_stdout.isValid() && !m_process.m_stderr.isValid() && m_process.m_status.has_value();
    }

    void waitForEvents()
    {
        std::array<pollfd, 5> fds {};
        size_t count = 0;
        const auto add = [&](const FileDescriptor& fd, short events) {
            if (fd.isValid())
                fds[count++] = { fd.get(), events, 0 };
        };
        add(m_process.m_stdout, POLLIN);
        add(m_process.m_stderr, POLLIN);
        if (m_process.hasPendingInput())
            add(m_process.m_stdin, POLLOUT);
        if (!m_process.m_status)
            add(m_process.m_pidfd, POLLIN);
        if (!m_isStopHandled)
            add(m_wake, POLLIN);

        const auto now = SteadyClock::now();
        if (::poll(fds.data(), count, pollTimeout(now, nextDeadline(now))) < 0) {
            if (errno == EINTR)
                return;
            throw std::system_error(lastError(), "poll");
        }
        for (size_t index = 0; index < count; ++index) {
            if (fds[index].revents != 0)
                service(fds[index].fd);
        }
        m_process.tryReap();
    }

    void service(int fd)
    {
        if (fd == m_process.m_stdout.get())
            readFrom(m_process.m_stdout, m_onStdout);
        else if (fd == m_process.m_stderr.get())
            readFrom(m_process.m_stderr, m_onStderr);
        else if (fd == m_process.m_stdin.get())
            m_process.feedStdin();
    }

    void readFrom(FileDescriptor& fd, const OutputHandler& handler)
    {
        const ssize_t count = ::read(fd.get(), m_buffer.data(), m_buffer.size());
        if (count < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        if (count > 0) {
            m_lastOutput = SteadyClock::now();
            if (handler)
                handler(std::string_view(m_buffer.data(), static_cast<size_t>(count)));
            return;
        }
        // End of stream, or a read error that leaves nothing more to read.
        endStream(fd, handler);
    }

    static void endStream(FileDescriptor& fd, const OutputHandler& handler)
    {
        fd.reset();
        if (handler)
            handler({});
    }

    void handleStop()
    {
        m_isStopHandled = true;
        // A child that has ended by itself has a result worth returning; the stop then only
        // ends the wait for descendants that keep the pipes open.
        m_isCancelled = !m_process.tryReap();
        if (m_isCancelled || !isFinished())
            beginTermination(SteadyClock::now());
    }

    void beginTermination(TimePoint now)
    {
        if (m_phase != Phase::running && m_phase != Phase::draining)
            return;
        m_process.signalGroup(SIGTERM);
        m_phase = Phase::terminating;
        m_killAt = deadlineAfter(now, m_limits.terminationGrace);
    }

    TimePoint nextDeadline(TimePoint now) const
    {
        TimePoint deadline = TimePoint::max();
        switch (m_phase) {
        case Phase::running:
            if (m_limits.timeout)
                deadline = deadlineAfter(m_start, *m_limits.timeout);
            if (m_limits.idleTimeout)
                deadline = std::min(deadline, deadlineAfter(m_lastOutput, *m_limits.idleTimeout));
            break;
        case Phase::draining:
            deadline = m_drainUntil;
            break;
        case Phase::terminating:
            deadline = m_killAt;
            break;
        case Phase::killed:
            deadline = m_abandonAt;
            break;
        }
        if (!m_process.m_status && !m_process.m_pidfd.isValid())
            deadline = std::min(deadline, now + reapPollInterval);
        return deadline;
    }

    void checkDeadlines(TimePoint now)
    {
        if (isFinished())
            return;
        switch (m_phase) {
        case Phase::running:
            if (m_limits.drainAfterExit && m_process.m_status) {
                m_phase = Phase::draining;
                m_drainUntil = deadlineAfter(now, *m_limits.drainAfterExit);
                return;
            }
            if (isOverLimit(now)) {
                m_isTimedOut = true;
                beginTermination(now);
            }
            return;
        case Phase::draining:
            if (now >= m_drainUntil)
                abandon();
            return;
        case Phase::terminating:
            if (now < m_killAt)
                return;
            m_process.signalGroup(SIGKILL);
            m_phase = Phase::killed;
            m_abandonAt = deadlineAfter(now, abandonAfterKill);
            return;
        case Phase::killed:
            if (now < m_abandonAt)
                return;
            abandon();
            return;
        }
    }

    bool isOverLimit(TimePoint now) const
    {
        if (m_limits.timeout && now >= deadlineAfter(m_start, *m_limits.timeout))
            return true;
        return m_limits.idleTimeout && now >= deadlineAfter(m_lastOutput, *m_limits.idleTimeout);
    }

    // Stops waiting for pipes still held open by processes outside the group.
    void abandon()
    {
        if (m_process.m_stdout.isValid())
            endStream(m_process.m_stdout, m_onStdout);
        if (m_process.m_stderr.isValid())
            endStream(m_process.m_stderr, m_onStderr);
        m_process.reapBlocking();
    }

    Process& m_process;
    const OutputHandler& m_onStdout;
    const OutputHandler& m_onStderr;
    std::stop_token m_stop;
    const ProcessRunLimits& m_limits;
    FileDescriptor m_wake;
    std::string m_buffer;
    TimePoint m_start;
    TimePoint m_lastOutput;
    TimePoint m_killAt;
    TimePoint m_abandonAt;
    TimePoint m_drainUntil;
    Phase m_phase = Phase::running;
    bool m_isStopHandled = false;
    bool m_isCancelled = false;
    bool m_isTimedOut = false;
};

Process Process::spawn(const ProcessOptions& options)
{
    if (const auto reason = invalidOptionsReason(options); !reason.empty())
        throw ProcessError(ProcessError::Kind::invalidOptions, options.executable, {}, launchMessage(options, options.executable, reason));
    const auto executable = std::filesystem::absolute(options.executable);
    const auto fail = [&](int error) {
        const std::error_code code(error, std::generic_category());
        throw ProcessError(ProcessError::Kind::launchFailed, executable, code, launchMessage(options, executable, code.message()));
    };
    const auto makePipe = [&] {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            fail(errno);
        Pipe pipe { aboveStandardStreams(fds[0]), aboveStandardStreams(fds[1]) };
        if (!pipe.readEnd.isValid() || !pipe.writeEnd.isValid())
            fail(errno);
        return pipe;
    };

    SpawnRequest request;
    int error = request.prepare(options);
    Process process;
    // The child's ends; closed here once the child holds its copies.
    Pipe input;
    Pipe output;
    Pipe errors;

    switch (options.standardInput) {
    case ProcessInput::null:
        error = error ? error : request.openDevNull(STDIN_FILENO, O_RDONLY);
        break;
    case ProcessInput::inherit:
        break;
    case ProcessInput::pipe:
    case ProcessInput::bytes:
        input = makePipe();
        error = error ? error : request.duplicate(input.readEnd.get(), STDIN_FILENO);
        process.m_stdin = std::move(input.writeEnd);
        break;
    }
    switch (options.standardOutput) {
    case ProcessOutput::pipe:
        output = makePipe();
        error = error ? error : request.duplicate(output.writeEnd.get(), STDOUT_FILENO);
        process.m_stdout = std::move(output.readEnd);
        break;
    case ProcessOutput::discard:
        error = error ? error : request.openDevNull(STDOUT_FILENO, O_WRONLY);
        break;
    case ProcessOutput::inherit:
    case ProcessOutput::mergeIntoStdout:
        break;
    }
    switch (options.standardError) {
    case ProcessOutput::pipe:
        errors = makePipe();
        error = error ? error : request.duplicate(errors.writeEnd.get(), STDERR_FILENO);
        process.m_stderr = std::move(errors.readEnd);
        break;
    case ProcessOutput::discard:
        error = error ? error : request.openDevNull(STDERR_FILENO, O_WRONLY);
        break;
    case ProcessOutput::inherit:
        break;
    case ProcessOutput::mergeIntoStdout:
        error = error ? error : request.duplicate(STDOUT_FILENO, STDERR_FILENO);
        break;
    }
    error = error ? error : request.closeOthers();
    if (error)
        fail(error);

    std::vector<std::string> arguments { executable.string() };
    arguments.insert(arguments.end(), options.arguments.begin(), options.arguments.end());
    auto argv = cStrings(arguments);
    std::vector<std::string> environment;
    if (options.environment) {
        for (const auto& [name, value] : *options.environment)
            environment.push_back(name + "=" + value);
    }
    auto envp = cStrings(environment);

    pid_t pid = -1;
    if (const int spawnError = request.spawn(pid, executable.c_str(), argv.data(), options.environment ? envp.data() : ::environ))
        fail(spawnError);
    process.m_pid = pid;
    // Without a pidfd (old kernels, strict seccomp filters) the child is polled instead.
    process.m_pidfd.reset(openPidfd(pid));

    for (auto* fd : { &process.m_stdin, &process.m_stdout, &process.m_stderr }) {
        if (fd->isValid())
            setNonBlocking(fd->get());
    }
    if (options.standardInput == ProcessInput::bytes) {
        process.m_input = options.stdinBytes;
        process.feedStdin();
    }
    return process;
}

Process::Process(Process&& other) noexcept
    : m_pid(std::exchange(other.m_pid, -1))
    , m_pidfd(std::move(other.m_pidfd))
    , m_stdin(std::move(other.m_stdin))
    , m_stdout(std::move(other.m_stdout))
    , m_stderr(std::move(other.m_stderr))
    , m_input(std::move(other.m_input))
    , m_inputOffset(std::exchange(other.m_inputOffset, 0))
    , m_status(std::exchange(other.m_status, std::nullopt))
{
}

Process& Process::operator=(Process&& other) noexcept
{
    if (this == &other)
        return *this;
    release();
    m_pid = std::exchange(other.m_pid, -1);
    m_pidfd = std::move(other.m_pidfd);
    m_stdin = std::move(other.m_stdin);
    m_stdout = std::move(other.m_stdout);
    m_stderr = std::move(other.m_stderr);
    m_input = std::move(other.m_input);
    m_inputOffset = std::exchange(other.m_inputOffset, 0);
    m_status = std::exchange(other.m_status, std::nullopt);
    return *this;
}

Process::~Process()
{
    release();
}

void Process::release() noexcept
{
    m_stdin.reset();
    m_stdout.reset();
    m_stderr.reset();
    if (m_pid > 0 && !m_status) {
        signalGroup(SIGKILL);
        reapBlocking();
    }
    m_pidfd.reset();
    m_pid = -1;
    m_status.reset();
}

void Process::signalGroup(int signal) const
{
    if (m_pid <= 0)
        return;
    // A group that is gone (ESRCH) needs nothing more. The child itself is not signalled
    // apart from its group: once reaped, its pid may belong to someone else.
    ::killpg(m_pid, signal);
}

bool Process::tryReap()
{
    if (m_status)
        return true;
    int waitStatus = 0;
    const pid_t reaped = ::waitpid(m_pid, &waitStatus, WNOHANG);
    if (reaped == 0 || (reaped < 0 && errno == EINTR))
        return false;
    // ECHILD: someone else reaped it (SIGCHLD set to SIG_IGN reaps automatically), and how
    // it ended is lost; report a failure rather than a success.
    m_status = reaped == m_pid ? ProcessStatus::fromWaitStatus(waitStatus) : ProcessStatus::exited(-1);
    m_pidfd.reset();
    return true;
}

void Process::reapBlocking()
{
    if (m_status)
        return;
    int waitStatus = 0;
    pid_t reaped;
    while ((reaped = ::waitpid(m_pid, &waitStatus, 0)) < 0 && errno == EINTR) { }
    m_status = reaped == m_pid ? ProcessStatus::fromWaitStatus(waitStatus) : ProcessStatus::exited(-1);
    m_pidfd.reset();
}

void Process::feedStdin()
{
    while (hasPendingInput()) {
        const auto rest = std::string_view(m_input).substr(m_inputOffset);
        const ssize_t written = writeWithoutSigpipe(m_stdin.get(), rest.substr(0, chunkSize));
        if (written < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        if (written < 0) {
            // The child closed its end (EPIPE): what it did not read is dropped.
            m_inputOffset = m_input.size();
            break;
        }
        m_inputOffset += static_cast<size_t>(written);
    }
    m_stdin.reset();
    m_input.clear();
    m_inputOffset = 0;
}

bool Process::writeStdin(std::string_view bytes)
{
    if (!m_stdin.isValid() || hasPendingInput())
        return false;
    while (!bytes.empty()) {
        const ssize_t written = writeWithoutSigpipe(m_stdin.get(), bytes);
        if (written >= 0) {
            bytes.remove_prefix(static_cast<size_t>(written));
            continue;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN)
            return false;
        pollfd fd { m_stdin.get(), POLLOUT, 0 };
        ::poll(&fd, 1, -1);
    }
    return true;
}

Process::RunResult Process::run(const OutputHandler& onStdout, const OutputHandler& onStderr, std::stop_token stop,
    const ProcessRunLimits& limits)
{
    return RunLoop(*this, onStdout, onStderr, std::move(stop), limits).run();
}

bool Process::waitUntil(TimePoint deadline)
{
    while (!tryReap()) {
        const auto now = SteadyClock::now();
        if (now >= deadline)
            return false;
        std::array<pollfd, 2> fds {};
        size_t count = 0;
        if (m_pidfd.isValid())
            fds[count++] = { m_pidfd.get(), POLLIN, 0 };
        if (hasPendingInput())
            fds[count++] = { m_stdin.get(), POLLOUT, 0 };
        const auto wakeAt = m_pidfd.isValid() ? deadline : std::min(deadline, now + reapPollInterval);
        if (::poll(fds.data(), count, pollTimeout(now, wakeAt)) > 0 && hasPendingInput())
            feedStdin();
    }
    return true;
}

std::optional<ProcessStatus> Process::waitForExit(Duration timeout)
{
    if (m_pid <= 0 || !waitUntil(deadlineAfter(SteadyClock::now(), timeout)))
        return std::nullopt;
    return m_status;
}

ProcessStatus Process::terminate(Duration grace)
{
    if (m_pid <= 0)
        throw std::logic_error("Process::terminate(grace) called on an empty Process");
    signalGroup(SIGTERM);
    if (!waitUntil(deadlineAfter(SteadyClock::now(), grace))) {
        signalGroup(SIGKILL);
        reapBlocking();
    }
    return *m_status;
}

ProcessResult Process::runToCompletion(const ProcessOptions& options, std::optional<Duration> timeout, std::stop_token stop,
    Duration terminationGrace)
{
    // Without a token of its own, the run follows the work it belongs to; a stop of that
    // work ends it as its time limit would, which every such caller already handles.
    const bool followsThreadStop = !stop.stop_possible();
    if (followsThreadStop)
        stop = ThreadStop::current();
    ProcessResult result;
    if (followsThreadStop && stop.stop_requested()) {
        result.status = ProcessStatus::signalled(SIGKILL);
        result.timedOut = true;
        return result;
    }
    auto process = spawn(options);
    ProcessRunLimits limits;
    limits.timeout = timeout;
    limits.terminationGrace = terminationGrace;
    try {
        const auto outcome = process.run(
            [&](std::string_view chunk) { result.standardOutput.append(chunk); },
            [&](std::string_view chunk) { result.standardError.append(chunk); },
            std::move(stop), limits);
        result.status = outcome.status;
        result.timedOut = outcome.timedOut;
    } catch (const CancellationError&) {
        if (!followsThreadStop)
            throw;
        result.status = process.status().value_or(ProcessStatus::signalled(SIGKILL));
        result.timedOut = true;
    }
    return result;
}

} // namespace tolvin
