// Waits on the main thread for progress made elsewhere that posts nothing to the main
// context: a command run on a thread, a file or a log line another process writes.
// MainExecutor::runUntil() looks at its condition only after something was dispatched,
// so for such progress it would sleep until its limit; this polls the condition and
// serves the main context between the polls.
#pragma once

#include "Platform/MainExecutor.hpp"

#include "support/Eventually.hpp"

#include <chrono>

namespace tolvin::testing {

template<typename Condition>
bool eventuallyOnMainContext(Condition&& condition, std::chrono::steady_clock::duration limit = generousLimit)
{
    return eventually(
        [&] {
            MainExecutor::instance().runPending();
            return condition();
        },
        limit);
}

} // namespace tolvin::testing
