// Waiting on the application: a condition polled until it holds or a generous limit
// passes. The limit only keeps a broken journey from hanging; a busy machine never
// reaches it while the awaited change is still coming.
#pragma once

#include <chrono>
#include <thread>

namespace tolvin::journeys {

inline constexpr std::chrono::seconds generousLimit { 90 };

template<typename Condition>
bool waitUntil(Condition&& condition, std::chrono::steady_clock::duration limit = generousLimit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        // The application answers over a bus and a folder: polling faster only slows it.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

} // namespace tolvin::journeys
