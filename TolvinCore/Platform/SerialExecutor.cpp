#include "Platform/SerialExecutor.hpp"

#include "Platform/ThreadStop.hpp"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

namespace tolvin {

struct SerialExecutor::Queue {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::function<void()>> items;
    bool isStopping = false;

    void push(std::function<void()> work)
    {
        {
            const std::lock_guard lock(mutex);
            if (isStopping)
                return;
            items.push_back(std::move(work));
        }
        changed.notify_one();
    }

    // Blocks until there is work; empty once the executor stops.
    std::optional<std::function<void()>> take()
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return isStopping || !items.empty(); });
        if (isStopping)
            return std::nullopt;
        auto work = std::move(items.front());
        items.pop_front();
        return work;
    }
};

SerialExecutor::SerialExecutor(Clock& clock, RunningWork runningWork)
    : m_clock(clock)
    , m_runningWork(runningWork)
    , m_queue(std::make_shared<Queue>())
    , m_thread([this] { run(); })
{
}

SerialExecutor::~SerialExecutor()
{
    std::deque<std::function<void()>> discarded;
    {
        const std::lock_guard lock(m_queue->mutex);
        m_queue->isStopping = true;
        discarded.swap(m_queue->items);
    }
    m_queue->changed.notify_all();
    if (m_runningWork == RunningWork::stopped)
        m_stop.request_stop();
    // Dropped before the join, so that runAndWait() callers blocked on discarded work
    // learn of it without waiting for the running item; outside the lock, as their
    // captures may post or cancel timers as they go.
    discarded.clear();
    m_thread.join();
}

void SerialExecutor::post(std::function<void()> work)
{
    m_queue->push(std::move(work));
}

TimerHandle SerialExecutor::schedule(Duration interval, bool repeats, std::function<void()> work)
{
    return scheduleOnClock(m_clock, interval, repeats, std::move(work),
        [queue = std::weak_ptr<Queue>(m_queue)](std::function<void()> task) {
            if (const auto alive = queue.lock())
                alive->push(std::move(task));
        });
}

void SerialExecutor::run() const
{
    // Only work that is stopped at the end sees a token that can be.
    const ThreadStop::Scope stop(m_runningWork == RunningWork::stopped ? m_stop.get_token() : std::stop_token());
    while (const auto work = m_queue->take())
        runAsCurrent(*work);
}

} // namespace tolvin
