/*
 * Runs a child on a collector thread that copies its output into two buffers while callers read or
 * wait. Buffers and status are shared under m_mutex, and m_changed is notified after a change so
 * that waiters test again. The status is stored last, once the run has returned, so a caller who
 * sees it also sees the collected output. stop() asks the thread to end through its stop token and
 * joins it; the destructor goes the same way.
 */
#include "journeys/support/BackgroundProcess.hpp"

#include <fstream>

namespace tolvin::journeys {

BackgroundProcess::BackgroundProcess(ProcessOptions options, std::optional<std::filesystem::path> errorLog)
    : m_process(Process::spawn(options))
    , m_pid(m_process.pid())
    , m_errorLog(std::move(errorLog))
{
    // Started in the body, when the members the thread uses have been built.
    m_collector = std::jthread([this](std::stop_token stop) { collect(stop); });
}

BackgroundProcess::~BackgroundProcess()
{
    stop();
}

void BackgroundProcess::collect(std::stop_token stop)
{
    std::ofstream log;
    if (m_errorLog)
        log.open(*m_errorLog, std::ios::app | std::ios::binary);
    const auto append = [this](std::string& buffer, std::string_view chunk) {
        const std::lock_guard lock(m_mutex);
        buffer.append(chunk);
        m_changed.notify_all();
    };
    // Stands only when the run is cancelled and the process has no status of its own to give.
    ProcessStatus status = ProcessStatus::signalled(SIGKILL);
    try {
        // Helpers the child started (web processes, bus services) may keep its pipes open
        // after it ended; their output is not waited for long.
        const auto result = m_process.run([&](std::string_view chunk) { append(m_standardOutput, chunk); },
            [&](std::string_view chunk) {
                // Flushed chunk by chunk, so the file has the text even if the journey itself
                // dies.
                if (log.is_open())
                    log.write(chunk.data(), static_cast<std::streamsize>(chunk.size())).flush();
                append(m_standardError, chunk);
            },
            stop, ProcessRunLimits { .terminationGrace = std::chrono::seconds(5), .drainAfterExit = std::chrono::seconds(2) });
        status = result.status;
    } catch (const CancellationError&) {
        if (m_process.status())
            status = *m_process.status();
    }
    const std::lock_guard lock(m_mutex);
    m_status = status;
    m_changed.notify_all();
}

bool BackgroundProcess::isRunning() const
{
    const std::lock_guard lock(m_mutex);
    return !m_status;
}

std::optional<ProcessStatus> BackgroundProcess::status() const
{
    const std::lock_guard lock(m_mutex);
    return m_status;
}

std::string BackgroundProcess::standardOutput() const
{
    const std::lock_guard lock(m_mutex);
    return m_standardOutput;
}

std::string BackgroundProcess::standardError() const
{
    const std::lock_guard lock(m_mutex);
    return m_standardError;
}

bool BackgroundProcess::waitForOutput(const std::function<bool(const std::string&)>& condition, std::chrono::steady_clock::duration limit)
{
    std::unique_lock lock(m_mutex);
    // The condition runs with m_mutex held, so it must not call this object's locking methods,
    // such as standardOutput().
    m_changed.wait_for(lock, limit, [&] { return condition(m_standardOutput) || m_status; });
    // Asked again because the wait also ends on exit or timeout: a child that prints the awaited
    // line and ends at once still gives true.
    return condition(m_standardOutput);
}

std::optional<ProcessStatus> BackgroundProcess::waitForExit(std::chrono::steady_clock::duration limit)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait_for(lock, limit, [&] { return m_status.has_value(); });
    return m_status;
}

std::optional<ProcessStatus> BackgroundProcess::stop()
{
    // After the first join the thread is no longer joinable, so a second call, as from the
    // destructor, just returns the status.
    if (m_collector.joinable()) {
        m_collector.request_stop();
        m_collector.join();
    }
    return status();
}

} // namespace tolvin::journeys
