/*
 * Runs functions on a GLib main context by putting them in a locked queue and attaching one idle
 * source for each. Sources and timers reach the queue through shared or weak pointers, not through
 * the executor, so one that fires after the executor is destroyed finds its pointer null and runs
 * nothing. Timer firings go through the same queue as posted work, which keeps them in one order.
 */
#include "Model/Kit/GMainContextExecutor.hpp"

#include <deque>
#include <mutex>

namespace tolvin::desktop {

// Shared with the context's idle sources and the clock's timers, which may outlive the
// executor.
struct GMainContextExecutor::Queue {
    explicit Queue(GMainContext* context) : context(g_main_context_ref(context)) { }
    ~Queue() { g_main_context_unref(context); }
    Queue(const Queue&) = delete;
    Queue& operator=(const Queue&) = delete;

    GMainContext* const context;
    std::mutex mutex;
    std::deque<std::function<void()>> work;
    // Null once the executor is gone.
    const GMainContextExecutor* executor = nullptr;
    std::function<void()> timerFiredHook;

    static void post(const std::shared_ptr<Queue>& queue, std::function<void()> item)
    {
        {
            const std::lock_guard lock(queue->mutex);
            if (!queue->executor)
                return;
            // Queued before the source is attached, since the context's thread may dispatch the
            // source at once.
            queue->work.push_back(std::move(item));
        }
        GSource* source = g_idle_source_new();
        // Idle sources start at a lower priority, where busy default-priority sources could hold
        // the work back.
        g_source_set_priority(source, G_PRIORITY_DEFAULT);
        // The source owns this heap-allocated pointer, which keeps the queue alive until GLib
        // calls `release`.
        g_source_set_callback(source, &Queue::dispatch, new std::shared_ptr<Queue>(queue), &Queue::release);
        g_source_attach(source, queue->context);
        g_source_unref(source);
    }

    // Each idle source runs the oldest item, not the one it was made for, so posting
    // order holds however GLib orders its sources.
    static gboolean dispatch(gpointer data) noexcept
    {
        auto& queue = **static_cast<std::shared_ptr<Queue>*>(data);
        std::function<void()> next;
        const GMainContextExecutor* executor = nullptr;
        {
            const std::lock_guard lock(queue.mutex);
            if (queue.work.empty() || !queue.executor)
                return G_SOURCE_REMOVE;
            next = std::move(queue.work.front());
            queue.work.pop_front();
            executor = queue.executor;
        }
        // Run with the mutex released, so that the work can itself post without deadlocking.
        executor->runAsCurrent(next);
        return G_SOURCE_REMOVE;
    }

    static void release(gpointer data) noexcept { delete static_cast<std::shared_ptr<Queue>*>(data); }
};

GMainContextExecutor::GMainContextExecutor(GMainContext* context, Clock& clock)
    : m_clock(clock)
    , m_queue(std::make_shared<Queue>(context))
{
    m_queue->executor = this;
}

GMainContextExecutor::~GMainContextExecutor()
{
    const std::lock_guard lock(m_queue->mutex);
    // Cleared under the lock together with the work; sources still attached then remove themselves
    // without running anything.
    m_queue->executor = nullptr;
    m_queue->work.clear();
}

GMainContext* GMainContextExecutor::context() const
{
    return m_queue->context;
}

void GMainContextExecutor::setTimerFiredHook(std::function<void()> hook)
{
    m_queue->timerFiredHook = std::move(hook);
}

void GMainContextExecutor::post(std::function<void()> work)
{
    Queue::post(m_queue, std::move(work));
}

TimerHandle GMainContextExecutor::schedule(Duration interval, bool repeats, std::function<void()> work)
{
    return scheduleOnClock(m_clock, interval, repeats, std::move(work), [weak = std::weak_ptr(m_queue)](std::function<void()> task) {
        const auto queue = weak.lock();
        if (!queue)
            return;
        Queue::post(queue, std::move(task));
        // Called without the mutex held, because a hook that iterates the context ends up in
        // `dispatch`, which locks it.
        if (queue->timerFiredHook)
            queue->timerFiredHook();
    });
}

} // namespace tolvin::desktop
