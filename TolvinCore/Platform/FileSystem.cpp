/*
 * Reads, writes and replaces files and folders by path, and throws FileSystemError where the
 * result cannot express a failure. Reads open a descriptor here and leave size limits and file
 * kinds to fileio; atomic writes open the parent folder and hand over the file's name.
 * standardized() works on the text of a path alone, whereas resolvingSymlinks(), and isContained()
 * on top of it, consult the disk. TemporaryDirectory owns one folder and deletes it with its
 * contents.
 */
#include "Platform/FileSystem.hpp"

#include "Platform/FileDescriptor.hpp"
#include "Platform/FileDescriptorIO.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <deque>
#include <limits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace tolvin {

namespace fs = std::filesystem;

namespace {

// Call it straight after the failing call, since the next one may overwrite errno.
std::error_code lastError()
{
    return { errno, std::generic_category() };
}

// Matches the kernel's limit on links followed while resolving one path.
constexpr int maximumSymlinkFollows = 40;

// Reads the whole file at `path`, opened without waiting: a pipe with no writer would
// block the open itself.
std::error_code readAll(const fs::path& path, std::string& out, size_t maximumBytes, fileio::ReadableKinds kinds)
{
    // `anything` opens in blocking mode. The other kinds get O_NONBLOCK, and readToEnd() then
    // polls when a stream has no bytes yet.
    const int flags = O_RDONLY | O_CLOEXEC | (kinds == fileio::ReadableKinds::anything ? 0 : O_NONBLOCK);
    const FileDescriptor fd(::open(path.c_str(), flags));
    if (!fd.isValid())
        return lastError();
    return fileio::readToEnd(fd.get(), out, maximumBytes, kinds);
}

constexpr size_t unlimited = std::numeric_limits<size_t>::max();

// The non-empty components between slashes, in order.
std::vector<std::string> splitComponents(std::string_view text)
{
    // "/a//b/" and "a/b" give the same list, so a caller that cares about the leading slash must
    // test for it itself.
    std::vector<std::string> components;
    while (!text.empty()) {
        const size_t slash = text.find('/');
        const std::string_view component = text.substr(0, slash);
        if (!component.empty())
            components.emplace_back(component);
        if (slash == std::string_view::npos)
            break;
        text.remove_prefix(slash + 1);
    }
    return components;
}

void removeLastComponent(std::string& absolutePath)
{
    // "/a/b" becomes "/a", "/a" becomes "" and "" stays as it is, so ".." at the root leads
    // nowhere.
    const size_t slash = absolutePath.rfind('/');
    if (slash != std::string::npos)
        absolutePath.erase(slash);
}

fs::path absoluteFromWorkingFolder(const fs::path& path)
{
    if (path.is_absolute())
        return path;
    std::error_code error;
    fs::path workingFolder = fs::current_path(error);
    if (error)
        throw FileSystemError("resolve the path", path, error);
    return workingFolder / path;
}

} // namespace

// The message can still use `path`, because the base class is initialised before the member that
// moves it away.
FileSystemError::FileSystemError(std::string_view operation, std::filesystem::path path, std::error_code code)
    : Error("Could not " + std::string(operation) + " at " + path.string() + ": " + code.message())
    , m_path(std::move(path))
    , m_code(code)
{
}

FileSystemError::FileSystemError(std::string_view operation, std::filesystem::path path, std::error_code code, std::string_view reason)
    : Error("Could not " + std::string(operation) + " at " + path.string() + ": " + std::string(reason))
    , m_path(std::move(path))
    , m_code(code)
{
}

std::string FileSystem::readFile(const fs::path& path)
{
    std::string contents;
    if (const std::error_code error = readAll(path, contents, unlimited, fileio::ReadableKinds::anything))
        throw FileSystemError("read the file", path, error);
    return contents;
}

std::string FileSystem::readRegularFile(const fs::path& path, size_t maximumBytes)
{
    std::string contents;
    if (const std::error_code error = readAll(path, contents, maximumBytes, fileio::ReadableKinds::regularFiles))
        throw FileSystemError("read the file", path, error);
    return contents;
}

// Reads straight into the result's own memory instead of through readAll(), which copies each
// piece from a buffer into a string.
FileBytes FileSystem::readRegularFileBytes(const fs::path& path, size_t maximumBytes)
{
    FileBytes contents;
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    const std::error_code error = fd.isValid() ? fileio::readRegularToEnd(fd.get(), contents.m_bytes, contents.m_size, maximumBytes) : lastError();
    if (error)
        throw FileSystemError("read the file", path, error);
    return contents;
}

std::string FileSystem::readInput(const fs::path& path, size_t maximumBytes)
{
    std::string contents;
    if (const std::error_code error = readAll(path, contents, maximumBytes, fileio::ReadableKinds::regularFilesAndStreams))
        throw FileSystemError("read the file", path, error);
    return contents;
}

std::optional<std::string> FileSystem::readFileIfExists(const fs::path& path)
{
    std::string contents;
    const std::error_code error = readAll(path, contents, unlimited, fileio::ReadableKinds::anything);
    if (!error)
        return contents;
    // The second code means that a parent in the path is not a folder, so the file cannot exist
    // either. Other errors, such as a missing permission, must not pass for absence.
    if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory)
        return std::nullopt;
    throw FileSystemError("read the file", path, error);
}

void FileSystem::writeFileAtomically(const fs::path& path, std::string_view bytes, mode_t mode)
{
    // A bare name such as "notes.txt" has an empty parent path, which open() would refuse.
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    // The temporary file and the rename both go through this descriptor, so they stay in one
    // folder even if its path changes meanwhile.
    const FileDescriptor folderFD(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folderFD.isValid())
        throw FileSystemError("write the file", path, lastError());
    fileio::writeAtomically(folderFD.get(), path.filename().native(), bytes, mode, path);
}

// Without the flushes a crash of the system may lose the new bytes, so this suits only contents
// that can be made again.
void FileSystem::writeCacheFileAtomically(const fs::path& path, std::string_view bytes, mode_t mode)
{
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    const FileDescriptor folderFD(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folderFD.isValid())
        throw FileSystemError("write the file", path, lastError());
    fileio::writeAtomically(folderFD.get(), path.filename().native(), bytes, mode, path, fileio::Durability::unflushed);
}

bool FileSystem::createNewFile(const fs::path& path)
{
    // O_EXCL joins the check and the creation in one step, so of several callers racing for a path
    // just one gets true. A symbolic link at the path counts as existing, even a dangling one.
    const FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (fd.isValid())
        return true;
    if (errno == EEXIST)
        return false;
    throw FileSystemError("create the file", path, lastError());
}

void FileSystem::createDirectories(const fs::path& path)
{
    std::error_code error;
    fs::create_directories(path, error);
    if (error)
        throw FileSystemError("create the folder", path, error);
}

void FileSystem::ensurePrivateDirectory(const fs::path& path)
{
    createDirectories(path.parent_path());
    // The mode is given at creation, so a new folder is never open to others, not even briefly. On
    // EEXIST the checks below judge what is there.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        throw FileSystemError("create the folder", path, lastError());
    struct stat info { };
    // lstat() does not follow a link at `path`, so a link to a folder is refused as not being a
    // folder.
    if (::lstat(path.c_str(), &info) != 0)
        throw FileSystemError("inspect the folder", path, lastError());
    if (!S_ISDIR(info.st_mode))
        throw FileSystemError("use the folder", path, std::make_error_code(std::errc::not_a_directory));
    // Another owner could change the permissions again at will, so the mode alone would prove
    // nothing.
    if (info.st_uid != ::geteuid())
        throw FileSystemError("use the folder", path, std::make_error_code(std::errc::permission_denied));
    // The mask includes the setuid, setgid and sticky bits, so 02700 also counts as different from
    // 0700.
    if ((info.st_mode & 07777) != 0700 && ::chmod(path.c_str(), 0700) != 0)
        throw FileSystemError("set the permissions of the folder", path, lastError());
}

// Moves `replacement` into place when `destination` is free and exchanges the two otherwise. Both
// must be on one file system, since a rename does not copy.
void FileSystem::replaceItem(const fs::path& destination, const fs::path& replacement)
{
    const auto removeAll = [](const fs::path& path) {
        std::error_code error;
        fs::remove_all(path, error);
        if (error)
            throw FileSystemError("remove the item", path, error);
    };
    const auto moveItem = [](const fs::path& from, const fs::path& to) {
        std::error_code error;
        fs::rename(from, to, error);
        if (error)
            throw FileSystemError("move the item", from, error);
    };
    struct stat info { };
    // Handled first because an exchange needs both names to exist. Other lstat() errors are left
    // for the exchange to report.
    if (::lstat(destination.c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR))
        return moveItem(replacement, destination);
    // The exchange is a single step, so `destination` never goes missing. Afterwards `replacement`
    // names the old item, which is why that path is removed.
    if (::renameat2(AT_FDCWD, replacement.c_str(), AT_FDCWD, destination.c_str(), RENAME_EXCHANGE) == 0)
        return removeAll(replacement);
    const auto error = lastError();
    // These codes stand for a kernel or file system without the exchange; any other is thrown
    // while the old item is still in place.
    if (error != std::errc::invalid_argument && error != std::errc::function_not_supported && error != std::errc::operation_not_supported)
        throw FileSystemError("replace the item", destination, error);
    // A rename cannot replace a folder that has contents, so the old item goes first, and
    // `destination` is absent between the two steps.
    removeAll(destination);
    moveItem(replacement, destination);
}

// A path a loader joins once per file mostly has this form already.
bool FileSystem::isStandardized(std::string_view text)
{
    // Tested apart, as the loop would see an empty component once the slash is removed.
    if (text == "/")
        return true;
    if (text.starts_with('/'))
        text.remove_prefix(1);
    for (;;) {
        const size_t slash = text.find('/');
        const std::string_view component = text.substr(0, slash);
        // A doubled or trailing slash shows up as an empty component. "../a" is also turned down
        // here, though standardized() then returns it unchanged.
        if (component.empty() || component == "." || component == "..")
            return false;
        if (slash == std::string_view::npos)
            return true;
        text.remove_prefix(slash + 1);
    }
}

// Never looks at the disk: "link/../a" becomes "a" even where the link leads to another folder.
fs::path FileSystem::standardized(const fs::path& path)
{
    const std::string& text = path.native();
    if (text.empty())
        return {};
    if (isStandardized(text))
        return path;
    const bool isAbsolute = text.front() == '/';
    std::vector<std::string> kept;
    for (auto& component : splitComponents(text)) {
        if (component == ".")
            continue;
        // A ".." cancels the name before it but not an earlier ".." that was kept: "a/../../b"
        // becomes "../b".
        if (component == ".." && !kept.empty() && kept.back() != "..") {
            kept.pop_back();
            continue;
        }
        if (component == ".." && isAbsolute)
            continue;
        kept.push_back(std::move(component));
    }
    std::string result = isAbsolute ? "/" : "";
    for (const auto& component : kept) {
        // The first name gets no slash: an absolute result already holds "/", and a relative one
        // is still empty.
        if (result.size() > 1 || (!isAbsolute && !result.empty()))
            result += '/';
        result += component;
    }
    return result.empty() ? fs::path(".") : fs::path(std::move(result));
}

// Moves names from `pending` to `resolved` one by one and puts a link's target back at the front
// of the queue. For "/a/l/x" with l linking to "../b", `resolved` goes from "/a" to "", "/b" and
// "/b/x".
fs::path FileSystem::resolvingSymlinks(const fs::path& path)
{
    const std::vector<std::string> components = splitComponents(absoluteFromWorkingFolder(path).native());
    std::deque<std::string> pending(components.begin(), components.end());
    // Always canonical: "" for the root, otherwise "/a/b" with every link resolved.
    std::string resolved;
    int followedLinks = 0;
    while (!pending.empty()) {
        std::string component = std::move(pending.front());
        pending.pop_front();
        if (component == ".")
            continue;
        if (component == "..") {
            // `resolved` holds no links, so cutting its last name gives the real parent.
            removeLastComponent(resolved);
            continue;
        }
        std::string candidate = resolved + "/" + component;
        std::error_code notALink;
        const fs::path target = fs::read_symlink(candidate, notALink);
        // Any failure to read a link counts as "not a link", even for a missing name, so a path
        // yet to be created resolves too.
        if (notALink) {
            resolved = std::move(candidate);
            continue;
        }
        // Two links that name each other would otherwise refill the queue for ever.
        if (++followedLinks > maximumSymlinkFollows)
            throw FileSystemError("resolve the path", path, std::make_error_code(std::errc::too_many_symbolic_link_levels));
        const std::vector<std::string> targetComponents = splitComponents(target.native());
        pending.insert(pending.begin(), targetComponents.begin(), targetComponents.end());
        // A relative target continues from the folder holding the link, which `resolved` still
        // names; an absolute one starts again at the root.
        if (target.is_absolute())
            resolved.clear();
    }
    return resolved.empty() ? fs::path("/") : fs::path(std::move(resolved));
}

bool FileSystem::isContained(const fs::path& child, const fs::path& parent)
{
    std::string childText;
    std::string parentText;
    try {
        childText = resolvingSymlinks(child).native();
        parentText = resolvingSymlinks(parent).native();
    } catch (const FileSystemError&) {
        // A path that cannot be resolved counts as outside.
        return false;
    }
    // The root already ends in the slash that the last test looks for after the parent's text, so
    // "/a" would fail there.
    if (parentText == "/")
        return true;
    if (!childText.starts_with(parentText))
        return false;
    // Without the slash test "/data/ab" would count as inside "/data/a". A folder contains itself.
    return childText.size() == parentText.size() || childText[parentText.size()] == '/';
}

TemporaryDirectory::TemporaryDirectory(std::string_view prefix)
{
    std::error_code error;
    fs::path base = fs::temp_directory_path(error);
    if (error)
        base = "/tmp";
    std::string pattern = (base / (std::string(prefix) + "-XXXXXX")).native();
    // mkdtemp() writes the unique ending over the X's, so `pattern` holds the real path
    // afterwards.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw FileSystemError("create a temporary folder", pattern, lastError());
    m_path = std::move(pattern);
}

TemporaryDirectory::~TemporaryDirectory()
{
    remove();
}

// The source is left with an empty path, which remove() takes as nothing to delete, so one folder
// never has two owners.
TemporaryDirectory::TemporaryDirectory(TemporaryDirectory&& other) noexcept
    : m_path(std::exchange(other.m_path, {}))
{
}

TemporaryDirectory& TemporaryDirectory::operator=(TemporaryDirectory&& other) noexcept
{
    if (this != &other) {
        // The folder held so far must go before its path is overwritten, or nothing would delete
        // it.
        remove();
        m_path = std::exchange(other.m_path, {});
    }
    return *this;
}

void TemporaryDirectory::remove() noexcept
{
    if (m_path.empty())
        return;
    // The destructor calls this, so errors are dropped rather than thrown. Clearing the path makes
    // a second call do nothing.
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
    m_path.clear();
}

} // namespace tolvin
