#include "Platform/FileLock.hpp"

#include "Platform/Error.hpp"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace tolvin {

namespace {

// flock() has no time-out or wake-up, so a wait tries again at this pace; the stop token
// ends the pause at once.
constexpr auto retryInterval = std::chrono::milliseconds(50);

void pauseUnlessStopped(std::stop_token stop)
{
    std::mutex mutex;
    std::condition_variable_any wake;
    std::unique_lock lock(mutex);
    wake.wait_for(lock, stop, retryInterval, [] { return false; });
}

} // namespace

FileLock FileLock::acquire(const std::filesystem::path& path, Mode mode, std::stop_token stop)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        throw FileSystemError("open lock file", path, { errno, std::generic_category() });
    FileLock lock(fd);
    const int operation = (mode == Mode::shared ? LOCK_SH : LOCK_EX) | LOCK_NB;
    while (::flock(fd, operation) != 0) {
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            throw FileSystemError("lock file", path, { errno, std::generic_category() });
        if (stop.stop_requested())
            throw CancellationError();
        pauseUnlessStopped(stop);
    }
    return lock;
}

FileLock::FileLock(FileLock&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
{
}

FileLock& FileLock::operator=(FileLock&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

FileLock::~FileLock()
{
    // Closing the only descriptor of the open file releases its lock.
    if (m_fd >= 0)
        ::close(m_fd);
}

} // namespace tolvin
