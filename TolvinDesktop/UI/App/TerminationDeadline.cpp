/*
 * Runs a watchdog thread that waits until the destructor signals the end or the limit passes,
 * whichever is first.
 */
#include "UI/App/TerminationDeadline.hpp"

#include "Platform/Log.hpp"

#include <cstdlib>

namespace tolvin::desktop {

TerminationDeadline::TerminationDeadline(std::chrono::milliseconds limit, int exitStatus)
{
    m_thread = std::thread([this, limit, exitStatus] {
        std::unique_lock lock(m_mutex);
        if (m_ended.wait_for(lock, limit, [this] { return m_isEnded; }))
            return;
        Logger { "com.tolvin.desktop", "App" }.error("termination_deadline_passed", { { "milliseconds", int64_t(limit.count()) } });
        // Skips exit handlers and static destructors, which could themselves wait on the work that
        // is stuck.
        std::_Exit(exitStatus);
    });
}

TerminationDeadline::~TerminationDeadline()
{
    {
        const std::lock_guard lock(m_mutex);
        m_isEnded = true;
    }
    m_ended.notify_all();
    m_thread.join();
}

} // namespace tolvin::desktop
