#include "Platform/StagedFile.hpp"

#include "Platform/FileSystem.hpp"
#include "Platform/SafeFs.hpp"
#include "Platform/Uuid.hpp"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace tolvin {

namespace fs = std::filesystem;

namespace {

std::error_code lastError()
{
    return { errno, std::generic_category() };
}

// Leaves room for the suffix within the 255-byte name limit.
constexpr size_t maximumNameInTemporaryName = 180;

fs::path temporaryPathFor(const fs::path& destination)
{
    const std::string name = destination.filename().native().substr(0, maximumNameInTemporaryName);
    return destination.parent_path() / ("." + name + ".part-" + Uuid::random().lowercaseString());
}

void writeAll(int fd, std::string_view bytes, const fs::path& path)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            throw FileSystemError("write the file", path, lastError());
        bytes.remove_prefix(static_cast<size_t>(written));
    }
}

} // namespace

StagedFile::StagedFile(fs::path destination, mode_t mode)
    : m_destination(std::move(destination))
    , m_temporaryPath(temporaryPathFor(m_destination))
    , m_fd(::open(m_temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode))
{
    if (!m_fd.isValid())
        throw FileSystemError("create the file", m_temporaryPath, lastError());
}

StagedFile::~StagedFile()
{
    if (m_isCommitted)
        return;
    m_fd.reset();
    ::unlink(m_temporaryPath.c_str());
}

void StagedFile::append(std::string_view bytes)
{
    writeAll(m_fd.get(), bytes, m_temporaryPath);
    m_size += bytes.size();
}

void StagedFile::appendFile(const fs::path& source, uint64_t maximumBytes)
{
    // O_NONBLOCK: opening a pipe that has no writer would otherwise wait for one.
    const FileDescriptor input(::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!input.isValid())
        throw FileSystemError("read the file", source, lastError());
    struct stat info { };
    if (::fstat(input.get(), &info) != 0)
        throw FileSystemError("read the file", source, lastError());
    if (!S_ISREG(info.st_mode))
        throw FileSystemError("read the file", source,
            std::make_error_code(S_ISDIR(info.st_mode) ? std::errc::is_a_directory : std::errc::operation_not_supported));
    uint64_t copied = 0;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t count = ::read(input.get(), buffer, sizeof buffer);
        if (count == 0)
            return;
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            throw FileSystemError("read the file", source, lastError());
        copied += static_cast<uint64_t>(count);
        if (copied > maximumBytes)
            throw FileSystemError("read the file", source, std::make_error_code(std::errc::file_too_large));
        append(std::string_view(buffer, static_cast<size_t>(count)));
    }
}

void StagedFile::commit(bool replacing)
{
    if (::fsync(m_fd.get()) != 0)
        throw FileSystemError("write the file", m_temporaryPath, lastError());
    if (replacing) {
        if (::rename(m_temporaryPath.c_str(), m_destination.c_str()) != 0)
            throw FileSystemError("move the file to " + m_destination.string(), m_temporaryPath, lastError());
    } else {
        SafeFs::moveWithoutReplacing(m_temporaryPath, m_destination);
    }
    m_isCommitted = true;
    m_fd.reset();
}

} // namespace tolvin
