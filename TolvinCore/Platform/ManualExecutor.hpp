// An executor tests drive by hand: nothing runs until the test says so.
#pragma once

#include "Platform/Clock.hpp"
#include "Platform/Executor.hpp"

#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>

namespace tolvin {

// Posted work (from any thread) waits for runOne()/runAll(). Timers run inside
// `clock.advance()`, at once and on the advancing thread, as this executor's work;
// queued posts still wait for runAll().
class ManualExecutor final : public Executor {
public:
    // `clock` must outlive the executor.
    explicit ManualExecutor(FakeClock& clock);

    void post(std::function<void()> work) override;

    // Runs the oldest queued item; false when there was none.
    bool runOne();
    // Runs queued work, including what it posts, until none is left; returns how many
    // items ran.
    size_t runAll();

protected:
    TimerHandle schedule(Duration interval, bool repeats, std::function<void()> work) override;

private:
    FakeClock& m_clock;
    std::mutex m_mutex;
    std::deque<std::function<void()>> m_queue;
    // Lets timers that outlive the executor notice it is gone.
    std::shared_ptr<ManualExecutor*> m_self;
};

} // namespace tolvin
