/*
 * Supplies what executors share: timer entry points that check their arguments before the virtual
 * schedule(), a per-thread record of the running executor, and timers built on a Clock. Work run
 * through runAsCurrent() makes isCurrent() true on its thread, and runAndWait() relies on that to
 * run inline instead of blocking on its own queue.
 */
#include "Platform/Executor.hpp"

#include "Platform/Clock.hpp"

#include <algorithm>
#include <atomic>
#include <stdexcept>

namespace tolvin {

namespace {

thread_local const Executor* t_runningExecutor = nullptr;

} // namespace

TimerHandle Executor::postDelayed(Duration delay, std::function<void()> work)
{
    return schedule(std::max(delay, Duration::zero()), false, std::move(work));
}

TimerHandle Executor::scheduleRepeating(Duration interval, std::function<void()> work)
{
    if (interval <= Duration::zero())
        throw std::invalid_argument("A repeating timer needs a positive interval.");
    return schedule(interval, true, std::move(work));
}

bool Executor::isCurrent() const
{
    return t_runningExecutor == this;
}

void Executor::runAsCurrent(const std::function<void()>& work) const
{
    // Restored rather than cleared: one executor's work may drive another (runAll() inside
    // a main-loop callback).
    struct Scope {
        const Executor* previous;
        explicit Scope(const Executor* executor) : previous(std::exchange(t_runningExecutor, executor)) { }
        // Runs also when `work` throws, so the thread never keeps a stale executor.
        ~Scope() { t_runningExecutor = previous; }
    } scope(this);
    work();
}

TimerHandle Executor::scheduleOnClock(Clock& clock, Duration interval, bool repeats, std::function<void()> work,
    std::function<void(std::function<void()>)> deliver)
{
    // Shared by task and handle: cancelling the registration stops later firings, the flag stops a
    // task already handed to `deliver`. Work that has begun runs to its end.
    auto isCancelled = std::make_shared<std::atomic<bool>>(false);
    auto task = [isCancelled, work = std::move(work)] {
        if (!*isCancelled)
            work();
    };
    auto registration = std::make_shared<TimerHandle>(clock.schedule(clock.now() + interval,
        repeats ? std::optional(interval) : std::nullopt,
        [deliver = std::move(deliver), task = std::move(task)] { deliver(task); }));
    return TimerHandle([isCancelled, registration] {
        *isCancelled = true;
        registration->cancel();
    });
}

} // namespace tolvin
