/*
 * Blocks threads on a mutex-guarded flag that is set once and stays set.
 */
#include "Platform/ReleaseLatch.hpp"

#include "Platform/ThreadStop.hpp"

namespace tolvin {

void ReleaseLatch::release()
{
    {
        const std::lock_guard lock(m_mutex);
        m_isReleased = true;
    }
    m_changed.notify_all();
}

bool ReleaseLatch::isReleased() const
{
    const std::lock_guard lock(m_mutex);
    return m_isReleased;
}

bool ReleaseLatch::wait() const
{
    std::unique_lock lock(m_mutex);
    // Returns the flag itself, so a released latch gives true even after a stop request.
    return m_changed.wait(lock, ThreadStop::current(), [this] { return m_isReleased; });
}

} // namespace tolvin
