// An executor over one GLib main context: the application's own, or a private one that a
// test pumps with a fake clock.
#pragma once

#include "Platform/Clock.hpp"
#include "Platform/Executor.hpp"

#include <glib.h>

#include <functional>
#include <memory>

namespace tolvin::desktop {

// Posted work runs in posting order when the context is iterated, one item per dispatch,
// at default priority. Timers follow `clock`: SystemClock for real time, a FakeClock in
// tests. Lives on the thread that iterates the context.
class GMainContextExecutor final : public Executor {
public:
    // Holds a reference to `context`; `clock` must outlive the executor.
    GMainContextExecutor(GMainContext* context, Clock& clock);
    // Work that has not run yet is dropped.
    ~GMainContextExecutor() override;

    void post(std::function<void()> work) override;

    GMainContext* context() const;

    // Runs on the clock's thread after each timer firing has been posted. A test with a
    // FakeClock runs the posted work from here, so that work a timer starts is done
    // before the clock moves on.
    // Set it before the first timer.
    void setTimerFiredHook(std::function<void()> hook);

protected:
    TimerHandle schedule(Duration interval, bool repeats, std::function<void()> work) override;

private:
    struct Queue;

    Clock& m_clock;
    std::shared_ptr<Queue> m_queue;
};

} // namespace tolvin::desktop
