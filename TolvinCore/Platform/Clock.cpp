/*
 * Keeps timers sorted by due time and calls their functions, either on a background thread that
 * follows steady_clock or inside advance, against a time moved by hand. Each clock shares a State
 * with its mutex and timer list, which handles refer to weakly. Functions run with the mutex
 * released, so they can schedule or cancel timers on the same clock.
 */
#include "Platform/Clock.hpp"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <utility>

namespace tolvin {

namespace {

using TimePoint = Clock::TimePoint;
using Duration = Clock::Duration;
using Fire = std::shared_ptr<const std::function<void()>>;

// Pending timers ordered by due time; the caller holds the owning clock's lock.
class TimerList {
public:
    uint64_t add(TimePoint due, std::optional<Duration> interval, std::function<void()> fire)
    {
        // Ids only grow and form the second half of the key, so timers with equal due times sort
        // in the order they were added.
        const auto id = m_nextId++;
        m_timers.emplace(Key { due, id }, Timer { interval, std::make_shared<const std::function<void()>>(std::move(fire)) });
        return id;
    }

    void remove(uint64_t id)
    {
        // The map is sorted by due time, so finding an id takes a full scan. The id of a timer
        // that has already fired for the last time is simply not found.
        std::erase_if(m_timers, [id](const auto& entry) { return entry.first.second == id; });
    }

    std::optional<TimePoint> nextDue() const
    {
        if (m_timers.empty())
            return std::nullopt;
        return m_timers.begin()->first.first;
    }

    // Takes the earliest timer due by `now`; a repeating one goes back one interval later,
    // or one interval from `now` when that is already past.
    Fire takeDue(TimePoint now)
    {
        if (m_timers.empty() || m_timers.begin()->first.first > now)
            return nullptr;
        // A key can't change inside the map, so the node is taken out, given its new due time and
        // put back. That happens before the function runs, so a repeating timer can be cancelled
        // from its own function.
        auto node = m_timers.extract(m_timers.begin());
        auto fire = node.mapped().fire;
        if (const auto interval = node.mapped().interval) {
            const auto next = node.key().first + *interval;
            // With interval 10 and due time 100, a timer taken at 103 is next due at 110; taken at
            // 125, it is next due at 135.
            node.key().first = next > now ? next : now + *interval;
            m_timers.insert(std::move(node));
        }
        return fire;
    }

private:
    using Key = std::pair<TimePoint, uint64_t>;
    struct Timer {
        std::optional<Duration> interval;
        // Shared, so the function outlives its timer when a handle removes the timer during the
        // call.
        Fire fire;
    };
    std::map<Key, Timer> m_timers;
    uint64_t m_nextId = 0;
};

// Cancelling must stay safe after the clock is gone, so the handle holds its state weakly.
template<typename State>
TimerHandle removalHandle(const std::shared_ptr<State>& state, uint64_t id)
{
    return TimerHandle([weakState = std::weak_ptr<State>(state), id] {
        if (const auto state = weakState.lock()) {
            const std::lock_guard lock(state->mutex);
            state->timers.remove(id);
        }
    });
}

} // namespace

struct SystemClock::State {
    std::mutex mutex;
    std::condition_variable changed;
    TimerList timers;
    bool isStopping = false;

    void run()
    {
        std::unique_lock lock(mutex);
        while (!isStopping) {
            const auto next = timers.nextDue();
            if (!next) {
                // Waiting releases the mutex. After any wake-up the loop starts again from
                // isStopping and the list, so early or spurious wake-ups do no harm.
                changed.wait(lock);
                continue;
            }
            const auto fire = timers.takeDue(std::chrono::steady_clock::now());
            if (!fire) {
                changed.wait_until(lock, *next);
                continue;
            }
            // schedule and the handles lock this same mutex, so calling the function with it held
            // would deadlock as soon as the function used either.
            lock.unlock();
            (*fire)();
            lock.lock();
        }
    }
};

SystemClock::SystemClock()
    : m_state(std::make_shared<State>())
{
}

SystemClock::~SystemClock()
{
    {
        const std::lock_guard lock(m_state->mutex);
        // Set under the mutex so that the thread can't miss the notification between testing the
        // flag and starting to wait. Timers still pending are dropped; a function already running
        // finishes before join returns.
        m_state->isStopping = true;
    }
    m_state->changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

SystemClock& SystemClock::shared()
{
    static SystemClock clock;
    return clock;
}

TimerHandle SystemClock::schedule(TimePoint due, std::optional<Duration> interval, std::function<void()> fire)
{
    const std::lock_guard lock(m_state->mutex);
    // The new thread blocks on the mutex held here until the first timer is in the list.
    if (!m_thread.joinable())
        m_thread = std::thread([state = m_state] { state->run(); });
    const auto id = m_state->timers.add(due, interval, std::move(fire));
    // Wakes the thread because the new timer may be due before the one it is waiting for.
    m_state->changed.notify_all();
    return removalHandle(m_state, id);
}

struct FakeClock::State {
    mutable std::mutex mutex;
    TimerList timers;
    TimePoint now;
};

FakeClock::FakeClock(TimePoint start)
    : m_state(std::make_shared<State>())
{
    m_state->now = start;
}

Clock::TimePoint FakeClock::now() const
{
    const std::lock_guard lock(m_state->mutex);
    return m_state->now;
}

TimerHandle FakeClock::schedule(TimePoint due, std::optional<Duration> interval, std::function<void()> fire)
{
    const std::lock_guard lock(m_state->mutex);
    return removalHandle(m_state, m_state->timers.add(due, interval, std::move(fire)));
}

void FakeClock::advance(Duration by)
{
    std::unique_lock lock(m_state->mutex);
    // A negative step counts as zero. From 0, advance(10) with a timer due at 3 and every 3 after
    // fires it at 3, 6 and 9, then leaves the time at 10.
    const auto target = m_state->now + std::max(by, Duration::zero());
    for (auto next = m_state->timers.nextDue(); next && *next <= target; next = m_state->timers.nextDue()) {
        // A timer that was already overdue fires at the current time instead of moving time back.
        m_state->now = std::max(m_state->now, *next);
        const auto fire = m_state->timers.takeDue(m_state->now);
        lock.unlock();
        (*fire)();
        lock.lock();
    }
    // The mutex was released during the calls, so a nested advance may have moved time past target
    // already.
    m_state->now = std::max(m_state->now, target);
}

} // namespace tolvin
