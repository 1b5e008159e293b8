#include "Platform/FileDescriptorIO.hpp"

#include "Platform/Crypto.hpp"
#include "Platform/FileDescriptor.hpp"
#include "Platform/FileSystem.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace tolvin::fileio {

namespace {

std::error_code lastError()
{
    return { errno, std::generic_category() };
}

constexpr std::string_view temporaryMarker = ".tmp-";

// A file being written next to its target; unlinked unless it was renamed into place.
class PendingFile {
public:
    PendingFile(int folderFD, std::string name, int fd) : m_folderFD(folderFD), m_name(std::move(name)), m_fd(fd) { }
    ~PendingFile()
    {
        if (!m_isCommitted)
            ::unlinkat(m_folderFD, m_name.c_str(), 0);
    }
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    const std::string& name() const { return m_name; }
    FileDescriptor& fd() { return m_fd; }
    void markCommitted() { m_isCommitted = true; }

private:
    int m_folderFD;
    std::string m_name;
    FileDescriptor m_fd;
    bool m_isCommitted = false;
};

// Random, so that concurrent writers of one file never pick the same name.
std::string randomSuffix()
{
    std::uint64_t value = 0;
    const auto bytes = randomBytes(sizeof value);
    std::memcpy(&value, bytes.data(), sizeof value);
    char text[16];
    const auto end = std::to_chars(std::begin(text), std::end(text), value, 16).ptr;
    return std::string(text, end);
}

// Leaves room for the suffix within the 255-byte name limit.
constexpr size_t maximumTargetNameInTemporaryName = 200;

PendingFile createPendingFile(int folderFD, const std::string& name, mode_t mode, const std::filesystem::path& reportedPath)
{
    const std::string stem = name.substr(0, maximumTargetNameInTemporaryName);
    constexpr int attempts = 8;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        std::string candidate = "." + stem + std::string(temporaryMarker) + randomSuffix();
        const int fd = ::openat(folderFD, candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0)
            return PendingFile(folderFD, std::move(candidate), fd);
        if (errno != EEXIST)
            throw FileSystemError("write the file", reportedPath, lastError());
    }
    throw FileSystemError("write the file", reportedPath, std::make_error_code(std::errc::file_exists));
}

std::error_code writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return lastError();
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return {};
}

std::error_code refusal(mode_t type)
{
    return std::make_error_code(S_ISDIR(type) ? std::errc::is_a_directory : std::errc::operation_not_supported);
}

bool isReadable(mode_t type, ReadableKinds kinds)
{
    switch (kinds) {
    case ReadableKinds::regularFiles:
        return S_ISREG(type);
    case ReadableKinds::regularFilesAndStreams:
        return S_ISREG(type) || S_ISFIFO(type) || S_ISSOCK(type) || S_ISCHR(type);
    case ReadableKinds::anything:
        break;
    }
    return true;
}

// Waits until the descriptor has bytes or its writer is gone.
std::error_code waitForInput(int fd)
{
    pollfd entry { .fd = fd, .events = POLLIN, .revents = 0 };
    while (::poll(&entry, 1, -1) < 0) {
        if (errno != EINTR)
            return lastError();
    }
    return {};
}

} // namespace

namespace {

// The pages a large read is about to fill, made in one call rather than one fault at a time,
// and huge (2 MB) where the buffer spans whole ones and the system grants them. A virtual
// machine makes each small page dear, both when it is made and when the program first
// touches it: with 4 KB pages, reading a 10 MB file and the first pass over its bytes cost
// several times what they cost with huge pages. A kernel without MADV_POPULATE_WRITE or
// huge pages refuses, and the read faults small pages in as before.
void prefaultForWriting(char* start, size_t length)
{
    constexpr size_t worthFrom = size_t(1) << 20;
    if (length < worthFrom)
        return;
    // The whole units of `unit` bytes within the buffer: the memory around it is not its own.
    const auto within = [&](uintptr_t unit) {
        const uintptr_t first = (uintptr_t(start) + unit - 1) & ~(unit - 1);
        const uintptr_t end = (uintptr_t(start) + length) & ~(unit - 1);
        return std::pair { reinterpret_cast<void*>(first), end > first ? size_t(end - first) : size_t(0) };
    };
    constexpr uintptr_t hugePage = uintptr_t(2) << 20;
    if (const auto [first, size] = within(hugePage); size > 0)
        (void)::madvise(first, size, MADV_HUGEPAGE);
    if (const auto [first, size] = within(uintptr_t(::sysconf(_SC_PAGESIZE))); size > 0)
        (void)::madvise(first, size, MADV_POPULATE_WRITE);
}

} // namespace

std::error_code readToEnd(int fd, std::string& out, size_t maximumBytes, ReadableKinds kinds)
{
    struct stat info { };
    if (::fstat(fd, &info) != 0)
        return lastError();
    return readToEnd(fd, info, out, maximumBytes, kinds);
}

std::error_code readToEnd(int fd, const struct stat& info, std::string& out, size_t maximumBytes, ReadableKinds kinds)
{
    if (!isReadable(info.st_mode, kinds))
        return refusal(info.st_mode);
    const auto tooLarge = std::make_error_code(std::errc::file_too_large);
    if (S_ISREG(info.st_mode)) {
        if (static_cast<uintmax_t>(info.st_size) > maximumBytes)
            return tooLarge;
        // The slack after the bytes lets a JSON parser read them where they stand.
        out.reserve(static_cast<size_t>(info.st_size) + readSlack);
        if (out.capacity() - out.size() >= static_cast<size_t>(info.st_size))
            prefaultForWriting(out.data() + out.size(), static_cast<size_t>(info.st_size));
    }
    char buffer[64 * 1024];
    for (;;) {
        // One byte past the limit tells a file that grew beyond it from one that ends there.
        const size_t left = maximumBytes - out.size();
        const ssize_t count = ::read(fd, buffer, left >= sizeof buffer ? sizeof buffer : left + 1);
        if (count == 0)
            return {};
        if (count > 0) {
            if (out.size() + static_cast<size_t>(count) > maximumBytes)
                return tooLarge;
            out.append(buffer, static_cast<size_t>(count));
            continue;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return lastError();
        if (const auto error = waitForInput(fd))
            return error;
    }
}

std::error_code readRegularToEnd(int fd, std::unique_ptr<char[]>& bytes, size_t& size, size_t maximumBytes)
{
    struct stat info { };
    if (::fstat(fd, &info) != 0)
        return lastError();
    if (!isReadable(info.st_mode, ReadableKinds::regularFiles))
        return refusal(info.st_mode);
    const auto tooLarge = std::make_error_code(std::errc::file_too_large);
    if (static_cast<uintmax_t>(info.st_size) > maximumBytes)
        return tooLarge;
    // A byte more than the file holds, so that its end is read without growing.
    size_t capacity = static_cast<size_t>(info.st_size) + 1;
    bytes = std::make_unique_for_overwrite<char[]>(capacity);
    prefaultForWriting(bytes.get(), capacity);
    size = 0;
    for (;;) {
        if (size == capacity) {
            // The file grew while it was read.
            const size_t grown = std::min(maximumBytes, capacity) + capacity;
            auto larger = std::make_unique_for_overwrite<char[]>(grown);
            std::memcpy(larger.get(), bytes.get(), size);
            bytes = std::move(larger);
            capacity = grown;
        }
        const ssize_t count = ::read(fd, bytes.get() + size, capacity - size);
        if (count == 0)
            return {};
        if (count > 0) {
            size += static_cast<size_t>(count);
            if (size > maximumBytes)
                return tooLarge;
            continue;
        }
        if (errno != EINTR)
            return lastError();
    }
}

void writeAtomically(int folderFD, const std::string& name, std::string_view bytes, mode_t mode, const std::filesystem::path& reportedPath,
    Durability durability)
{
    const bool flush = durability == Durability::flushed;
    PendingFile pending = createPendingFile(folderFD, name, mode, reportedPath);
    if (const std::error_code error = writeAll(pending.fd().get(), bytes))
        throw FileSystemError("write the file", reportedPath, error);
    if (flush && ::fsync(pending.fd().get()) != 0)
        throw FileSystemError("write the file", reportedPath, lastError());
    // Closed here rather than by the owner, so that the error of the final flush is seen.
    if (::close(pending.fd().release()) != 0)
        throw FileSystemError("write the file", reportedPath, lastError());
    if (::renameat(folderFD, pending.name().c_str(), folderFD, name.c_str()) != 0)
        throw FileSystemError("write the file", reportedPath, lastError());
    pending.markCommitted();
    // Some file systems cannot flush a folder and say so with EINVAL; the rename stands.
    if (flush && ::fsync(folderFD) != 0 && errno != EINVAL)
        throw FileSystemError("write the file", reportedPath, lastError());
}

bool isTemporaryFileName(std::string_view name)
{
    if (!name.starts_with('.'))
        return false;
    const size_t marker = name.rfind(temporaryMarker);
    if (marker == std::string_view::npos || marker < 2)
        return false;
    const std::string_view suffix = name.substr(marker + temporaryMarker.size());
    return !suffix.empty() && suffix.size() <= 16
        && suffix.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

} // namespace tolvin::fileio
