// GLib's default main context behind MainExecutor.
#include "Platform/MainContext.hpp"

#include <glib.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <thread>

namespace tolvin {

namespace {

struct SourceUnref {
    void operator()(GSource* source) const { g_source_unref(source); }
};
using SourcePtr = std::unique_ptr<GSource, SourceUnref>;

// For a source that must not outlive the scope that attached it.
struct SourceDestroy {
    void operator()(GSource* source) const
    {
        g_source_destroy(source);
        g_source_unref(source);
    }
};

struct MainWork {
    std::function<void()> work;
    bool repeats = false;
};

// The callbacks are noexcept: an exception must not unwind through GLib's C frames.
gboolean dispatchWork(gpointer data) noexcept
{
    auto& work = *static_cast<MainWork*>(data);
    work.work();
    return work.repeats ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
}

void deleteWork(gpointer data) noexcept
{
    delete static_cast<MainWork*>(data);
}

guint milliseconds(Executor::Duration duration)
{
    const auto count = std::chrono::ceil<std::chrono::milliseconds>(duration).count();
    return static_cast<guint>(std::clamp<decltype(count)>(count, 0, G_MAXUINT));
}

// Holds the default context, as g_main_loop_run() does, for a thread that runs it in a loop
// of iterations: an iteration alone releases it on return, and another thread calling
// callServingMainContext() in that gap would take the context and dispatch main-thread work
// on itself. Acquiring fails harmlessly when another thread already owns the context.
class HeldContext {
public:
    HeldContext()
        : m_isHeld(g_main_context_acquire(g_main_context_default()))
    {
    }
    ~HeldContext()
    {
        if (m_isHeld)
            g_main_context_release(g_main_context_default());
    }
    HeldContext(const HeldContext&) = delete;
    HeldContext& operator=(const HeldContext&) = delete;

private:
    bool m_isHeld;
};

// Attaches `source` to the main context; GLib frees the work with the source.
void attach(GSource* source, MainWork work)
{
    g_source_set_priority(source, G_PRIORITY_DEFAULT);
    g_source_set_callback(source, dispatchWork, std::make_unique<MainWork>(std::move(work)).release(), deleteWork);
    g_source_attach(source, g_main_context_default());
}

class GLibMainContext final : public MainContext {
public:
    void post(std::function<void()> work) override
    {
        // An idle source per call rather than g_main_context_invoke(), which would run the
        // work inline when the caller could acquire the context. Sources of equal priority
        // dispatch in attach order, which keeps posts in order.
        const SourcePtr source(g_idle_source_new());
        attach(source.get(), { std::move(work), false });
    }

    bool isOwner() const override
    {
        return g_main_context_is_owner(g_main_context_default());
    }

    TimerHandle schedule(Executor::Duration interval, bool repeats, std::function<void()> work) override
    {
        // Kept referenced so that cancelling after a one-shot timer has fired stays valid.
        std::shared_ptr<GSource> source(g_timeout_source_new(milliseconds(interval)), g_source_unref);
        attach(source.get(), { std::move(work), repeats });
        return TimerHandle([source] { g_source_destroy(source.get()); });
    }

    void runPending() override
    {
        const HeldContext held;
        while (g_main_context_iteration(g_main_context_default(), false)) { }
    }

    bool runUntil(const std::function<bool()>& isDone, Executor::Duration timeout) override
    {
        // A timeout source wakes the blocking iteration when the time is up.
        bool hasTimedOut = false;
        const std::unique_ptr<GSource, SourceDestroy> deadline(g_timeout_source_new(milliseconds(timeout)));
        g_source_set_callback(
            deadline.get(),
            [](gpointer flag) noexcept -> gboolean {
                *static_cast<bool*>(flag) = true;
                return G_SOURCE_REMOVE;
            },
            &hasTimedOut, nullptr);
        g_source_attach(deadline.get(), g_main_context_default());
        const HeldContext held;
        while (!isDone()) {
            if (hasTimedOut)
                return false;
            g_main_context_iteration(g_main_context_default(), true);
        }
        return true;
    }

    void callServingMainContext(const std::function<void()>& work) override
    {
        GMainContext* context = g_main_context_default();
        if (!g_main_context_acquire(context))
            return work();
        // Released on every way out; acquiring is counted, so a caller that already owns the
        // context (work dispatched from it) keeps it.
        const std::unique_ptr<GMainContext, void (*)(GMainContext*)> owned(context, g_main_context_release);
        std::atomic<bool> isDone = false;
        std::exception_ptr failure;
        std::thread worker([&] {
            try {
                work();
            } catch (...) {
                failure = std::current_exception();
            }
            isDone = true;
            g_main_context_wakeup(context);
        });
        while (!isDone)
            g_main_context_iteration(context, true);
        worker.join();
        if (failure)
            std::rethrow_exception(failure);
    }
};

} // namespace

} // namespace tolvin

extern "C" __attribute__((visibility("default"))) tolvin::MainContext* tolvinMainContext()
{
    static tolvin::GLibMainContext context;
    return &context;
}
