// The bound on how long the application may take to end once the session told it to
// (SIGTERM): if it has not ended by then, a stuck save cannot keep it alive, and the
// process exits at once. Ends with the object, which then waits for nothing.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace tolvin::desktop {

class TerminationDeadline {
public:
    // Exits the process with `exitStatus` when still alive after `limit`.
    TerminationDeadline(std::chrono::milliseconds limit, int exitStatus);
    ~TerminationDeadline();
    TerminationDeadline(const TerminationDeadline&) = delete;
    TerminationDeadline& operator=(const TerminationDeadline&) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_isEnded = false;
    std::thread m_thread;
};

} // namespace tolvin::desktop
