// A one-way latch that work waits on until its owner lets it go (the desktop application
// holds its outside-tool probes this way until its launch has settled). wait() blocks until
// release(), or gives up once the waiting work's stop (ThreadStop::current()) is requested,
// so a worker that is stopped in its destructor never hangs on a latch left shut.
// Thread-safe; a second release does nothing.
#pragma once

#include <condition_variable>
#include <mutex>

namespace tolvin {

class ReleaseLatch {
public:
    void release();
    bool isReleased() const;
    // Whether the latch was released: false when the work was stopped first.
    bool wait() const;

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable_any m_changed;
    bool m_isReleased = false;
};

} // namespace tolvin
