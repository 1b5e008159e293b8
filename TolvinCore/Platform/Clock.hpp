// Time sources for timers: the real monotonic clock, and a fake one tests move by hand.
#pragma once

#include "Platform/TimerHandle.hpp"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace tolvin {

class Clock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    using Duration = std::chrono::steady_clock::duration;

    virtual ~Clock() = default;

    virtual TimePoint now() const = 0;

    // Calls `fire` when `due` is reached and, given an `interval`, every interval after
    // that until the handle is cancelled. Timers fire in due order, ties in the order they
    // were scheduled. `fire` runs on a thread of the clock's choosing, so executors use it
    // only to hand the real work to themselves.
    [[nodiscard]] virtual TimerHandle schedule(TimePoint due, std::optional<Duration> interval, std::function<void()> fire) = 0;
};

// steady_clock, with one timer thread started on first use and joined on destruction.
// A repeating timer that falls behind skips the ticks it missed instead of bursting.
class SystemClock final : public Clock {
public:
    SystemClock();
    ~SystemClock() override;
    SystemClock(const SystemClock&) = delete;
    SystemClock& operator=(const SystemClock&) = delete;

    // The process-wide instance executors use by default.
    static SystemClock& shared();

    TimePoint now() const override { return std::chrono::steady_clock::now(); }
    TimerHandle schedule(TimePoint due, std::optional<Duration> interval, std::function<void()> fire) override;

private:
    struct State;
    std::shared_ptr<State> m_state;
    std::thread m_thread;
};

// Time stands still until advance(). Thread-safe, but advance() is meant to be called
// from the one thread that drives the test.
class FakeClock final : public Clock {
public:
    explicit FakeClock(TimePoint start = TimePoint {});
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    TimePoint now() const override;
    TimerHandle schedule(TimePoint due, std::optional<Duration> interval, std::function<void()> fire) override;

    // Moves time forward by `by`, firing every timer that falls due on the way one at a
    // time in due order, with now() reading its due time; timers scheduled meanwhile fire
    // too when they fall due within the step. advance(0) fires what is already due.
    void advance(Duration by);

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace tolvin
