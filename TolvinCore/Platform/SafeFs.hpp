// File operations for paths that come from outside (a board's files, a drop, an agent's
// input): each one refuses what would leave its folder, replace what it must not, block
// on a pipe or read without end. Atomic replacement is FileSystem::writeFileAtomically.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace tolvin {

struct SafeFs {
    SafeFs() = delete;

    // `relative` taken inside `root`: the folders on the way are resolved with their
    // symbolic links and ".." steps, and must stay inside `root` (itself resolved); the
    // last component is kept as it is, not followed, and must be a plain name. An empty
    // or absolute `relative`, or a last component of "." or "..", is refused. Nothing
    // needs to exist below `root`. Throws FileSystemError (permission denied for a path
    // that leaves the folder).
    static std::filesystem::path resolveInside(const std::filesystem::path& root, const std::filesystem::path& relative);

    // The bytes of the regular file at resolveInside(root, relative). The file is opened
    // without following a symbolic link in its last component and without waiting on a
    // pipe, and checked once more after opening, so a folder swapped for a link meanwhile
    // is refused too. Throws FileSystemError: a link or anything but a regular file, a
    // path that leaves the folder, or more than `maximumBytes` (file too large).
    static std::string readInside(const std::filesystem::path& root, const std::filesystem::path& relative, size_t maximumBytes);

    // The bytes of the regular file at `relative` below `root`, the path resolved by the
    // kernel in one step beneath `root` (openat2 with RESOLVE_BENEATH): symbolic links are
    // followed, the last one's included, only as long as they stay below `root`. Throws
    // FileSystemError: permission denied for a path or a link that leads out (an absolute
    // `relative` included), no such file, is a directory, anything but a regular file, or
    // more than `maximumBytes` (file too large). Where the kernel refuses openat2 the path
    // is read as readInside reads it.
    static std::string readBeneath(const std::filesystem::path& root, const std::filesystem::path& relative, size_t maximumBytes);

    // The bytes of the regular file at `path` (links followed), at most `maximumBytes`:
    // a folder, pipe, socket or device throws at once instead of blocking or reading
    // without end, and a larger file (or one that grows past the limit while being read)
    // throws FileSystemError (file too large).
    static std::string readRegularFile(const std::filesystem::path& path, size_t maximumBytes);

    // Renames `from` to `to` only when nothing exists at `to`, in one step, so a file that
    // appears meanwhile is never replaced. Throws FileSystemError (file exists when `to`
    // exists, a dangling link included); `from` is then left where it was.
    static void moveWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to);

    // Creates the file with `bytes` only when nothing exists at `path` (not even a
    // dangling symbolic link), flushed to disk. `mode` applies through the umask. Throws
    // FileSystemError (file exists), after removing a file it created but could not fill.
    static void createExclusive(const std::filesystem::path& path, std::string_view bytes, mode_t mode = 0644);

    // Creates `path` (and its missing parents) and makes sure it is a private folder: a
    // real folder, not a symbolic link, owned by this user, readable by the user alone
    // (wider permissions are narrowed to 0700). Returns `path`. Throws FileSystemError.
    static std::filesystem::path ensurePrivateDirectory(const std::filesystem::path& path);

    // The private temporary folder `name` of this user: Paths::cachesDirectory()/tmp/<name>,
    // both levels made private with ensurePrivateDirectory. `name` must be one plain
    // path component. Throws FileSystemError (invalid argument for a bad name).
    static std::filesystem::path privateTemporaryDirectory(std::string_view name);
};

} // namespace tolvin
