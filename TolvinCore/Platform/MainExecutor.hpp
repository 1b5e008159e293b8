// The process's main executor: GLib's default main context, where all UI state lives.
#pragma once

#include "Platform/Executor.hpp"

namespace tolvin {

// The application runs the context itself (the GTK main loop); the command-line tool and
// tests that need main-thread work spin it with runPending() or runUntil(). Timers use
// real GLib timeouts. Work is dispatched in posting order at default priority.
class MainExecutor final : public Executor {
public:
    static MainExecutor& instance();

    void post(std::function<void()> work) override;
    // True while the calling thread owns the main context, that is while it dispatches
    // the context's work.
    bool isCurrent() const override;

    // Dispatches everything that is ready now, and what that posts, until nothing is.
    void runPending();
    // Runs the main context until `isDone` returns true or `timeout` has passed; returns
    // whether `isDone` became true. `isDone` is checked after each dispatch, so state it
    // reads must change on the main executor (post it there), not silently elsewhere.
    bool runUntil(const std::function<bool()>& isDone, Duration timeout);
    // Calls `work`, a blocking call that may wait for main-executor work, and returns once
    // it has ended, rethrowing what it threw. When no thread runs the main context (the
    // command-line tool has no main loop), `work` runs on a thread of its own while the
    // calling thread runs the context; otherwise `work` runs on the calling thread and the
    // context's owner (the application's loop) serves it.
    void callServingMainContext(const std::function<void()>& work);

protected:
    TimerHandle schedule(Duration interval, bool repeats, std::function<void()> work) override;

private:
    MainExecutor() = default;
};

} // namespace tolvin
