// Scheduling priority of the calling thread, for work that must not compete with the
// threads that draw and answer the user.
#pragma once

namespace tolvin {

struct ThreadPriority {
    ThreadPriority() = delete;

    // The niceness background work takes.
    static constexpr int backgroundNiceness = 10;

    // The calling thread, and the threads and child processes it starts from now on, run
    // at `backgroundNiceness` (CPU) and in the best-effort class's lowest I/O priority.
    // Never raises a priority the thread already has below that; failures are ignored (the
    // work merely runs at its old priority).
    static void lowerCallingThreadToBackground();
};

} // namespace tolvin
