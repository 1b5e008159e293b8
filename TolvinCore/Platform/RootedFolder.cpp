/*
 * Answers containment, reading and status questions about paths below one folder, working from a
 * descriptor of that folder opened in the constructor. For a full path, relativePart() strips the
 * root's prefix, and openBeneath() or fstatat() takes the rest from the descriptor. A path not
 * written below the root, or a root that did not open, is answered by path instead, except that
 * open() then returns nothing. Two things are remembered between calls: a process-wide flag that
 * openat2 was refused, and, per object, a mutex-guarded map of resolved folders that contains()
 * uses when openat2 is not available to it.
 */
#include "Platform/RootedFolder.hpp"

#include "Platform/FileDescriptorIO.hpp"

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tolvin {

namespace fs = std::filesystem;

namespace {

int64_t nanoseconds(const struct timespec& time)
{
    // Widened before the multiplication, so the product is formed in 64 bits: 2 s and 5 ns give
    // 2,000,000,005.
    return int64_t(time.tv_sec) * 1'000'000'000 + int64_t(time.tv_nsec);
}

FileIdentity::Kind kindOf(mode_t mode)
{
    if (S_ISREG(mode))
        return FileIdentity::Kind::regular;
    if (S_ISDIR(mode))
        return FileIdentity::Kind::directory;
    if (S_ISLNK(mode))
        return FileIdentity::Kind::symbolicLink;
    return FileIdentity::Kind::other;
}

FileIdentity identityOf(const struct stat& info)
{
    return {
        .kind = kindOf(info.st_mode),
        .device = uint64_t(info.st_dev),
        .inode = uint64_t(info.st_ino),
        .size = uint64_t(info.st_size),
        .modifiedNanoseconds = nanoseconds(info.st_mtim),
        .changedNanoseconds = nanoseconds(info.st_ctim),
    };
}

// Set once the kernel (or a sandbox) has refused openat2 itself, so it is not asked again.
std::atomic<bool> openBeneathUnavailable { false };

bool isContainedText(std::string_view child, std::string_view parent)
{
    // "/" already ends in the slash tested for below: in "/etc" the character at index 1 is 'e',
    // so the general test would refuse it.
    if (parent == "/")
        return true;
    if (!child.starts_with(parent))
        return false;
    // A matching prefix must end at a component boundary: with parent "/a/b", "/a/b" and "/a/b/c"
    // pass while "/a/bc" does not.
    return child.size() == parent.size() || child[parent.size()] == '/';
}

} // namespace

FileIdentity RootedFolder::linkIdentity(const fs::path& path)
{
    struct stat info { };
    return ::lstat(path.c_str(), &info) == 0 ? identityOf(info) : FileIdentity {};
}

// Members are initialised in the order the class declares them, so m_root must stay declared ahead
// of m_rootPrefix and m_folder, which read it after the move. O_PATH gives a handle that serves
// for resolving paths and needs no read permission on the folder. A failed open does not throw
// here; the other methods test m_folder instead.
RootedFolder::RootedFolder(fs::path root, Resolution resolution)
    : m_root(std::move(root))
    , m_resolution(resolution)
    , m_rootPrefix(m_root.native())
    , m_folder(::open(m_root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC))
{
    // The closing slash keeps a sibling from matching: "/data/board/" is no prefix of
    // "/data/boards/x". A root of "/" already has it.
    if (!m_rootPrefix.ends_with('/'))
        m_rootPrefix += '/';
}

std::optional<std::string> RootedFolder::relativePart(const fs::path& path) const
{
    const std::string& text = path.native();
    // The root's own path is no longer than the prefix, so it gets no relative part. With the
    // prefix "/data/board/", "/data/board/a/b.png" yields "a/b.png". Only text is compared here;
    // no link is resolved.
    if (!m_folder.isValid() || text.size() <= m_rootPrefix.size() || !text.starts_with(m_rootPrefix))
        return std::nullopt;
    return text.substr(m_rootPrefix.size());
}

int RootedFolder::openBeneath(const std::string& relative, int flags) const
{
    open_how how {};
    how.flags = uint64_t(flags | O_CLOEXEC);
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    // Skipped in resolvedFolders mode or once the flag is set, so the caller gets -1 without a
    // system call. A refusal sets the flag, and this condition then ends the loop.
    while (m_resolution == Resolution::automatic && !openBeneathUnavailable.load(std::memory_order_relaxed)) {
        const long fd = ::syscall(SYS_openat2, m_folder.get(), relative.c_str(), &how, sizeof how);
        if (fd >= 0)
            return int(fd);
        if (errno == ENOSYS || errno == EPERM)
            openBeneathUnavailable = true;
        // A rename elsewhere on the system during the walk; the walk is simply repeated.
        else if (errno != EAGAIN && errno != EINTR)
            return -1;
    }
    return -1;
}

std::optional<std::string> RootedFolder::resolvedFolder(const fs::path& folder) const
{
    ResolvedFolders& cache = *m_resolvedFolders;
    {
        const std::lock_guard lock(cache.lock);
        if (const auto found = cache.paths.find(folder.native()); found != cache.paths.end())
            return found->second;
    }
    std::optional<std::string> resolved;
    try {
        // Runs with the mutex free, so a slow file system does not hold up threads that ask for
        // other folders. Two threads may resolve the same folder at once; emplace then keeps the
        // first entry.
        resolved = FileSystem::resolvingSymlinks(folder).native();
    } catch (const FileSystemError&) {
    }
    const std::lock_guard lock(cache.lock);
    // A failure is stored too, as an absent value, so this object does not try that folder again.
    cache.paths.emplace(folder.native(), resolved);
    return resolved;
}

bool RootedFolder::containsByResolvedFolders(const fs::path& path) const
{
    // Resolving "folder/name" is resolving the folder, then the name inside it; a name that
    // is no link adds itself. Links at the end, and anything unusual, take the long way.
    const fs::path name = path.filename();
    if (name.empty() || name == "." || name == "..")
        return FileSystem::isContained(path, m_root);
    std::error_code notALink;
    (void)fs::read_symlink(path, notALink);
    // Success means that the last component is a link and has to be followed. A missing name
    // reports an error just as a plain file does, and goes on below.
    if (!notALink)
        return FileSystem::isContained(path, m_root);
    const auto folder = resolvedFolder(path.parent_path());
    const auto root = resolvedFolder(m_root);
    if (!folder || !root)
        return false;
    // A folder of "/" is replaced by nothing, so that joining it with "x" gives "/x" and not
    // "//x".
    const std::string resolved = (*folder == "/" ? std::string() : *folder) + "/" + name.native();
    return isContainedText(resolved, *root);
}

bool RootedFolder::contains(const fs::path& path) const
{
    if (const auto relative = relativePart(path)) {
        // O_PATH only locates the file, so one that this user may not read can be tested as well.
        const FileDescriptor found(openBeneath(*relative, O_PATH));
        if (found.isValid())
            return true;
        // openBeneath() may have set the flag during this very call, so the first refusal already
        // takes this route. Other failures, such as a missing file, fall through to the path-based
        // form.
        if (m_resolution == Resolution::resolvedFolders || openBeneathUnavailable)
            return containsByResolvedFolders(path);
    }
    return FileSystem::isContained(path, m_root);
}

std::string RootedFolder::readRegularFile(const fs::path& path, size_t maximumBytes) const
{
    if (const auto relative = relativePart(path)) {
        const FileDescriptor file(openBeneath(*relative, O_RDONLY | O_NONBLOCK));
        // Only a failure to open falls back on the path; once the file is open, an error from
        // readToEnd() is final.
        if (file.isValid()) {
            std::string contents;
            if (const std::error_code error = fileio::readToEnd(file.get(), contents, maximumBytes, fileio::ReadableKinds::regularFiles))
                throw FileSystemError("read the file", path, error);
            return contents;
        }
    }
    return FileSystem::readRegularFile(path, maximumBytes);
}

std::optional<RootedFolder::OpenFile> RootedFolder::open(const fs::path& path, OpenOnly only) const
{
    const auto relative = relativePart(path);
    if (!relative)
        return std::nullopt;
    // O_DIRECTORY makes the open itself fail for anything but a folder, and O_NONBLOCK keeps a
    // pipe without a writer from holding up the call.
    OpenFile file { .descriptor = FileDescriptor(openBeneath(*relative, O_RDONLY | O_NONBLOCK | (only == OpenOnly::directories ? O_DIRECTORY : 0))), .status = {} };
    if (!file.descriptor.isValid() || ::fstat(file.descriptor.get(), &file.status) != 0)
        return std::nullopt;
    return file;
}

std::string RootedFolder::readRegularFile(const OpenFile& file, const fs::path& path, size_t maximumBytes)
{
    std::string contents;
    if (const std::error_code error = fileio::readToEnd(file.descriptor.get(), file.status, contents, maximumBytes, fileio::ReadableKinds::regularFiles))
        throw FileSystemError("read the file", path, error);
    return contents;
}

std::string RootedFolder::readRange(const OpenFile& file, const fs::path& path, uint64_t offset, size_t count)
{
    if (!file.isRegular())
        throw FileSystemError("read the file", path, std::make_error_code(std::errc::invalid_argument));
    std::string bytes(count, '\0');
    size_t done = 0;
    // pread may give fewer bytes than asked: if 10 are wanted and 6 arrive, the next call asks for
    // 4 at offset + 6. A count of 0 skips the loop and returns an empty string.
    while (done < count) {
        const ssize_t read = ::pread(file.descriptor.get(), bytes.data() + done, count - done, off_t(offset + done));
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0)
            throw FileSystemError("read the file", path, std::error_code(errno, std::generic_category()));
        // The file ends before the range is full; a shortened result is never returned.
        if (read == 0)
            throw FileSystemError("read the file", path, std::make_error_code(std::errc::io_error));
        done += size_t(read);
    }
    return bytes;
}

bool RootedFolder::exists(const fs::path& path) const
{
    if (const auto relative = relativePart(path)) {
        struct stat info { };
        // Flags of 0 follow a link at the end even to a target outside the root, because this asks
        // whether something is there, not whether it is contained.
        return ::fstatat(m_folder.get(), relative->c_str(), &info, 0) == 0;
    }
    std::error_code error;
    return fs::exists(path, error);
}

bool RootedFolder::isDirectory(const fs::path& path) const
{
    if (const auto relative = relativePart(path)) {
        struct stat info { };
        return ::fstatat(m_folder.get(), relative->c_str(), &info, 0) == 0 && S_ISDIR(info.st_mode);
    }
    std::error_code error;
    return fs::is_directory(path, error);
}

FileIdentity RootedFolder::identity(std::string_view relative, AtTheEnd atTheEnd) const
{
    const bool follow = atTheEnd == AtTheEnd::followLink;
    struct stat info { };
    int status = -1;
    if (m_folder.isValid()) {
        // Called for every file of a board on each freshness check: short paths are
        // terminated on the stack instead of in a string of their own.
        std::array<char, 256> shortName;
        std::string longName;
        const char* name = shortName.data();
        // The strict comparison leaves room for the terminator: 255 characters fit in the array,
        // 256 go to the string.
        if (relative.size() < shortName.size()) {
            std::memcpy(shortName.data(), relative.data(), relative.size());
            shortName[relative.size()] = '\0';
        } else {
            longName = relative;
            name = longName.c_str();
        }
        status = ::fstatat(m_folder.get(), name, &info, follow ? 0 : AT_SYMLINK_NOFOLLOW);
    } else {
        const std::string path = m_rootPrefix + std::string(relative);
        status = follow ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info);
    }
    if (status != 0)
        return {};
    return identityOf(info);
}

FileIdentity RootedFolder::OpenFile::identity() const
{
    // Uses the status taken by open(), so a later change to the file does not show here.
    return identityOf(status);
}

} // namespace tolvin
