/*
 * Keeps one process-wide flag that begin() sets and leavesMemoryToSystem() reads, except in a
 * leak-checking build, which answers false whatever the flag holds.
 */
#include "Platform/ProcessExit.hpp"

#include <atomic>

#if defined(__SANITIZE_ADDRESS__)
#define TOLVIN_CHECKS_LEAKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define TOLVIN_CHECKS_LEAKS 1
#endif
#endif

namespace tolvin {

namespace {

std::atomic<bool> hasBegun { false };

} // namespace

void ProcessExit::begin()
{
    // Relaxed order is enough because the flag publishes no other data.
    hasBegun.store(true, std::memory_order_relaxed);
}

bool ProcessExit::leavesMemoryToSystem()
{
#if defined(TOLVIN_CHECKS_LEAKS)
    return false;
#else
    return hasBegun.load(std::memory_order_relaxed);
#endif
}

} // namespace tolvin
