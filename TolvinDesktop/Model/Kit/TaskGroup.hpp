// Tasks side by side: `whenAll` starts every task of a list on the scheduler of the task
// that awaits it and resumes that task with their values in list order, whatever order
// they finish in; `currentScheduler` names that scheduler, for work that must outlive its
// caller.
//
//     std::vector<Task<Card>> builds;
//     for (auto& input : inputs)
//         builds.push_back(build(input));
//     auto cards = co_await whenAll(std::move(builds));
//     TaskScheduler& scheduler = co_await currentScheduler();
#pragma once

#include "Model/Kit/TaskScheduler.hpp"

#include <cstddef>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

namespace tolvin::desktop {

namespace detail {

template<typename T>
struct WhenAllState {
    std::vector<std::optional<T>> values;
    std::exception_ptr error;
    size_t remaining = 0;
    std::function<void()> resume;

    void finishOne()
    {
        if (--remaining == 0)
            resume();
    }
};

template<typename T>
struct WhenAllAwaiter {
    std::vector<Task<T>> tasks;
    std::shared_ptr<WhenAllState<T>> state = std::make_shared<WhenAllState<T>>();

    bool await_ready() const noexcept { return tasks.empty(); }
    template<typename Promise>
    void await_suspend(std::coroutine_handle<Promise> handle)
    {
        TaskScheduler& scheduler = handle.promise().job()->scheduler();
        state->values.resize(tasks.size());
        state->remaining = tasks.size();
        state->resume = scheduler.laterResumer(beginSuspension(handle));
        for (size_t index = 0; index < tasks.size(); ++index) {
            scheduler.start(
                std::move(tasks[index]),
                [state = state, index](T value) {
                    state->values[index].emplace(std::move(value));
                    state->finishOne();
                },
                [state = state](std::exception_ptr error) {
                    if (!state->error)
                        state->error = error;
                    state->finishOne();
                });
        }
    }
    // The first error any task ended with, rethrown once all have ended.
    std::vector<T> await_resume()
    {
        if (state->error)
            std::rethrow_exception(state->error);
        std::vector<T> values;
        values.reserve(state->values.size());
        for (auto& value : state->values)
            values.push_back(std::move(*value));
        return values;
    }
};

struct CurrentSchedulerAwaiter {
    TaskScheduler* scheduler = nullptr;

    bool await_ready() const noexcept { return false; }
    template<typename Promise>
    bool await_suspend(std::coroutine_handle<Promise> handle) noexcept
    {
        scheduler = &handle.promise().job()->scheduler();
        return false;
    }
    TaskScheduler& await_resume() const noexcept { return *scheduler; }
};

} // namespace detail

// Each task runs as a task of its own (a task dropped because its owner is gone never
// reports, and then neither does this). Nothing to wait for resumes at once.
template<typename T>
detail::WhenAllAwaiter<T> whenAll(std::vector<Task<T>> tasks)
{
    return { std::move(tasks) };
}

// The scheduler running the awaiting task; never suspends.
inline detail::CurrentSchedulerAwaiter currentScheduler()
{
    return {};
}

} // namespace tolvin::desktop
