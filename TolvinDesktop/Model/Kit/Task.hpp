// Coroutines for flows on the main loop that suspend more than once (chat turns, dialogs,
// tool runs): `Task<T>` is an asynchronous function's result, resumed on the main
// context by a TaskScheduler.
//
//     Task<void> Controller::confirmAndSave()
//     {
//         const ModalResponse answer = co_await m_modalRunner.run(alert);
//         if (Task<>::isCancelled() || answer != ModalResponse::firstButton())
//             co_return;
//         co_await after(std::chrono::milliseconds(500));
//         save();
//     }
//     m_scheduler.start(confirmAndSave());
//
// Rules that keep GCC 12's coroutines sound: await into a local (`auto x = co_await f();`),
// never inside a larger expression or a conditional operator; coroutine lambdas capture
// nothing (pass values as parameters, which the frame copies); every coroutine test runs
// under AddressSanitizer.
#pragma once

#include <atomic>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace tolvin::desktop {

class TaskScheduler;
template<typename T = void>
class Task;

// Base of the objects whose member coroutines must stop once the object is gone: a
// suspended task of a destroyed owner is never resumed (its frame is destroyed instead),
// and one started after the owner died never runs. Free coroutines opt in by taking
// the owner as their first parameter (`Task<void> flow(const Owner& owner, …)`).
class TaskOwner {
public:
    std::weak_ptr<const void> taskLifetime() const { return m_lifetime; }

protected:
    TaskOwner() = default;
    // A copy is a different owner with a lifetime of its own.
    TaskOwner(const TaskOwner&) { }
    TaskOwner& operator=(const TaskOwner&) { return *this; }
    ~TaskOwner() = default;

private:
    std::shared_ptr<const void> m_lifetime = std::make_shared<char>();
};

namespace detail {

class TaskJob;
class TaskPromiseBase;

// Lets an awaiter resume the task it suspended, later and from the main executor.
// A token resumes at most once, and only the suspension it was made for.
struct ResumeToken {
    std::weak_ptr<TaskJob> job;
    std::coroutine_handle<> handle;
    TaskPromiseBase* promise = nullptr;
    uint64_t suspension = 0;
};

class TaskPromiseBase {
public:
    TaskPromiseBase() = default;
    template<typename First, typename... Rest>
    explicit TaskPromiseBase(First& first, Rest&...)
    {
        if constexpr (std::is_base_of_v<TaskOwner, std::remove_cvref_t<First>>) {
            m_owner = first.taskLifetime();
            m_hasOwner = true;
        }
    }

    std::suspend_always initial_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { m_exception = std::current_exception(); }

    // Whether this frame or one that awaits it belongs to an owner that is gone.
    bool isAbandoned() const;

    // The started task this frame runs in; it outlives the frame.
    TaskJob* job() const { return m_job; }

    // Called when a parent awaits this task: it joins the parent's job.
    void attach(TaskJob* job, TaskPromiseBase* parent, std::coroutine_handle<> continuation);
    void attachRoot(TaskJob* job) { m_job = job; }

    // Where a finished frame goes next: its parent, or nowhere for the root.
    std::coroutine_handle<> finish() noexcept;

    void rethrowIfFailed() const
    {
        if (m_exception)
            std::rethrow_exception(m_exception);
    }
    bool hasFailed() const { return m_exception != nullptr; }
    std::exception_ptr exception() const { return m_exception; }

private:
    std::weak_ptr<const void> m_owner;
    bool m_hasOwner = false;
    TaskJob* m_job = nullptr;
    TaskPromiseBase* m_parent = nullptr;
    std::coroutine_handle<> m_continuation;
    std::exception_ptr m_exception;
};

struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    template<typename Promise>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> handle) noexcept
    {
        return handle.promise().finish();
    }
    void await_resume() const noexcept { }
};

template<typename T>
class TaskPromise : public TaskPromiseBase {
public:
    using TaskPromiseBase::TaskPromiseBase;

    Task<T> get_return_object() noexcept;
    FinalAwaiter final_suspend() noexcept { return {}; }

    template<typename Value>
        requires std::is_convertible_v<Value&&, T>
    void return_value(Value&& value)
    {
        m_value.emplace(std::forward<Value>(value));
    }

    T takeValue()
    {
        rethrowIfFailed();
        return std::move(*m_value);
    }

private:
    std::optional<T> m_value;
};

template<>
class TaskPromise<void> : public TaskPromiseBase {
public:
    using TaskPromiseBase::TaskPromiseBase;

    Task<void> get_return_object() noexcept;
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() noexcept { }
    void takeValue() const { rethrowIfFailed(); }
};

// The suspension that awaiting a Task is: the child starts at once, in the parent's job.
template<typename T>
struct TaskAwaiter {
    std::coroutine_handle<TaskPromise<T>> child;

    bool await_ready() const noexcept { return false; }
    template<typename Promise>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> parent)
    {
        child.promise().attach(parent.promise().job(), &parent.promise(), parent);
        return child;
    }
    T await_resume() { return child.promise().takeValue(); }
};

} // namespace detail

// The result of a coroutine that runs on the main context. Lazy: its body starts when
// it is awaited (in the awaiting task, which then waits for it) or when a TaskScheduler
// starts it. Owns its frame: a task destroyed before it finished is destroyed without
// running further.
template<typename T>
class [[nodiscard]] Task {
public:
    using promise_type = detail::TaskPromise<T>;
    using Handle = std::coroutine_handle<promise_type>;

    Task(Task&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) { }
    Task& operator=(Task&& other) noexcept
    {
        if (this != &other) {
            destroy();
            m_handle = std::exchange(other.m_handle, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { destroy(); }

    detail::TaskAwaiter<T> operator co_await() && noexcept { return { m_handle }; }

    // Whether the task that is running on this thread has been cancelled (false outside
    // a task). Cancelling never stops a task by itself: it wakes its timers early, and
    // the task reads this and ends its work as it sees fit.
    static bool isCancelled();

private:
    friend class detail::TaskPromise<T>;
    friend class TaskScheduler;

    explicit Task(Handle handle) : m_handle(handle) { }
    Handle release() { return std::exchange(m_handle, {}); }
    void destroy()
    {
        if (m_handle)
            std::exchange(m_handle, {}).destroy();
    }

    Handle m_handle;
};

namespace detail {

bool isCurrentTaskCancelled();

template<typename T>
Task<T> TaskPromise<T>::get_return_object() noexcept
{
    return Task<T>(std::coroutine_handle<TaskPromise<T>>::from_promise(*this));
}

inline Task<void> TaskPromise<void>::get_return_object() noexcept
{
    return Task<void>(std::coroutine_handle<TaskPromise<void>>::from_promise(*this));
}

} // namespace detail

template<typename T>
bool Task<T>::isCancelled()
{
    return detail::isCurrentTaskCancelled();
}

} // namespace tolvin::desktop
