// File access the rest of the system builds on: whole-file reads, crash-safe writes,
// path normalising and the containment check that keeps tools inside a folder.
#pragma once

#include "Platform/Error.hpp"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <system_error>

namespace tolvin {

// A failed file-system call. `what()` names the operation, the path and the system's
// description of the error, e.g. "Could not read file at /a/b: No such file or directory".
class FileSystemError : public Error {
public:
    FileSystemError(std::string_view operation, std::filesystem::path path, std::error_code code);
    // With this system's own wording of the problem in place of the system's description.
    FileSystemError(std::string_view operation, std::filesystem::path path, std::error_code code, std::string_view reason);

    const std::filesystem::path& path() const { return m_path; }
    std::error_code code() const { return m_code; }

private:
    std::filesystem::path m_path;
    std::error_code m_code;
};

// A file's bytes in memory of their own (FileSystem::readRegularFileBytes).
class FileBytes {
public:
    std::string_view view() const { return { m_bytes.get(), m_size }; }

private:
    friend struct FileSystem;
    std::unique_ptr<char[]> m_bytes;
    size_t m_size = 0;
};

struct FileSystem {
    FileSystem() = delete;

    // The file's bytes, unchanged. Throws FileSystemError.
    static std::string readFile(const std::filesystem::path& path);
    // As readFile, but absent when the file or one of its folders does not exist.
    static std::optional<std::string> readFileIfExists(const std::filesystem::path& path);
    // The most that a read of outside input takes in unless its caller says otherwise.
    static constexpr size_t defaultReadLimit = size_t(256) << 20;

    // As readFile, but only for a regular file (links followed) of at most `maximumBytes`:
    // a folder, pipe, socket or device throws FileSystemError at once instead of blocking or
    // reading without end, and a larger file throws "File too large" before it is read.
    // For files whose location comes from outside.
    static std::string readRegularFile(const std::filesystem::path& path, size_t maximumBytes = defaultReadLimit);
    // As readRegularFile, read straight into memory of their own: no copy on the way and no
    // zeros written first, for a large file that is looked at rather than kept as text.
    static FileBytes readRegularFileBytes(const std::filesystem::path& path, size_t maximumBytes = defaultReadLimit);
    // For input that may arrive through a pipe or a terminal as well as in a file (a file
    // named on the command line, "/dev/stdin"): regular files, pipes, sockets and terminals
    // are read to their end, at most `maximumBytes` ("File too large" beyond, so a device
    // such as /dev/zero ends too). A named pipe without a writer reads as empty instead of
    // blocking. Folders and block devices throw FileSystemError.
    static std::string readInput(const std::filesystem::path& path, size_t maximumBytes);

    // Replaces the file so that a reader or a crash sees either the old bytes or the
    // new ones, never a mix or a truncated file: the bytes go to a fresh file in the same
    // folder, are flushed to disk and renamed over `path`, then the folder is flushed.
    // `mode` is applied through the umask, as for any new file. A symbolic link at `path`
    // is replaced, not followed. The folder must exist. Throws FileSystemError, after
    // removing the fresh file.
    static void writeFileAtomically(const std::filesystem::path& path, std::string_view bytes, mode_t mode = 0644);
    // As writeFileAtomically, but nothing is flushed to disk: readers still see the old
    // bytes or the new ones, never a mix, while a crash may leave either or a damaged
    // file. Only for caches that check what they read.
    static void writeCacheFileAtomically(const std::filesystem::path& path, std::string_view bytes, mode_t mode = 0600);

    // Creates an empty file (mode 0666 through the umask) only when nothing stands at
    // `path`, not even a dangling symbolic link, so that two writers never pick the same
    // name. False when something does. Throws FileSystemError.
    static bool createNewFile(const std::filesystem::path& path);

    // Creates the folder and any missing parents; an existing folder is fine.
    // Throws FileSystemError.
    static void createDirectories(const std::filesystem::path& path);
    // Creates the folder (and any missing parents) readable by its owner alone (0700). An
    // existing one must be a real folder (no symbolic link) owned by this user; wider
    // permissions are narrowed to 0700. For folders whose contents others must not plant
    // or read. Throws FileSystemError.
    static void ensurePrivateDirectory(const std::filesystem::path& path);

    // Puts the entry at `replacement` (a file, folder or symbolic link) at `destination`,
    // so that a reader of `destination` finds the old entry or the new one, never
    // neither: when something is there, the two are exchanged in one step and the old
    // one, now at `replacement`, is removed. File systems that cannot exchange entries
    // get the plain remove-then-move. Both must be in the same file system. Throws
    // FileSystemError.
    static void replaceItem(const std::filesystem::path& destination, const std::filesystem::path& replacement);

    // The path tidied without touching the disk: "." components and empty components
    // (doubled or trailing slashes) are dropped, and ".." removes the component before it.
    // "/" stays "/", ".." at the root is dropped ("/../a" is "/a"), leading ".." of a
    // relative path are kept ("a/../../b" is "../b"), a relative path that tidies away
    // entirely is ".", and "" stays "". Relative paths stay relative. Because ".." is
    // resolved by text, "link/.." is "." even when "link" is a symbolic link elsewhere;
    // use resolvingSymlinks when that matters.
    static std::filesystem::path standardized(const std::filesystem::path& path);
    // Whether standardized() gives `path` back unchanged ("" and "." aside): no empty, "."
    // or ".." component and no trailing slash.
    static bool isStandardized(std::string_view path);

    // The absolute path (relative ones start at the working folder) with every symbolic
    // link that exists resolved, ".." taken as the parent of what precedes it on disk, and
    // the part that does not exist tidied as by standardized. A dangling link is followed
    // too, because creating a file through it writes at its target. Throws FileSystemError
    // for a link loop.
    static std::filesystem::path resolvingSymlinks(const std::filesystem::path& path);

    // Whether `child` is `parent` itself or lies below it once symbolic links on both
    // sides are resolved: a link inside `parent` that points outside is not contained, and
    // components are compared whole ("/a/bc" is not inside "/a/b"). False when either side
    // cannot be resolved (a link loop).
    static bool isContained(const std::filesystem::path& child, const std::filesystem::path& parent);
};

// A fresh, private folder under the system's temporary folder ($TMPDIR or /tmp),
// removed with everything in it when the object goes away.
class TemporaryDirectory {
public:
    // Throws FileSystemError when the folder cannot be created.
    explicit TemporaryDirectory(std::string_view prefix = "tolvin");
    ~TemporaryDirectory();

    TemporaryDirectory(TemporaryDirectory&& other) noexcept;
    TemporaryDirectory& operator=(TemporaryDirectory&& other) noexcept;
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const std::filesystem::path& path() const { return m_path; }

private:
    void remove() noexcept;

    std::filesystem::path m_path;
};

} // namespace tolvin
