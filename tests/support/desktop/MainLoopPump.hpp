// A private GLib main context with a fake clock, for tests of code that runs on the main
// loop: tasks, timers, notifications from workers. Nothing waits on real time.
//
//     MainLoopPump pump;
//     pump.scheduler().start(flow());
//     pump.runPending();                          // every step that is ready
//     pump.advance(std::chrono::seconds(2));      // timers due within 2 s, and what they start
#pragma once

#include "Model/Kit/GMainContextExecutor.hpp"
#include "Model/Kit/TaskScheduler.hpp"

#include "Platform/Clock.hpp"
#include "Platform/ManualExecutor.hpp"

#include <glib.h>

#include <functional>

namespace tolvin::desktop::testing {

// The context is the thread-default one while the pump lives, so GIO calls made in tests
// call back into it. Work for onWorker() waits in worker() until the test runs it.
class MainLoopPump {
public:
    MainLoopPump()
        : m_context(g_main_context_new())
        , m_executor(m_context, m_clock)
        , m_worker(m_clock)
        , m_scheduler(m_executor, m_worker)
    {
        g_main_context_push_thread_default(m_context);
        // Work a timer posts runs before the clock moves on, as it would in real time.
        m_executor.setTimerFiredHook([this] { runPending(); });
    }

    ~MainLoopPump()
    {
        g_main_context_pop_thread_default(m_context);
        g_main_context_unref(m_context);
    }

    MainLoopPump(const MainLoopPump&) = delete;
    MainLoopPump& operator=(const MainLoopPump&) = delete;

    GMainContext* context() const { return m_context; }
    FakeClock& clock() { return m_clock; }
    GMainContextExecutor& executor() { return m_executor; }
    ManualExecutor& worker() { return m_worker; }
    TaskScheduler& scheduler() { return m_scheduler; }

    // Dispatches everything that is ready, and what that makes ready, until nothing is.
    void runPending()
    {
        while (g_main_context_iteration(m_context, false)) { }
    }

    // Moves the fake clock forward, running each timer's work as it falls due, then
    // what is ready at the end.
    void advance(Clock::Duration by)
    {
        m_clock.advance(by);
        runPending();
    }

    // Runs worker() items and the main context in turn until neither has work.
    void runWorkersAndPending()
    {
        do {
            runPending();
        } while (m_worker.runAll() > 0);
        runPending();
    }

    // For work that real threads finish: blocks in the main context until `isDone`
    // holds, running what waits in worker() first, as a worker thread would. A test whose
    // work never ends is stopped by its time limit.
    void runUntil(const std::function<bool()>& isDone)
    {
        runPending();
        while (!isDone()) {
            if (m_worker.runAll() > 0)
                runPending();
            else
                g_main_context_iteration(m_context, true);
        }
    }

private:
    // Declared in the order they are built; torn down the other way, tasks first.
    GMainContext* m_context;
    FakeClock m_clock;
    GMainContextExecutor m_executor;
    ManualExecutor m_worker;
    TaskScheduler m_scheduler;
};

} // namespace tolvin::desktop::testing
