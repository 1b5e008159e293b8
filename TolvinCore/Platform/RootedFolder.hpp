// A folder held open so that paths beneath it are resolved from the folder in one step
// (`openat2` with RESOLVE_BENEATH) instead of component by component through its absolute
// path. Every operation gives exactly the answer, the bytes and the error of its path-based
// form in FileSystem; it only gets there with fewer system calls. Whatever the one-step
// resolution cannot settle (a missing file, a link leading out and perhaps back in, an old
// kernel) is handed to the path-based form.
//
// Where the kernel has no `openat2` (or a sandbox refuses it), containment is decided from
// the resolved folders, each folder resolved once per RootedFolder.
//
// Safe to share between threads.
#pragma once

#include "Platform/FileDescriptor.hpp"
#include "Platform/FileSystem.hpp"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace tolvin {

// What a file's status says about its identity and contents: a file that keeps all of these
// kept its bytes, since the kernel sets the change time on every write or rename and no
// user can set it back.
struct FileIdentity {
    enum class Kind : uint8_t { missing, regular, directory, symbolicLink, other };

    Kind kind = Kind::missing;
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;
    int64_t modifiedNanoseconds = 0;
    int64_t changedNanoseconds = 0;

    bool operator==(const FileIdentity&) const = default;
};

class RootedFolder {
public:
    enum class Resolution {
        // `openat2` where the kernel offers it, else the resolved folders.
        automatic,
        // Always the resolved folders (what a kernel without `openat2` gets).
        resolvedFolders,
    };

    // `root` is used as given (absolute, standardised by the caller); symbolic links on the
    // way to it are followed, as FileSystem does. A folder that cannot be opened leaves
    // every question to the path-based forms.
    explicit RootedFolder(std::filesystem::path root, Resolution resolution = Resolution::automatic);

    const std::filesystem::path& root() const { return m_root; }

    // FileSystem::isContained(path, root()).
    bool contains(const std::filesystem::path& path) const;
    // FileSystem::readRegularFile(path, maximumBytes).
    std::string readRegularFile(const std::filesystem::path& path, size_t maximumBytes = FileSystem::defaultReadLimit) const;
    // std::filesystem::exists / is_directory of `path` (links followed; errors read as false).
    bool exists(const std::filesystem::path& path) const;
    bool isDirectory(const std::filesystem::path& path) const;

    // A file below the root held open for reading (O_NONBLOCK), reached in one step and so
    // inside the root: contains() holds for its path.
    struct OpenFile {
        FileDescriptor descriptor;
        struct stat status;

        bool isRegular() const { return S_ISREG(status.st_mode); }
        bool isDirectory() const { return S_ISDIR(status.st_mode); }
        // What `status` says of the file's identity.
        FileIdentity identity() const;
    };
    enum class OpenOnly { anything, directories };
    // `path` opened as above; absent whenever the one-step resolution does not open it (and
    // then the path-based forms have the answer, the error included).
    std::optional<OpenFile> open(const std::filesystem::path& path, OpenOnly only = OpenOnly::anything) const;
    // readRegularFile(path, maximumBytes) of the file open() gave for `path`, without
    // resolving the path again.
    static std::string readRegularFile(const OpenFile& file, const std::filesystem::path& path, size_t maximumBytes = FileSystem::defaultReadLimit);
    // `count` bytes of the regular file open() gave for `path`, from `offset`; throws
    // FileSystemError when they are not all there.
    static std::string readRange(const OpenFile& file, const std::filesystem::path& path, uint64_t offset, size_t count);

    // The status of `path` itself, read by path in one call (a link at the end is not
    // followed); `missing` when nothing is there or it cannot be read.
    static FileIdentity linkIdentity(const std::filesystem::path& path);

    enum class AtTheEnd { keepLink, followLink };
    // The status of `relative` (a path below the root, no leading slash; "." is the root),
    // links followed on the way and, when asked, at the end; `missing` when nothing is
    // there or it cannot be read.
    FileIdentity identity(std::string_view relative, AtTheEnd atTheEnd = AtTheEnd::keepLink) const;

private:
    // The part of `path` below the root; absent when `path` is not written below it.
    std::optional<std::string> relativePart(const std::filesystem::path& path) const;
    // An open descriptor of `relative` that never left the root on the way; -1 when the
    // one-step resolution fails for any reason.
    int openBeneath(const std::string& relative, int flags) const;
    // FileSystem::isContained(path, root()) with the folders on the way resolved once.
    bool containsByResolvedFolders(const std::filesystem::path& path) const;
    std::optional<std::string> resolvedFolder(const std::filesystem::path& folder) const;

    std::filesystem::path m_root;
    Resolution m_resolution;
    std::string m_rootPrefix;
    FileDescriptor m_folder;
    struct ResolvedFolders {
        std::mutex lock;
        // Folder path to its resolved form; absent when it could not be resolved.
        std::map<std::string, std::optional<std::string>> paths;
    };
    std::unique_ptr<ResolvedFolders> m_resolvedFolders = std::make_unique<ResolvedFolders>();
};

} // namespace tolvin
