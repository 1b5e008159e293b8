/*
 * Works on the entries of one folder through an open descriptor, so renaming or replacing the
 * folder's path later does not change which folder is used. Names from callers go through
 * checkedName before they reach a system call, and the stored path goes into error messages. For a
 * valid name, failed opens and reads throw, while the yes-or-no methods answer false.
 */
#include "Platform/DirectoryHandle.hpp"

#include "Platform/FileDescriptorIO.hpp"
#include "Platform/FileSystem.hpp"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace tolvin {

namespace fs = std::filesystem;

namespace {

std::error_code lastError()
{
    return { errno, std::generic_category() };
}

// A name that is not a single entry of the folder ("", ".", "..", or one holding a slash or a
// NUL) would reach outside it.
bool isSingleComponent(std::string_view name)
{
    // The explicit length keeps the NUL in the search set. A name with a NUL after "a" would
    // otherwise pass and be cut to "a" by the system call.
    return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

struct DirectoryStreamCloser {
    void operator()(DIR* stream) const { ::closedir(stream); }
};

} // namespace

std::string DirectoryHandle::checkedName(std::string_view name) const
{
    if (!isSingleComponent(name))
        throw FileSystemError("use the name", m_path / name, std::make_error_code(std::errc::invalid_argument), "it is not a single file name");
    // A copy, because a string_view need not end in the NUL that the system calls look for.
    return std::string(name);
}

DirectoryHandle DirectoryHandle::open(const fs::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        throw FileSystemError("open the folder", path, lastError());
    return DirectoryHandle(path, fd);
}

DirectoryHandle DirectoryHandle::adopting(fs::path path, FileDescriptor folder)
{
    // The descriptor is released only after both checks, so on a throw it still belongs to the
    // parameter.
    struct stat info { };
    if (::fstat(folder.get(), &info) != 0)
        throw FileSystemError("open the folder", path, lastError());
    if (!S_ISDIR(info.st_mode))
        throw FileSystemError("open the folder", path, std::make_error_code(std::errc::not_a_directory));
    return DirectoryHandle(std::move(path), folder.release());
}

DirectoryHandle DirectoryHandle::openChild(std::string_view name) const
{
    return child(name, std::nullopt);
}

DirectoryHandle DirectoryHandle::openOrCreateChild(std::string_view name, mode_t mode) const
{
    return child(name, mode);
}

DirectoryHandle DirectoryHandle::child(std::string_view name, std::optional<mode_t> createMode) const
{
    const fs::path childPath = m_path / name;
    const std::string component = checkedName(name);
    // An entry already there is no error yet: the open below decides whether it is a real folder,
    // which also covers another process creating it first.
    if (createMode && ::mkdirat(m_fd.get(), component.c_str(), *createMode) != 0 && errno != EEXIST)
        throw FileSystemError("create the folder", childPath, lastError());
    // O_DIRECTORY and O_NOFOLLOW test and open in one step, so the entry cannot be swapped between
    // a check and the open.
    const int fd = ::openat(m_fd.get(), component.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0)
        return DirectoryHandle(childPath, fd);
    // Saved before fstatat can overwrite errno. That call only picks clearer words for the error;
    // when it fails too, as for a missing entry, the plain error is thrown.
    const std::error_code error = lastError();
    struct stat info { };
    if (::fstatat(m_fd.get(), component.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(info.st_mode))
            throw FileSystemError("open the folder", childPath, error, "it is a symbolic link, not a folder");
        if (!S_ISDIR(info.st_mode))
            throw FileSystemError("open the folder", childPath, error, "it is not a folder");
    }
    throw FileSystemError("open the folder", childPath, error);
}

bool DirectoryHandle::contains(std::string_view name) const
{
    struct stat info { };
    return ::fstatat(m_fd.get(), checkedName(name).c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

bool DirectoryHandle::holdsRegularFile(std::string_view name) const
{
    struct stat info { };
    return ::fstatat(m_fd.get(), checkedName(name).c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode);
}

std::vector<std::string> DirectoryHandle::entryNames() const
{
    // The stream takes its own descriptor, positioned at the start of the folder.
    const int fd = ::openat(m_fd.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        throw FileSystemError("list the folder", m_path, lastError());
    // On success the stream owns the descriptor and closes it. On failure it has to be closed by
    // hand, after errno is saved.
    std::unique_ptr<DIR, DirectoryStreamCloser> stream(::fdopendir(fd));
    if (!stream) {
        const std::error_code error = lastError();
        ::close(fd);
        throw FileSystemError("list the folder", m_path, error);
    }
    std::vector<std::string> names;
    for (;;) {
        // A null from readdir means either the end or a failure, and errno tells them apart only
        // if it was zero before the call.
        errno = 0;
        const dirent* entry = ::readdir(stream.get());
        if (!entry)
            break;
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    if (errno != 0)
        throw FileSystemError("list the folder", m_path, lastError());
    return names;
}

std::string DirectoryHandle::readRegularFile(std::string_view name, size_t maximumBytes) const
{
    return readRegularFile(name, maximumBytes, false);
}

std::string DirectoryHandle::readOwnRegularFile(std::string_view name, size_t maximumBytes) const
{
    return readRegularFile(name, maximumBytes, true);
}

std::string DirectoryHandle::readRegularFile(std::string_view name, size_t maximumBytes, bool ownOnly) const
{
    const fs::path filePath = m_path / name;
    // O_NONBLOCK keeps the open from waiting for a writer when the name is a pipe, and O_NOFOLLOW
    // makes a link fail with ELOOP.
    const FileDescriptor fd(::openat(m_fd.get(), checkedName(name).c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.isValid()) {
        if (errno == ELOOP)
            throw FileSystemError("read the file", filePath, lastError(), "it is a symbolic link, not a file");
        throw FileSystemError("read the file", filePath, lastError());
    }
    struct stat info { };
    // The owner is read from the open descriptor, so it is that of the very file read below,
    // whatever the name refers to by then. A failed fstat is refused like a foreign owner.
    if (ownOnly && (::fstat(fd.get(), &info) != 0 || info.st_uid != ::geteuid()))
        throw FileSystemError("read the file", filePath, std::make_error_code(std::errc::operation_not_permitted), "it belongs to another user");
    std::string contents;
    if (const std::error_code error = fileio::readToEnd(fd.get(), contents, maximumBytes, fileio::ReadableKinds::regularFiles))
        throw FileSystemError("read the file", filePath, error);
    return contents;
}

void DirectoryHandle::writeFileAtomically(std::string_view name, std::string_view bytes, mode_t mode, fileio::Durability durability) const
{
    fileio::writeAtomically(m_fd.get(), checkedName(name), bytes, mode, m_path / name, durability);
}

bool DirectoryHandle::removeFile(std::string_view name) const
{
    return ::unlinkat(m_fd.get(), checkedName(name).c_str(), 0) == 0;
}

void DirectoryHandle::removeStaleTemporaryFiles(std::chrono::seconds age) const
{
    std::vector<std::string> names;
    try {
        names = entryNames();
    } catch (const FileSystemError&) {
        return;
    }
    // Compared in whole seconds: a file's time is outside input and may lie beyond what a
    // nanosecond clock holds.
    const auto cutoff = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now() - age);
    // These names come from the listing and are single entries already, so they skip checkedName.
    for (const auto& name : names) {
        if (!fileio::isTemporaryFileName(name))
            continue;
        struct stat info { };
        if (::fstatat(m_fd.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode))
            continue;
        // With an age of 3600 s at time 10000 the cutoff is 6400: a file changed at 6399 goes, one
        // changed at 6400 stays.
        if (info.st_mtim.tv_sec < cutoff)
            ::unlinkat(m_fd.get(), name.c_str(), 0);
    }
}

} // namespace tolvin
