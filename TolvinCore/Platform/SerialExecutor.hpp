// A worker thread that runs posted work one item at a time, in posting order.
#pragma once

#include "Platform/Clock.hpp"
#include "Platform/Executor.hpp"

#include <memory>
#include <stop_token>
#include <thread>

namespace tolvin {

// Serves an actor whose work must not overlap a long call.
class SerialExecutor final : public Executor {
public:
    // What the destructor does to the item running then.
    enum class RunningWork {
        // Lets it finish.
        finished,
        // Asks it to stop first: its ThreadStop::current() is requested, which ends the
        // child processes it waits on (Process::runToCompletion). For work whose result is
        // of no use once its owner has gone, such as probes of outside tools.
        stopped,
    };

    // Timers follow `clock`, which must outlive the executor; with a FakeClock, advance()
    // queues due timers behind the work already posted.
    explicit SerialExecutor(Clock& clock = SystemClock::shared(), RunningWork runningWork = RunningWork::finished);
    // Discards the work that has not started, lets the running item finish (or stop, as
    // made) and joins the worker; work posted afterwards is dropped. Must not run on the
    // worker itself.
    ~SerialExecutor() override;

    void post(std::function<void()> work) override;

protected:
    TimerHandle schedule(Duration interval, bool repeats, std::function<void()> work) override;

private:
    struct Queue;

    void run() const;

    Clock& m_clock;
    RunningWork m_runningWork;
    std::stop_source m_stop;
    // Shared with the clock's timers, which may fire after the executor is gone.
    std::shared_ptr<Queue> m_queue;
    std::thread m_thread;
};

} // namespace tolvin
