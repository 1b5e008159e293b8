// Sole ownership of one open file descriptor: closed when the owner goes away.
#pragma once

#include <unistd.h>
#include <utility>

namespace tolvin {

// An empty (default-constructed, moved-from or reset) owner holds -1.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : m_fd(fd) { }
    ~FileDescriptor() { reset(); }

    FileDescriptor(FileDescriptor&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) { }
    FileDescriptor& operator=(FileDescriptor&& other) noexcept
    {
        if (this != &other)
            reset(std::exchange(other.m_fd, -1));
        return *this;
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return m_fd; }
    bool isValid() const { return m_fd >= 0; }

    // Closes the descriptor held (if any) and takes `fd` instead. A failing close()
    // is not reported: the descriptor is released either way on Linux.
    void reset(int fd = -1) noexcept
    {
        const int previous = std::exchange(m_fd, fd);
        if (previous >= 0)
            ::close(previous);
    }

    // Gives up ownership without closing.
    [[nodiscard]] int release() noexcept { return std::exchange(m_fd, -1); }

private:
    int m_fd = -1;
};

} // namespace tolvin
