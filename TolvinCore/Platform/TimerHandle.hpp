// Owns one scheduled timer: the timer stops when the handle is cancelled or destroyed.
#pragma once

#include <functional>
#include <utility>

namespace tolvin {

// An empty (default-constructed or moved-from) handle owns nothing. Cancelling stops
// future firings; a callback already running on another thread may still finish.
class TimerHandle {
public:
    TimerHandle() = default;
    explicit TimerHandle(std::function<void()> cancel) : m_cancel(std::move(cancel)) { }
    TimerHandle(TimerHandle&& other) noexcept : m_cancel(std::exchange(other.m_cancel, nullptr)) { }
    TimerHandle& operator=(TimerHandle&& other) noexcept
    {
        if (this != &other) {
            cancel();
            m_cancel = std::exchange(other.m_cancel, nullptr);
        }
        return *this;
    }
    TimerHandle(const TimerHandle&) = delete;
    TimerHandle& operator=(const TimerHandle&) = delete;
    ~TimerHandle() { cancel(); }

    void cancel()
    {
        if (auto cancel = std::exchange(m_cancel, nullptr))
            cancel();
    }

private:
    std::function<void()> m_cancel;
};

} // namespace tolvin
