// Waits for another thread or process to make progress the test cannot be told about.
#pragma once

#include <chrono>
#include <thread>

namespace tolvin::testing {

// Long enough that no busy machine reaches it while the awaited progress is still coming;
// it only keeps a broken test from hanging.
inline constexpr std::chrono::seconds generousLimit { 60 };

// Polls `condition` until it holds (true) or `limit` has passed (false). For waiting on
// progress only: never for an absence, never to measure time.
template<typename Condition>
bool eventually(Condition&& condition, std::chrono::steady_clock::duration limit = generousLimit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace tolvin::testing
