#include "Platform/FileSystem.hpp"

#include "Platform/Crypto.hpp"

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace tolvin {

namespace fs = std::filesystem;

namespace {

std::error_code lastError()
{
    return { errno, std::generic_category() };
}

// Matches the kernel's limit on links followed while resolving one path.
constexpr int maximumSymlinkFollows = 40;

class UniqueFd {
public:
    explicit UniqueFd(int fd) : m_fd(fd) { }
    ~UniqueFd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int get() const { return m_fd; }
    bool isValid() const { return m_fd >= 0; }

    // Closes now, so that the error of the final flush is seen.
    bool close()
    {
        const int fd = std::exchange(m_fd, -1);
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

// A file being written next to its target; unlinked unless it was renamed into place.
class PendingFile {
public:
    PendingFile(fs::path path, int fd) : m_path(std::move(path)), m_fd(fd) { }
    ~PendingFile()
    {
        if (!m_isCommitted)
            ::unlink(m_path.c_str());
    }
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    const fs::path& path() const { return m_path; }
    UniqueFd& fd() { return m_fd; }
    void markCommitted() { m_isCommitted = true; }

private:
    fs::path m_path;
    UniqueFd m_fd;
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

PendingFile createPendingFile(const fs::path& target, mode_t mode)
{
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const std::string name = target.filename().native().substr(0, maximumTargetNameInTemporaryName);
    constexpr int attempts = 8;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        fs::path candidate = folder / ("." + name + ".tmp-" + randomSuffix());
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0)
            return PendingFile(std::move(candidate), fd);
        if (errno != EEXIST)
            throw FileSystemError("write the file", target, lastError());
    }
    throw FileSystemError("write the file", target, std::make_error_code(std::errc::file_exists));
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

// Makes a rename inside `folder` durable.
std::error_code syncFolder(const fs::path& folder)
{
    const UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.isValid())
        return lastError();
    // Some file systems cannot flush a folder and say so with EINVAL; the rename stands.
    if (::fsync(fd.get()) != 0 && errno != EINVAL)
        return lastError();
    return {};
}

// With `regularOnly`, the file is opened without waiting (a pipe with no writer would
// block the open) and refused unless it is a regular file.
std::error_code readAll(const fs::path& path, std::string& out, bool regularOnly = false)
{
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | (regularOnly ? O_NONBLOCK : 0)));
    if (!fd.isValid())
        return lastError();
    struct stat info { };
    const bool hasInfo = ::fstat(fd.get(), &info) == 0;
    if (regularOnly && !hasInfo)
        return lastError();
    if (regularOnly && !S_ISREG(info.st_mode))
        return std::make_error_code(S_ISDIR(info.st_mode) ? std::errc::is_a_directory : std::errc::operation_not_supported);
    if (hasInfo && S_ISREG(info.st_mode))
        out.reserve(static_cast<size_t>(info.st_size));
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t count = ::read(fd.get(), buffer, sizeof buffer);
        if (count == 0)
            return {};
        if (count > 0) {
            out.append(buffer, static_cast<size_t>(count));
            continue;
        }
        if (errno != EINTR)
            return lastError();
    }
}

// The non-empty components between slashes, in order.
std::vector<std::string> splitComponents(std::string_view text)
{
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

FileSystemError::FileSystemError(std::string_view operation, std::filesystem::path path, std::error_code code)
    : Error("Could not " + std::string(operation) + " at " + path.string() + ": " + code.message())
    , m_path(std::move(path))
    , m_code(code)
{
}

std::string FileSystem::readFile(const fs::path& path)
{
    std::string contents;
    if (const std::error_code error = readAll(path, contents))
        throw FileSystemError("read the file", path, error);
    return contents;
}

std::string FileSystem::readRegularFile(const fs::path& path)
{
    std::string contents;
    if (const std::error_code error = readAll(path, contents, true))
        throw FileSystemError("read the file", path, error);
    return contents;
}

std::optional<std::string> FileSystem::readFileIfExists(const fs::path& path)
{
    std::string contents;
    const std::error_code error = readAll(path, contents);
    if (!error)
        return contents;
    if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory)
        return std::nullopt;
    throw FileSystemError("read the file", path, error);
}

void FileSystem::writeFileAtomically(const fs::path& path, std::string_view bytes, mode_t mode)
{
    PendingFile pending = createPendingFile(path, mode);
    if (const std::error_code error = writeAll(pending.fd().get(), bytes))
        throw FileSystemError("write the file", path, error);
    if (::fsync(pending.fd().get()) != 0 || !pending.fd().close())
        throw FileSystemError("write the file", path, lastError());
    if (::rename(pending.path().c_str(), path.c_str()) != 0)
        throw FileSystemError("write the file", path, lastError());
    pending.markCommitted();
    if (const std::error_code error = syncFolder(path.has_parent_path() ? path.parent_path() : fs::path(".")))
        throw FileSystemError("write the file", path, error);
}

bool FileSystem::createNewFile(const fs::path& path)
{
    const UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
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
    if (::lstat(destination.c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR))
        return moveItem(replacement, destination);
    if (::renameat2(AT_FDCWD, replacement.c_str(), AT_FDCWD, destination.c_str(), RENAME_EXCHANGE) == 0)
        return removeAll(replacement);
    const auto error = lastError();
    if (error != std::errc::invalid_argument && error != std::errc::function_not_supported && error != std::errc::operation_not_supported)
        throw FileSystemError("replace the item", destination, error);
    removeAll(destination);
    moveItem(replacement, destination);
}

fs::path FileSystem::standardized(const fs::path& path)
{
    const std::string& text = path.native();
    if (text.empty())
        return {};
    const bool isAbsolute = text.front() == '/';
    std::vector<std::string> kept;
    for (auto& component : splitComponents(text)) {
        if (component == ".")
            continue;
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
        if (result.size() > 1 || (!isAbsolute && !result.empty()))
            result += '/';
        result += component;
    }
    return result.empty() ? fs::path(".") : fs::path(std::move(result));
}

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
            removeLastComponent(resolved);
            continue;
        }
        std::string candidate = resolved + "/" + component;
        std::error_code notALink;
        const fs::path target = fs::read_symlink(candidate, notALink);
        if (notALink) {
            resolved = std::move(candidate);
            continue;
        }
        if (++followedLinks > maximumSymlinkFollows)
            throw FileSystemError("resolve the path", path, std::make_error_code(std::errc::too_many_symbolic_link_levels));
        const std::vector<std::string> targetComponents = splitComponents(target.native());
        pending.insert(pending.begin(), targetComponents.begin(), targetComponents.end());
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
        return false;
    }
    if (parentText == "/")
        return true;
    if (!childText.starts_with(parentText))
        return false;
    return childText.size() == parentText.size() || childText[parentText.size()] == '/';
}

TemporaryDirectory::TemporaryDirectory(std::string_view prefix)
{
    std::error_code error;
    fs::path base = fs::temp_directory_path(error);
    if (error)
        base = "/tmp";
    std::string pattern = (base / (std::string(prefix) + "-XXXXXX")).native();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw FileSystemError("create a temporary folder", pattern, lastError());
    m_path = std::move(pattern);
}

TemporaryDirectory::~TemporaryDirectory()
{
    remove();
}

TemporaryDirectory::TemporaryDirectory(TemporaryDirectory&& other) noexcept
    : m_path(std::exchange(other.m_path, {}))
{
}

TemporaryDirectory& TemporaryDirectory::operator=(TemporaryDirectory&& other) noexcept
{
    if (this != &other) {
        remove();
        m_path = std::exchange(other.m_path, {});
    }
    return *this;
}

void TemporaryDirectory::remove() noexcept
{
    if (m_path.empty())
        return;
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
    m_path.clear();
}

} // namespace tolvin
