// An advisory lock on a file (flock), so that processes sharing a folder take turns.
//
//     const auto lock = FileLock::acquire(folder / "runtime.lock", FileLock::Mode::exclusive, stopToken);
#pragma once

#include "Platform/FileSystem.hpp"

#include <filesystem>
#include <stop_token>

namespace tolvin {

// Held until the object goes away. The lock belongs to this object's open file, so two
// locks on one file conflict within one process as well as between processes; a process
// that ends releases its locks with it.
class FileLock {
public:
    enum class Mode {
        // Any number of shared holders at once, never beside an exclusive one.
        shared,
        exclusive,
    };

    // Opens `path` (creating it, readable by the user alone) and takes the lock, waiting
    // while others hold it. Throws FileSystemError, or CancellationError when `stop` is
    // requested during the wait.
    static FileLock acquire(const std::filesystem::path& path, Mode mode, std::stop_token stop = {});

    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

private:
    explicit FileLock(int fd) : m_fd(fd) { }

    int m_fd = -1;
};

} // namespace tolvin
