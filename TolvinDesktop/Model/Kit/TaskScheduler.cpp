/*
 * Carries each started task through its steps on the main executor. Starting a task hands its
 * coroutine frame to a job, keeps that job in a map and posts the first resumption. A token brings
 * control back through resume(), which runs the frames until they suspend again or end. A frame
 * that ends passes control to the frame awaiting it or marks the job, and settle() then drops an
 * ended job and reports a finished one.
 */
#include "Model/Kit/TaskScheduler.hpp"

#include "Platform/Log.hpp"

namespace tolvin::desktop {

namespace detail {

namespace {

// The job whose frames run on this thread right now.
thread_local TaskJob* currentJob = nullptr;

class CurrentJobScope {
public:
    // The previous job is restored afterwards, so a task resumed from inside another one leaves
    // the outer task's cancellation state readable.
    explicit CurrentJobScope(TaskJob* job) : m_previous(std::exchange(currentJob, job)) { }
    ~CurrentJobScope() { currentJob = m_previous; }
    CurrentJobScope(const CurrentJobScope&) = delete;
    CurrentJobScope& operator=(const CurrentJobScope&) = delete;

private:
    TaskJob* m_previous;
};

} // namespace

bool isCurrentTaskCancelled()
{
    return currentJob && currentJob->isCancelled();
}

bool TaskPromiseBase::isAbandoned() const
{
    for (const TaskPromiseBase* promise = this; promise; promise = promise->m_parent) {
        // The flag is needed because a frame without an owner holds an empty weak pointer, which
        // also counts as expired.
        if (promise->m_hasOwner && promise->m_owner.expired())
            return true;
    }
    return false;
}

void TaskPromiseBase::attach(TaskJob* job, TaskPromiseBase* parent, std::coroutine_handle<> continuation)
{
    m_job = job;
    m_parent = parent;
    m_continuation = continuation;
}

std::coroutine_handle<> TaskPromiseBase::finish() noexcept
{
    // Only attach() sets a continuation, so a frame without one is the root. The no-op handle
    // returns control to resume(), and the frame stays suspended at its end with its result still
    // readable.
    if (!m_continuation) {
        m_job->markFinished();
        return std::noop_coroutine();
    }
    // The scheduler drops the whole task once control is back with it.
    if (m_parent->isAbandoned()) {
        m_job->markAbandoned();
        return std::noop_coroutine();
    }
    return m_continuation;
}

TaskJob::~TaskJob()
{
    m_status->isDone = true;
    if (m_root)
        m_root.destroy();
}

void TaskJob::cancel()
{
    if (m_status->isCancelled || m_state != State::running)
        return;
    m_status->isCancelled = true;
    // The hook is moved out first because it may end the suspension, and endSuspension() clears
    // the member, which would destroy a callable still running.
    if (auto hook = std::exchange(m_cancelHook, nullptr))
        hook();
}

bool TaskJob::endSuspension(uint64_t suspension)
{
    // Suspensions count from 1. Once the task waits in suspension 2, a token for 1 fails the
    // number check, and a second use of token 2 fails on the flag.
    if (suspension != m_suspension || m_isSuspended == false)
        return false;
    m_isSuspended = false;
    m_cancelHook = nullptr;
    return true;
}

uint64_t TaskJob::beginSuspension()
{
    m_isSuspended = true;
    return ++m_suspension;
}

void logUnhandledTaskError(std::exception_ptr error)
{
    static const Logger log { "com.tolvin.desktop", "task" };
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& exception) {
        log.error("task_failed", { { "error", exception.what() } });
    } catch (...) {
        log.error("task_failed", { { "error", "unknown" } });
    }
}

} // namespace detail

void TaskHandle::cancel() const
{
    if (const auto job = m_job.lock())
        job->cancel();
}

bool TaskHandle::isCancelled() const
{
    return m_status && m_status->isCancelled;
}

bool TaskHandle::isDone() const
{
    // A default handle has no status and counts as done, though not as cancelled.
    return !m_status || m_status->isDone;
}

TaskScheduler::TaskScheduler(Executor& main, Executor& worker)
    : m_main(main)
    , m_worker(worker)
{
}

TaskScheduler::~TaskScheduler()
{
    m_self.reset();
    // Destroying a frame may end suspensions that post nothing further: the weak
    // self above has expired.
    auto jobs = std::move(m_jobs);
    jobs.clear();
}

TaskHandle TaskScheduler::start(Task<void> task, std::function<void()> onResult, std::function<void(std::exception_ptr)> onError)
{
    // The job owns the frame from here on. The callback's bare handle stays valid because settle()
    // runs it while resume() still holds the job.
    const auto handle = task.release();
    return launch(handle, handle.promise(), [handle, onResult = std::move(onResult), onError = std::move(onError)] {
        if (handle.promise().hasFailed()) {
            onError ? onError(handle.promise().exception()) : detail::logUnhandledTaskError(handle.promise().exception());
            return;
        }
        if (onResult)
            onResult();
    });
}

TaskHandle TaskScheduler::launch(std::coroutine_handle<> root, detail::TaskPromiseBase& promise, std::function<void()> onFinished)
{
    auto job = std::make_shared<detail::TaskJob>(*this, root);
    job->onFinished = std::move(onFinished);
    promise.attachRoot(job.get());
    m_jobs.emplace(job.get(), job);
    // A new coroutine is already suspended, so its start is suspension 1 and passes the same owner
    // check as later steps.
    resumeLater({ job, root, &promise, job->beginSuspension() });
    return TaskHandle(job);
}

void TaskScheduler::requestFrame(std::function<void()> callback)
{
    if (m_frameSource) {
        m_frameSource(std::move(callback));
        return;
    }
    m_main.post(std::move(callback));
}

void TaskScheduler::resume(const detail::ResumeToken& token)
{
    const auto job = token.job.lock();
    if (!job || job->state() != detail::TaskJob::State::running || !job->endSuspension(token.suspension))
        return;
    if (token.promise->isAbandoned()) {
        job->markAbandoned();
    } else {
        const detail::CurrentJobScope scope(job.get());
        token.handle.resume();
    }
    settle(job);
}

void TaskScheduler::resumeLater(const detail::ResumeToken& token)
{
    laterResumer(token)();
}

std::function<void()> TaskScheduler::resumer(const detail::ResumeToken& token) const
{
    return [self = std::weak_ptr<TaskScheduler*>(m_self), token] {
        if (const auto scheduler = self.lock())
            (*scheduler)->resume(token);
    };
}

std::function<void()> TaskScheduler::laterResumer(const detail::ResumeToken& token) const
{
    return [&main = m_main, resume = resumer(token)] { main.post(resume); };
}

void TaskScheduler::settle(const std::shared_ptr<detail::TaskJob>& job)
{
    const auto state = job->state();
    if (state == detail::TaskJob::State::running)
        return;
    // Erasing first keeps this job out of runningTaskCount() during the callback.
    m_jobs.erase(job.get());
    if (state == detail::TaskJob::State::finished && job->onFinished)
        std::exchange(job->onFinished, nullptr)();
}

} // namespace tolvin::desktop
