// A child process that runs beside a journey (the X server, the session bus, the
// application): started in a process group of its own, its output collected by a thread
// of its own, the whole group stopped when the object goes.
#pragma once

#include "Platform/Process.hpp"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace tolvin::journeys {

class BackgroundProcess {
public:
    // Starts the child. Its standard error is also appended to `errorLog` as it arrives
    // when one is given, so that what a crashed child printed is kept.
    explicit BackgroundProcess(ProcessOptions options, std::optional<std::filesystem::path> errorLog = std::nullopt);
    BackgroundProcess(const BackgroundProcess&) = delete;
    BackgroundProcess& operator=(const BackgroundProcess&) = delete;
    // Stops the group (SIGTERM, then SIGKILL) when it still runs.
    ~BackgroundProcess();

    pid_t pid() const { return m_pid; }
    bool isRunning() const;
    // Set once the child has ended and its output has been read.
    std::optional<ProcessStatus> status() const;

    std::string standardOutput() const;
    std::string standardError() const;

    // Waits until `condition` holds for the standard output collected so far, the child
    // ends, or `limit` passes; true when the condition held.
    bool waitForOutput(const std::function<bool(const std::string&)>& condition, std::chrono::steady_clock::duration limit);
    // Waits for the child to end by itself, at most `limit`.
    std::optional<ProcessStatus> waitForExit(std::chrono::steady_clock::duration limit);
    // Ends the group: SIGTERM, SIGKILL after the grace period; returns how it ended.
    std::optional<ProcessStatus> stop();

private:
    void collect(std::stop_token stop);

    Process m_process;
    pid_t m_pid = -1;
    std::optional<std::filesystem::path> m_errorLog;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::string m_standardOutput;
    std::string m_standardError;
    std::optional<ProcessStatus> m_status;
    std::jthread m_collector;
};

} // namespace tolvin::journeys
