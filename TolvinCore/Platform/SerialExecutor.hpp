// A worker thread that runs posted work one item at a time, in posting order.
#pragma once

#include "Platform/Clock.hpp"
#include "Platform/Executor.hpp"

#include <memory>
#include <thread>

namespace tolvin {

// Serves an actor whose work must not overlap a long call.
class SerialExecutor final : public Executor {
public:
    // Timers follow `clock`, which must outlive the executor; with a FakeClock, advance()
    // queues due timers behind the work already posted.
    explicit SerialExecutor(Clock& clock = SystemClock::shared());
    // Discards the work that has not started, lets the running item finish and joins the
    // worker; work posted afterwards is dropped. Must not run on the worker itself.
    ~SerialExecutor() override;

    void post(std::function<void()> work) override;

protected:
    TimerHandle schedule(Duration interval, bool repeats, std::function<void()> work) override;

private:
    struct Queue;

    void run() const;

    Clock& m_clock;
    // Shared with the clock's timers, which may fire after the executor is gone.
    std::shared_ptr<Queue> m_queue;
    std::thread m_thread;
};

} // namespace tolvin
