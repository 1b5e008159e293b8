// How many threads wait at one point of an object: for its lock, a free slot, or another
// call's result.
#pragma once

#include <atomic>
#include <cstddef>

namespace tolvin {

// Nothing in the object depends on the count. It lets a test see that a thread has
// reached the wait before it lets the thread being waited for go on, so that the overlap
// the test is about happens on every run, however busy the machine.
class WaiterCount {
public:
    // Counts the calling thread for the scope's lifetime: from just before it waits until
    // its wait is over.
    class Scope {
    public:
        explicit Scope(WaiterCount& count) : m_count(count) { ++m_count.m_value; }
        ~Scope() { --m_count.m_value; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        WaiterCount& m_count;
    };

    WaiterCount() = default;
    WaiterCount(const WaiterCount&) = delete;
    WaiterCount& operator=(const WaiterCount&) = delete;

    size_t count() const { return m_value.load(); }

private:
    std::atomic<size_t> m_value { 0 };
};

} // namespace tolvin
