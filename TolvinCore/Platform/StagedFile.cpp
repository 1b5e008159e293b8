/*
 * Writes a file under a temporary name and renames it into place once its bytes are flushed. The
 * constructor creates the temporary file, the append calls fill it through one descriptor, and a
 * single commit ends its use, since a successful commit closes that descriptor. m_isCommitted
 * tells the destructor whether the temporary name is still ours to delete. The conditional commit
 * swaps first and judges afterwards, using the helpers for reading, swapping back and flushing the
 * folder.
 */
#include "Platform/StagedFile.hpp"

#include "Platform/FileDescriptorIO.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/SafeFs.hpp"
#include "Platform/Uuid.hpp"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <limits>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace tolvin {

namespace fs = std::filesystem;

namespace {

// Call it straight after the failing system call, before anything else can change errno.
std::error_code lastError()
{
    return { errno, std::generic_category() };
}

// Leaves room for the suffix within the 255-byte name limit.
constexpr size_t maximumNameInTemporaryName = 180;

// Same folder as the destination, so the rename stays within one file system. The longest name is
// 1 + 180 + 6 + 36 = 223 bytes, counting the dot, the cut name, ".part-" and the UUID.
fs::path temporaryPathFor(const fs::path& destination)
{
    const std::string name = destination.filename().native().substr(0, maximumNameInTemporaryName);
    return destination.parent_path() / ("." + name + ".part-" + Uuid::random().lowercaseString());
}

void writeAll(int fd, std::string_view bytes, const fs::path& path)
{
    // write() may take only part of the bytes, so the loop goes on with the rest; an interrupted
    // call is repeated.
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            throw FileSystemError("write the file", path, lastError());
        bytes.remove_prefix(static_cast<size_t>(written));
    }
}

// The regular file at `path`, never through a link; none for anything else.
std::optional<std::string> readRegularFile(const fs::path& path)
{
    // O_NOFOLLOW makes a link fail to open, and O_NONBLOCK keeps a pipe without a writer from
    // blocking the open.
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    std::string bytes;
    if (!fd.isValid() || fileio::readToEnd(fd.get(), bytes, std::numeric_limits<size_t>::max(), fileio::ReadableKinds::regularFiles))
        return std::nullopt;
    return bytes;
}

void exchange(const fs::path& first, const fs::path& second)
{
    if (::renameat2(AT_FDCWD, first.c_str(), AT_FDCWD, second.c_str(), RENAME_EXCHANGE) != 0)
        throw FileSystemError("replace the file", second, lastError());
}

void flushFolder(const fs::path& folder)
{
    // A destination given as a bare file name has an empty parent path, which means the current
    // folder. A folder that cannot be opened is passed over without an error.
    const FileDescriptor fd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Some file systems cannot flush a folder and say so with EINVAL; the rename stands.
    if (fd.isValid() && ::fsync(fd.get()) != 0 && errno != EINVAL)
        throw FileSystemError("write the file", folder, lastError());
}

} // namespace

// The members are initialised in declaration order: the temporary path needs m_destination, and
// the descriptor needs the temporary path. If O_EXCL finds the name taken, the constructor throws
// and the destructor does not run, so the existing file is not unlinked.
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
    // Counted only after the whole piece is written; a write that throws midway leaves the size
    // unchanged.
    m_size += bytes.size();
}

void StagedFile::appendFile(const fs::path& source, uint64_t maximumBytes)
{
    // O_NONBLOCK: opening a pipe that has no writer would otherwise wait for one.
    const FileDescriptor input(::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!input.isValid())
        throw FileSystemError("read the file", source, lastError());
    // Asks the open descriptor rather than the path, so the answer holds for the very file that is
    // read below.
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
        // Checked before appending, so the block that crosses the limit is not written, though
        // earlier ones stay. With a limit of 100000 and full 65536-byte reads, the second makes
        // 131072 and throws, leaving 65536 appended.
        if (copied > maximumBytes)
            throw FileSystemError("read the file", source, std::make_error_code(std::errc::file_too_large));
        append(std::string_view(buffer, static_cast<size_t>(count)));
    }
}

void StagedFile::commit(bool replacing)
{
    // Flushed before the rename, so that after a crash the final name does not stand for bytes
    // that never reached the disk.
    if (::fsync(m_fd.get()) != 0)
        throw FileSystemError("write the file", m_temporaryPath, lastError());
    if (replacing) {
        if (::rename(m_temporaryPath.c_str(), m_destination.c_str()) != 0)
            throw FileSystemError("move the file to " + m_destination.string(), m_temporaryPath, lastError());
    } else {
        SafeFs::moveWithoutReplacing(m_temporaryPath, m_destination);
    }
    // Set only once the move has succeeded; if it throws, the destructor still removes the
    // temporary file.
    m_isCommitted = true;
    m_fd.reset();
}

bool StagedFile::commitReplacingOnly(const std::function<bool(const std::string* previous)>& isExpected)
{
    if (::fsync(m_fd.get()) != 0)
        throw FileSystemError("write the file", m_temporaryPath, lastError());
    const auto finish = [this] {
        // Marked before the folder is flushed, as that may throw when the file is already in
        // place.
        m_isCommitted = true;
        m_fd.reset();
        flushFolder(m_destination.parent_path());
        return true;
    };
    // A file that appears between finding none and the non-replacing move sends us round
    // again; running out of rounds refuses rather than guesses.
    for (int round = 0; round < 4; ++round) {
        if (::renameat2(AT_FDCWD, m_temporaryPath.c_str(), AT_FDCWD, m_destination.c_str(), RENAME_EXCHANGE) == 0) {
            // Ours is in place; what it replaced now sits at the temporary name.
            const auto previous = readRegularFile(m_temporaryPath);
            // A link, a folder or an unreadable file gives no previous text and is refused without
            // asking isExpected.
            if (previous && isExpected(&*previous)) {
                ::unlink(m_temporaryPath.c_str());
                return finish();
            }
            try {
                // Swapping again returns the other entry to the destination and ours to the
                // temporary name, where the destructor deletes it.
                exchange(m_temporaryPath, m_destination);
            } catch (...) {
                // Never delete the other program's file, which still sits at our name.
                m_isCommitted = true;
                throw;
            }
            return false;
        }
        if (errno == EINVAL || errno == ENOSYS) {
            // A file system without the swap: judge, then replace, as closely as it allows.
            const auto previous = readRegularFile(m_destination);
            std::error_code error;
            // symlink_status does not follow links, so a dangling link counts as an existing entry
            // and is refused, not taken for an absent one.
            const bool exists = fs::exists(fs::symlink_status(m_destination, error));
            if (exists ? !(previous && isExpected(&*previous)) : !isExpected(nullptr))
                return false;
            if (::rename(m_temporaryPath.c_str(), m_destination.c_str()) != 0)
                throw FileSystemError("move the file to " + m_destination.string(), m_temporaryPath, lastError());
            return finish();
        }
        // The swap needs both names to exist, so ENOENT leads to the case of no entry at the
        // destination.
        if (errno != ENOENT)
            throw FileSystemError("replace the file", m_destination, lastError());
        if (!isExpected(nullptr))
            return false;
        // RENAME_NOREPLACE fails with EEXIST if an entry has appeared since the swap was tried;
        // the next round then judges that entry.
        if (::renameat2(AT_FDCWD, m_temporaryPath.c_str(), AT_FDCWD, m_destination.c_str(), RENAME_NOREPLACE) == 0)
            return finish();
        if (errno != EEXIST)
            throw FileSystemError("move the file to " + m_destination.string(), m_temporaryPath, lastError());
    }
    return false;
}

} // namespace tolvin
