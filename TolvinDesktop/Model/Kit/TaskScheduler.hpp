// Starts tasks on the main executor and keeps them until they finish.
#pragma once

#include "Model/Kit/Task.hpp"

#include "Platform/Executor.hpp"

#include <functional>
#include <memory>
#include <type_traits>
#include <unordered_map>

namespace tolvin::desktop {

namespace detail {

// What a TaskHandle sees of a task, also after the task is gone.
struct TaskStatus {
    bool isCancelled = false;
    bool isDone = false;
};

// The state a started task and every task it awaits share.
class TaskJob : public std::enable_shared_from_this<TaskJob> {
public:
    enum class State { running, finished, abandoned };

    TaskJob(TaskScheduler& scheduler, std::coroutine_handle<> root)
        : m_scheduler(scheduler)
        , m_root(root)
    {
    }
    ~TaskJob();
    TaskJob(const TaskJob&) = delete;
    TaskJob& operator=(const TaskJob&) = delete;

    TaskScheduler& scheduler() const { return m_scheduler; }
    State state() const { return m_state; }
    void markFinished() { m_state = State::finished; }
    void markAbandoned() { m_state = State::abandoned; }

    const std::shared_ptr<TaskStatus>& status() const { return m_status; }
    bool isCancelled() const { return m_status->isCancelled; }
    void cancel();

    // The suspension now waiting; a token for an older one resumes nothing.
    uint64_t beginSuspension();
    bool endSuspension(uint64_t suspension);
    // Run by cancel() while the task waits in a suspension that can end early.
    void setCancelHook(std::function<void()> hook) { m_cancelHook = std::move(hook); }

    std::function<void()> onFinished;

private:
    TaskScheduler& m_scheduler;
    std::coroutine_handle<> m_root;
    State m_state = State::running;
    std::shared_ptr<TaskStatus> m_status = std::make_shared<TaskStatus>();
    uint64_t m_suspension = 0;
    bool m_isSuspended = false;
    std::function<void()> m_cancelHook;
};

} // namespace detail

// Watches a started task from outside; copies watch the same task. Dropping it does
// not cancel the task (as an unstructured task of the platform would not be).
class TaskHandle {
public:
    TaskHandle() = default;

    // Marks the task cancelled (see Task::isCancelled) and ends early a wait that can
    // end early: after(), nextEmission(), gioCall(). Main thread only; nothing once the
    // task has ended.
    void cancel() const;
    bool isCancelled() const;
    // True once the task has run to its end or was dropped because its owner was gone.
    bool isDone() const;

private:
    friend class TaskScheduler;
    explicit TaskHandle(const std::shared_ptr<detail::TaskJob>& job) : m_job(job), m_status(job->status()) { }

    std::weak_ptr<detail::TaskJob> m_job;
    std::shared_ptr<detail::TaskStatus> m_status;
};

// Runs tasks on one executor (the main executor, or a test's private main context).
// Every step of a task runs as that executor's work: started tasks begin in the order
// they were started, each in a later turn of the loop, never inside start(). Lives on
// the main thread; destroying it destroys every unfinished task without resuming it.
class TaskScheduler {
public:
    // `worker` runs the functions of onWorker(); both executors must outlive the
    // scheduler, and the worker must be stopped before the main executor goes.
    TaskScheduler(Executor& main, Executor& worker);
    ~TaskScheduler();
    TaskScheduler(const TaskScheduler&) = delete;
    TaskScheduler& operator=(const TaskScheduler&) = delete;

    Executor& mainExecutor() const { return m_main; }
    Executor& workerExecutor() const { return m_worker; }

    // Starts `task` in a later turn of the main loop. `onResult` gets its value when it
    // finishes; an exception that ends the task goes to `onError` (without one it is
    // logged). Neither runs when the task is dropped because its owner is gone.
    template<typename T>
    TaskHandle start(Task<T> task, std::type_identity_t<std::function<void(T)>> onResult = {},
        std::function<void(std::exception_ptr)> onError = {});
    TaskHandle start(Task<void> task, std::function<void()> onResult = {}, std::function<void(std::exception_ptr)> onError = {});

    // What nextFrame() waits for: by default the next turn of the loop; the user
    // interface installs its frame clock. `request` runs its argument once, on the main
    // executor.
    void setFrameSource(std::function<void(std::function<void()>)> request) { m_frameSource = std::move(request); }
    void requestFrame(std::function<void()> callback);

    // Resumes the suspension `token` was made for, now; nothing when the task has ended,
    // was abandoned or has been resumed already. On the main executor only.
    void resume(const detail::ResumeToken& token);
    // The same, as work posted to the main executor.
    void resumeLater(const detail::ResumeToken& token);

    // For awaiters: a callable that runs resume(token), safe to keep after the
    // scheduler is gone (it then does nothing). The first must be called on the main
    // executor; the second posts there and may be called from any thread for as long
    // as the main executor exists.
    std::function<void()> resumer(const detail::ResumeToken& token) const;
    std::function<void()> laterResumer(const detail::ResumeToken& token) const;

    size_t runningTaskCount() const { return m_jobs.size(); }

private:
    TaskHandle launch(std::coroutine_handle<> root, detail::TaskPromiseBase& promise, std::function<void()> onFinished);
    void settle(const std::shared_ptr<detail::TaskJob>& job);

    Executor& m_main;
    Executor& m_worker;
    std::function<void(std::function<void()>)> m_frameSource;
    std::unordered_map<detail::TaskJob*, std::shared_ptr<detail::TaskJob>> m_jobs;
    // Lets posted work notice that the scheduler is gone.
    std::shared_ptr<TaskScheduler*> m_self = std::make_shared<TaskScheduler*>(this);
};

namespace detail {

void logUnhandledTaskError(std::exception_ptr error);

// Starts the suspension of `handle`'s task and returns the token that ends it.
template<typename Promise>
ResumeToken beginSuspension(std::coroutine_handle<Promise> handle)
{
    auto& promise = handle.promise();
    TaskJob* job = promise.job();
    return { job->weak_from_this(), handle, &promise, job->beginSuspension() };
}

} // namespace detail

template<typename T>
TaskHandle TaskScheduler::start(Task<T> task, std::type_identity_t<std::function<void(T)>> onResult,
    std::function<void(std::exception_ptr)> onError)
{
    const auto handle = task.release();
    return launch(handle, handle.promise(), [handle, onResult = std::move(onResult), onError = std::move(onError)] {
        if (handle.promise().hasFailed()) {
            onError ? onError(handle.promise().exception()) : detail::logUnhandledTaskError(handle.promise().exception());
            return;
        }
        T value = handle.promise().takeValue();
        if (onResult)
            onResult(std::move(value));
    });
}

} // namespace tolvin::desktop
