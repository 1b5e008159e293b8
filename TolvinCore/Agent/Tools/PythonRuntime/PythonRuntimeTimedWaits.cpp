// Waits and operations bounded by a time limit on the manager's clock.
#include "Agent/Tools/PythonRuntime/PythonRuntimeManager.hpp"

#include "Agent/Tools/PythonRuntime/PythonRuntimeError.hpp"
#include "Platform/NumberText.hpp"

#include <atomic>
#include <cmath>

namespace tolvin {

namespace {

// Above about 570 years a limit cannot be written in the clock's nanoseconds; such a limit
// (and an infinite one) is no limit.
std::optional<Clock::Duration> clockDuration(double seconds)
{
    if (!(seconds > 0) || seconds > 1.8e10)
        return std::nullopt;
    return std::chrono::duration_cast<Clock::Duration>(std::chrono::duration<double>(seconds));
}

} // namespace

void PythonRuntimeManager::waitForTask(const PreparationTask& task, double timeoutSeconds) const
{
    task.wait(*m_host.clock, clockDuration(timeoutSeconds));
}

void PythonRuntimeManager::withTimeout(double seconds, const std::function<void(std::stop_token)>& operation,
    std::stop_token stop) const
{
    std::stop_source source;
    const std::stop_callback forwardStop(stop, [&source] { source.request_stop(); });
    const auto limit = clockDuration(seconds);
    auto expired = std::make_shared<std::atomic<bool>>(false);
    TimerHandle timer;
    if (limit) {
        timer = m_host.clock->schedule(m_host.clock->now() + *limit, std::nullopt, [source, expired]() mutable {
            expired->store(true);
            source.request_stop();
        });
    }
    try {
        operation(source.get_token());
    } catch (const CancellationError&) {
        if (expired->load() && !stop.stop_requested())
            throw PythonRuntimeError::timeout(NumberText::swiftDescription(seconds) + "s");
        throw;
    }
}

} // namespace tolvin
