// What a Task can wait for on the main loop: time, work on a worker, the next frame and
// the next emission of a signal. Each resumes the task as main-executor work.
//
//     co_await after(std::chrono::milliseconds(250));
//     auto load = [url] { return loadPreview(url); };
//     auto preview = co_await onWorker(std::move(load));
//     auto check = [checker] { return checker->check(); };
//     auto answer = co_await onExecutor(checkerQueue, std::move(check));
//     auto run = onOwnThread([runner, request](std::stop_token stop) { return runner->run(request, stop); });
//     auto result = co_await run;
//     co_await nextFrame();
//     auto size = co_await nextEmission(widgetModel.sizeChanged);
//     auto result = co_await completionOf<ScriptResult>(start); // start(done) makes the call
//
// A lambda that captures is built as a local and moved in, never written inside the
// co_await expression: GCC 12 destroys what such a temporary holds twice
// (`scripts/check-coroutine-operands`, run as the `coroutine_operands` test).
#pragma once

#include "Model/Kit/TaskScheduler.hpp"

#include "Platform/Signal.hpp"

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <stop_token>
#include <thread>
#include <tuple>
#include <type_traits>
#include <utility>

namespace tolvin::desktop {

namespace detail {

template<typename Promise>
TaskScheduler& schedulerOf(std::coroutine_handle<Promise> handle)
{
    return handle.promise().job()->scheduler();
}

struct AfterAwaiter {
    Executor::Duration delay;
    TimerHandle timer;

    bool await_ready() const noexcept { return false; }
    // Does not suspend in a task that is cancelled already.
    template<typename Promise>
    bool await_suspend(std::coroutine_handle<Promise> handle)
    {
        TaskJob& job = *handle.promise().job();
        if (job.isCancelled())
            return false;
        const ResumeToken token = beginSuspension(handle);
        TaskScheduler& scheduler = job.scheduler();
        timer = scheduler.mainExecutor().postDelayed(delay, scheduler.resumer(token));
        job.setCancelHook([this, resume = scheduler.laterResumer(token)] {
            timer.cancel();
            resume();
        });
        return true;
    }
    void await_resume() const noexcept { }
};

template<typename Result>
struct WorkerOutcome {
    std::optional<Result> value;
    std::exception_ptr error;

    Result take()
    {
        if (error)
            std::rethrow_exception(error);
        return std::move(*value);
    }
};

template<>
struct WorkerOutcome<void> {
    std::exception_ptr error;

    void take() const
    {
        if (error)
            std::rethrow_exception(error);
    }
};

template<typename Function>
struct WorkerAwaiter {
    using Result = std::invoke_result_t<Function&>;

    Function function;
    // Null: the scheduler's worker.
    Executor* executor;
    std::shared_ptr<WorkerOutcome<Result>> outcome;

    bool await_ready() const noexcept { return false; }
    template<typename Promise>
    void await_suspend(std::coroutine_handle<Promise> handle)
    {
        const ResumeToken token = beginSuspension(handle);
        TaskScheduler& scheduler = schedulerOf(handle);
        outcome = std::make_shared<WorkerOutcome<Result>>();
        (executor ? *executor : scheduler.workerExecutor()).post(
            [function = std::move(function), outcome = outcome, resume = scheduler.laterResumer(token)]() mutable {
                try {
                    if constexpr (std::is_void_v<Result>)
                        function();
                    else
                        outcome->value.emplace(function());
                } catch (...) {
                    outcome->error = std::current_exception();
                }
                resume();
            });
    }
    Result await_resume() { return outcome->take(); }
};

template<typename Function>
struct ThreadAwaiter {
    using Result = std::invoke_result_t<Function&, std::stop_token>;

    Function function;
    std::shared_ptr<WorkerOutcome<Result>> outcome;
    // Joined (after a stop request) when the awaiter goes with an abandoned frame.
    std::jthread thread;

    bool await_ready() const noexcept { return false; }
    template<typename Promise>
    void await_suspend(std::coroutine_handle<Promise> handle)
    {
        TaskJob& job = *handle.promise().job();
        const ResumeToken token = beginSuspension(handle);
        outcome = std::make_shared<WorkerOutcome<Result>>();
        thread = std::jthread([function = std::move(function), outcome = outcome, resume = job.scheduler().laterResumer(token)](
                                  std::stop_token stop) mutable {
            try {
                if constexpr (std::is_void_v<Result>)
                    function(stop);
                else
                    outcome->value.emplace(function(stop));
            } catch (...) {
                outcome->error = std::current_exception();
            }
            resume();
        });
        if (job.isCancelled())
            thread.request_stop();
        else
            job.setCancelHook([this] { thread.request_stop(); });
    }
    Result await_resume()
    {
        thread.join();
        return outcome->take();
    }
};

struct FrameAwaiter {
    bool await_ready() const noexcept { return false; }
    template<typename Promise>
    void await_suspend(std::coroutine_handle<Promise> handle)
    {
        TaskScheduler& scheduler = schedulerOf(handle);
        scheduler.requestFrame(scheduler.resumer(beginSuspension(handle)));
    }
    void await_resume() const noexcept { }
};

template<typename... Args>
struct Emission {
    using Values = std::tuple<std::decay_t<Args>...>;
    std::optional<Values> values;
    Connection connection;
};

template<typename... Args>
struct EmissionAwaiter {
    using Values = typename Emission<Args...>::Values;

    Signal<Args...>& signal;
    std::shared_ptr<Emission<Args...>> emission;

    bool await_ready() const noexcept { return false; }
    template<typename Promise>
    void await_suspend(std::coroutine_handle<Promise> handle)
    {
        const ResumeToken token = beginSuspension(handle);
        TaskScheduler& scheduler = schedulerOf(handle);
        emission = std::make_shared<Emission<Args...>>();
        const auto resume = scheduler.laterResumer(token);
        emission->connection = signal.connect([weak = std::weak_ptr(emission), resume](Args... args) {
            const auto emission = weak.lock();
            if (!emission || emission->values)
                return;
            emission->values.emplace(args...);
            emission->connection.disconnect();
            resume();
        });
        handle.promise().job()->setCancelHook([weak = std::weak_ptr(emission), resume] {
            if (const auto emission = weak.lock())
                emission->connection.disconnect();
            resume();
        });
    }
    std::optional<Values> await_resume() { return std::move(emission->values); }
};

template<typename Result, typename Start>
struct CompletionAwaiter {
    Start start;
    std::shared_ptr<std::optional<Result>> value;

    bool await_ready() const noexcept { return false; }
    template<typename Promise>
    void await_suspend(std::coroutine_handle<Promise> handle)
    {
        const ResumeToken token = beginSuspension(handle);
        value = std::make_shared<std::optional<Result>>();
        start([value = value, resume = schedulerOf(handle).laterResumer(token)](Result result) {
            if (value->has_value())
                return;
            value->emplace(std::move(result));
            resume();
        });
    }
    Result await_resume() { return std::move(**value); }
};

} // namespace detail

// Resumes with the value a call hands to its completion callback: `start` receives the
// callback (a std::function<void(Result)>-compatible callable) and makes the call. The
// task resumes as later main-executor work, even when the callback runs inside `start`;
// a callback that is never called leaves the task waiting, cancelled or not.
template<typename Result, typename Start>
detail::CompletionAwaiter<Result, std::decay_t<Start>> completionOf(Start&& start)
{
    return { std::forward<Start>(start), nullptr };
}

// Resumes after `delay` on the main executor's clock, or as soon as the task is
// cancelled (at once when it already is); read Task<>::isCancelled() afterwards.
inline detail::AfterAwaiter after(Executor::Duration delay)
{
    return { delay, {} };
}

// Runs `function` on the scheduler's worker executor and resumes with its result (or
// rethrows what it threw). Cancelling the task does not stop the function. `function`
// must own what it uses: it may run after the task is gone.
template<typename Function>
detail::WorkerAwaiter<std::decay_t<Function>> onWorker(Function&& function)
{
    return { std::forward<Function>(function), nullptr, nullptr };
}

// As onWorker(), on `executor` (which must outlive the wait) instead of the scheduler's
// worker: for calls that must not wait behind the worker's other work.
template<typename Function>
detail::WorkerAwaiter<std::decay_t<Function>> onExecutor(Executor& executor, Function&& function)
{
    return { std::forward<Function>(function), &executor, nullptr };
}

// Runs `function(stopToken)` on a thread of its own and resumes with its result (or
// rethrows what it threw): for long blocking work that must not hold up a shared worker,
// such as an agent's run. Cancelling the task (before or during the wait) requests the
// stop; the task still waits for the function to return. Build the awaiter as a local
// and await that (`auto run = onOwnThread(…); auto result = co_await run;`): it owns the
// thread, so a frame dropped while waiting stops the function and waits for it.
template<typename Function>
detail::ThreadAwaiter<std::decay_t<Function>> onOwnThread(Function&& function)
{
    return { std::forward<Function>(function), nullptr, {} };
}

// Resumes when the next frame has been drawn (the next turn of the loop without a user
// interface).
inline detail::FrameAwaiter nextFrame()
{
    return {};
}

// Resumes with the arguments of the next emission of `signal` (main thread), as a tuple;
// absent when the task is cancelled before the signal fires.
template<typename... Args>
detail::EmissionAwaiter<Args...> nextEmission(Signal<Args...>& signal)
{
    return { signal, nullptr };
}

} // namespace tolvin::desktop
