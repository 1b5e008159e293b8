/*
 * Keeps posted work in a locked queue and runs it on the thread that calls runOne() or runAll(),
 * while timers go through the fake clock and bypass the queue.
 */
#include "Platform/ManualExecutor.hpp"

namespace tolvin {

ManualExecutor::ManualExecutor(FakeClock& clock)
    : m_clock(clock)
    , m_self(std::make_shared<ManualExecutor*>(this))
{
}

void ManualExecutor::post(std::function<void()> work)
{
    const std::lock_guard lock(m_mutex);
    m_queue.push_back(std::move(work));
}

bool ManualExecutor::runOne()
{
    std::function<void()> work;
    {
        const std::lock_guard lock(m_mutex);
        if (m_queue.empty())
            return false;
        work = std::move(m_queue.front());
        m_queue.pop_front();
    }
    // Called after the lock is released, so the work can post to this executor without deadlock.
    runAsCurrent(work);
    return true;
}

size_t ManualExecutor::runAll()
{
    size_t count = 0;
    while (runOne())
        ++count;
    return count;
}

TimerHandle ManualExecutor::schedule(Duration interval, bool repeats, std::function<void()> work)
{
    return scheduleOnClock(m_clock, interval, repeats, std::move(work),
        [self = std::weak_ptr<ManualExecutor*>(m_self)](const std::function<void()>& task) {
            // Once the executor is gone, a timer that still fires does nothing.
            if (const auto executor = self.lock())
                (*executor)->runAsCurrent(task);
        });
}

} // namespace tolvin
