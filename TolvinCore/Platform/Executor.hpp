// Where work runs: the main executor, serial worker queues and a hand-driven one for tests.
#pragma once

#include "Platform/TimerHandle.hpp"

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <type_traits>
#include <utility>

namespace tolvin {

class Clock;

// Work must not throw: an exception escaping posted work or a timer ends the process.
class Executor {
public:
    using Duration = std::chrono::steady_clock::duration;

    Executor() = default;
    Executor(const Executor&) = delete;
    Executor& operator=(const Executor&) = delete;
    virtual ~Executor() = default;

    // The one main executor (see MainExecutor).
    static Executor& main();

    // Queues `work` to run after the work already queued. Callable from any thread; never
    // runs `work` inline.
    virtual void post(std::function<void()> work) = 0;

    // Runs `work` once, `delay` from now (a negative delay counts as zero).
    [[nodiscard]] TimerHandle postDelayed(Duration delay, std::function<void()> work);
    // Runs `work` every `interval` from now on; throws std::invalid_argument unless the
    // interval is positive.
    [[nodiscard]] TimerHandle scheduleRepeating(Duration interval, std::function<void()> work);

    // Whether the calling thread is running this executor's work right now.
    virtual bool isCurrent() const;

    // Runs `function` on this executor and returns its result or rethrows what it threw,
    // blocking the caller meanwhile; runs it inline when already on this executor. Throws
    // std::future_error when the executor is destroyed before running it.
    template<typename F>
    std::invoke_result_t<std::decay_t<F>&> runAndWait(F&& function);

protected:
    // Starts a timer that runs `work` after `interval`, and again every `interval` when
    // `repeats`; `interval` is never negative.
    virtual TimerHandle schedule(Duration interval, bool repeats, std::function<void()> work) = 0;

    // Runs `work` with isCurrent() reading true on this thread.
    void runAsCurrent(const std::function<void()>& work) const;

    // A timer on `clock` whose firings `deliver` hands over as a task; the task does
    // nothing once the handle is cancelled, so work queued before a cancel never starts.
    static TimerHandle scheduleOnClock(Clock& clock, Duration interval, bool repeats, std::function<void()> work,
        std::function<void(std::function<void()>)> deliver);
};

// Runs `function` on the main executor from a worker and waits for it (see
// Executor::runAndWait). Called from the main executor it runs inline. The main context
// must be running (or be run by someone) for the call to return.
template<typename F>
auto runOnMainAndWait(F&& function)
{
    return Executor::main().runAndWait(std::forward<F>(function));
}

template<typename F>
std::invoke_result_t<std::decay_t<F>&> Executor::runAndWait(F&& function)
{
    using Result = std::invoke_result_t<std::decay_t<F>&>;
    if (isCurrent())
        return std::invoke(function);
    auto task = std::make_shared<std::packaged_task<Result()>>(std::forward<F>(function));
    auto result = task->get_future();
    post([task] { (*task)(); });
    return result.get();
}

} // namespace tolvin
