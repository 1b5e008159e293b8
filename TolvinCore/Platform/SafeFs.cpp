/*
 * Reads, moves and creates files and private folders, reporting each failure as a FileSystemError.
 * Reading below a root goes one of two ways: readInside() opens what resolveInside() worked out
 * and then checks where the descriptor leads, while readBeneath() lets the kernel walk the path
 * and turns to readInside() when openat2 is refused. Both, like readRegularFile(), end in
 * readOpenRegularFile(), which applies the rules on file kind and size to the open descriptor
 * instead of the path. No state is kept between calls.
 */
#include "Platform/SafeFs.hpp"

#include "Platform/AnyCodableValue.hpp"

#include "Platform/FileDescriptor.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/Paths.hpp"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <linux/openat2.h>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tolvin {

namespace fs = std::filesystem;

namespace {

std::error_code lastError()
{
    // Has to run before another system call replaces errno.
    return { errno, std::generic_category() };
}

// Accepts exactly one path component: "a.txt" and "..." pass, while "", ".", ".." and "a/b" do
// not.
bool isPlainName(const fs::path& name)
{
    const auto& text = name.native();
    return !text.empty() && text != "." && text != ".." && text.find('/') == std::string::npos;
}

bool isWithin(const std::string& path, const std::string& folder)
{
    if (folder == "/")
        return true;
    // The character after the prefix must be a slash, so "/data/boards" is not within
    // "/data/board". The root folder needs the case above, since its own slash is already part of
    // the prefix.
    return path.starts_with(folder) && (path.size() == folder.size() || path[folder.size()] == '/');
}

// Where the kernel says an open descriptor leads; empty when /proc cannot tell.
std::string pathOfDescriptor(int fd)
{
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    std::string target(4096, '\0');
    const ssize_t length = ::readlink(link.c_str(), target.data(), target.size());
    // readlink cuts a long target short without an error, so a completely filled buffer counts as
    // unknown.
    if (length <= 0 || static_cast<size_t>(length) >= target.size())
        return {};
    target.resize(static_cast<size_t>(length));
    return target;
}

// Reads an open regular file to its end, refusing more than `maximumBytes`.
std::string readOpenRegularFile(int fd, const fs::path& path, size_t maximumBytes)
{
    struct stat info { };
    if (::fstat(fd, &info) != 0)
        throw FileSystemError("read the file", path, lastError());
    if (!S_ISREG(info.st_mode))
        throw FileSystemError("read the file", path,
            std::make_error_code(S_ISDIR(info.st_mode) ? std::errc::is_a_directory : std::errc::operation_not_supported));
    // Refuses a file already known to be too large before memory is reserved for it. The loop
    // below checks again, because the file can grow while it is read.
    if (static_cast<unsigned long long>(info.st_size) > maximumBytes)
        throw FileSystemError("read the file", path, std::make_error_code(std::errc::file_too_large));
    std::string contents;
    // With room after the bytes, so that a JSON file is parsed where it stands.
    contents.reserve(static_cast<size_t>(info.st_size) + AnyCodableValue::inPlacePadding);
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count == 0)
            return contents;
        if (count < 0) {
            if (errno == EINTR)
                continue;
            throw FileSystemError("read the file", path, lastError());
        }
        // Checked before appending, so the result never exceeds the limit. With a limit of 100, a
        // file of exactly 100 bytes is returned, and a 101st byte throws.
        if (contents.size() + static_cast<size_t>(count) > maximumBytes)
            throw FileSystemError("read the file", path, std::make_error_code(std::errc::file_too_large));
        contents.append(buffer, static_cast<size_t>(count));
    }
}

} // namespace

fs::path SafeFs::resolveInside(const fs::path& root, const fs::path& relative)
{
    const fs::path requested = root / relative;
    if (relative.empty() || relative.is_absolute())
        throw FileSystemError("resolve the path inside " + root.string(), requested, std::make_error_code(std::errc::invalid_argument));
    const fs::path name = relative.filename();
    // A trailing slash, as in "sub/", gives an empty filename and is refused here along with "."
    // and "..".
    if (!isPlainName(name))
        throw FileSystemError("resolve the path inside " + root.string(), requested, std::make_error_code(std::errc::invalid_argument));
    const fs::path resolvedRoot = FileSystem::resolvingSymlinks(root);
    // Only the parent is resolved, which leaves a link in the last component unfollowed. If "sub"
    // links to "real" inside the root "/data", "sub/x.txt" becomes "/data/real/x.txt"; if it links
    // to "/etc", the folder is not within the root and the call throws.
    const fs::path resolvedFolder = FileSystem::resolvingSymlinks(requested.parent_path());
    if (!isWithin(resolvedFolder.native(), resolvedRoot.native()))
        throw FileSystemError("resolve the path inside " + root.string(), requested, std::make_error_code(std::errc::permission_denied));
    return resolvedFolder / name;
}

std::string SafeFs::readInside(const fs::path& root, const fs::path& relative, size_t maximumBytes)
{
    const fs::path path = resolveInside(root, relative);
    // O_NONBLOCK: opening a pipe that has no writer would otherwise wait for one.
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (!fd.isValid())
        throw FileSystemError("read the file", path, lastError());
    // A folder on the way may have been swapped for a link since it was resolved.
    const std::string opened = pathOfDescriptor(fd.get());
    // The root is resolved here because the kernel reports the opened file by its real path, which
    // would not match a root written through a link.
    if (!opened.empty() && !isWithin(opened, FileSystem::resolvingSymlinks(root).native()))
        throw FileSystemError("read the file", path, std::make_error_code(std::errc::permission_denied));
    return readOpenRegularFile(fd.get(), path, maximumBytes);
}

std::string SafeFs::readBeneath(const fs::path& root, const fs::path& relative, size_t maximumBytes)
{
    const fs::path requested = root / relative;
    if (relative.empty() || relative.is_absolute())
        throw FileSystemError("read the file", requested, std::make_error_code(std::errc::permission_denied));
    const FileDescriptor folder(::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder.isValid())
        throw FileSystemError("read the file", requested, lastError());
    open_how how {};
    how.flags = uint64_t(O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    // O_NOFOLLOW is left out of the flags above, so a link at the end is followed as well;
    // RESOLVE_BENEATH is what keeps its target below the folder.
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    for (;;) {
        const long fd = ::syscall(SYS_openat2, folder.get(), relative.c_str(), &how, sizeof how);
        if (fd >= 0) {
            const FileDescriptor file(static_cast<int>(fd));
            return readOpenRegularFile(file.get(), requested, maximumBytes);
        }
        // A rename elsewhere during the walk: the kernel asks for the walk again.
        if (errno == EAGAIN || errno == EINTR)
            continue;
        // The kernel or a sandbox refuses the call itself, which says nothing about the file.
        // readInside() does not follow a link in the last component, so a path ending in one is
        // refused on this route.
        if (errno == ENOSYS || errno == EPERM)
            return readInside(root, relative, maximumBytes);
        // The kernel reports a walk that would leave the folder as EXDEV; callers get the same
        // error as for an absolute path.
        if (errno == EXDEV)
            throw FileSystemError("read the file", requested, std::make_error_code(std::errc::permission_denied));
        throw FileSystemError("read the file", requested, lastError());
    }
}

std::string SafeFs::readRegularFile(const fs::path& path, size_t maximumBytes)
{
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.isValid())
        throw FileSystemError("read the file", path, lastError());
    return readOpenRegularFile(fd.get(), path, maximumBytes);
}

void SafeFs::moveWithoutReplacing(const fs::path& from, const fs::path& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return;
    // These two errors can mean that the flag or the call is not supported, so the hard link is
    // tried. Others, such as an existing target, are final.
    if (errno != EINVAL && errno != ENOSYS)
        throw FileSystemError("move the file to " + to.string(), from, lastError());
    // A file system without RENAME_NOREPLACE: a hard link fails on an existing target
    // just as atomically, for anything but a folder.
    struct stat info { };
    if (::lstat(from.c_str(), &info) != 0)
        throw FileSystemError("move the file to " + to.string(), from, lastError());
    // A folder cannot be hard linked, so it has no second way to move. lstat above makes a link to
    // a folder count as a link.
    if (S_ISDIR(info.st_mode))
        throw FileSystemError("move the folder to " + to.string(), from, std::make_error_code(std::errc::operation_not_supported));
    if (::link(from.c_str(), to.c_str()) != 0)
        throw FileSystemError("move the file to " + to.string(), from, lastError());
    // The old name goes only after the new one exists, so the file has a name at every moment.
    if (::unlink(from.c_str()) != 0)
        throw FileSystemError("move the file to " + to.string(), from, lastError());
}

void SafeFs::createExclusive(const fs::path& path, std::string_view bytes, mode_t mode)
{
    // O_EXCL makes the check for an existing name and the creation one step, and it also fails on
    // a link whose target is missing.
    FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (!fd.isValid())
        throw FileSystemError("create the file", path, lastError());
    // The error is passed by value, so the caller reads errno before closing and unlinking can
    // change it. Used only once the file has been created here, so it never removes somebody
    // else's file.
    auto fail = [&](std::error_code error) {
        fd.reset();
        ::unlink(path.c_str());
        throw FileSystemError("create the file", path, error);
    };
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd.get(), bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            fail(lastError());
        // A write may take only part of the bytes: if 4 of 10 are written, the view shrinks to the
        // remaining 6. Empty input skips the loop and leaves an empty file.
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    if (::fsync(fd.get()) != 0)
        fail(lastError());
    // Closed by hand because close can still report a failed write, which a destructor could not
    // pass on. release() gives up ownership first, so the descriptor is not closed twice.
    if (::close(fd.release()) != 0)
        fail(lastError());
}

fs::path SafeFs::ensurePrivateDirectory(const fs::path& path)
{
    if (path.has_parent_path())
        FileSystem::createDirectories(path.parent_path());
    // An existing entry is not yet accepted: the checks below decide whether it is a real folder
    // that belongs to this user.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        throw FileSystemError("create the folder", path, lastError());
    struct stat info { };
    if (::lstat(path.c_str(), &info) != 0)
        throw FileSystemError("inspect the folder", path, lastError());
    if (!S_ISDIR(info.st_mode))
        throw FileSystemError("use the folder", path, std::make_error_code(std::errc::not_a_directory));
    if (info.st_uid != ::geteuid())
        throw FileSystemError("use the folder", path, std::make_error_code(std::errc::permission_denied));
    // The mask takes in the set-id and sticky bits too, so both 0755 and 02700 are set to 0700. A
    // folder just made under a umask that removed owner bits is put right as well.
    if ((info.st_mode & 07777) != 0700 && ::chmod(path.c_str(), 0700) != 0)
        throw FileSystemError("set the permissions of the folder", path, lastError());
    return path;
}

fs::path SafeFs::privateTemporaryDirectory(std::string_view name)
{
    const fs::path base = Paths::cachesDirectory() / "tmp";
    // Tested before anything is created, so a bad name leaves no folder behind.
    if (!isPlainName(fs::path(name)))
        throw FileSystemError("create the temporary folder", base / name, std::make_error_code(std::errc::invalid_argument));
    // Made first in its own right: as a mere parent in the next call it would go through
    // createDirectories() without the checks on owner and permissions.
    ensurePrivateDirectory(base);
    return ensurePrivateDirectory(base / name);
}

} // namespace tolvin
