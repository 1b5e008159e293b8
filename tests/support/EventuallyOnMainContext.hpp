// Waits on the main thread for progress made elsewhere that posts nothing to the main
// context: a command run on a thread, a file or a log line another process writes.
// MainExecutor::runUntil() looks at its condition only after something was dispatched,
// so for such progress alone it would sleep until its limit; here a timer wakes it to
// look again every few milliseconds. The context stays held by this thread throughout.
#pragma once

#include "Platform/MainExecutor.hpp"

#include "support/Eventually.hpp"

#include <chrono>
#include <functional>

namespace tolvin::testing {

inline bool eventuallyOnMainContext(const std::function<bool()>& condition, Executor::Duration limit = generousLimit)
{
    MainExecutor& main = MainExecutor::instance();
    const TimerHandle poll = main.scheduleRepeating(std::chrono::milliseconds(5), [] { });
    return main.runUntil(condition, limit);
}

} // namespace tolvin::testing
