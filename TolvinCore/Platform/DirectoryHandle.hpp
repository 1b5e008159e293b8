// A folder held open, so that the files named inside it are reached through the folder
// itself, never through a path that a symbolic link could redirect after it was checked.
#pragma once

#include "Platform/FileDescriptor.hpp"
#include "Platform/FileDescriptorIO.hpp"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace tolvin {

// Names given to the member functions must be single entry names (no "/", not "." or
// ".."); anything else throws. Every failure throws FileSystemError naming the full path.
class DirectoryHandle {
public:
    // The folder at `path`, with symbolic links on the way followed.
    static DirectoryHandle open(const std::filesystem::path& path);
    // A folder opened elsewhere (RootedFolder::open), named `path` in errors: the handle
    // takes the descriptor over. Throws when it is not a folder.
    static DirectoryHandle adopting(std::filesystem::path path, FileDescriptor folder);

    // The folder `name` inside this one, which must be a real folder: a symbolic link there,
    // or anything else that is not a folder, throws. `openChild` fails when it is missing;
    // `openOrCreateChild` creates it first (with `mode` through the umask; an existing
    // folder keeps its own).
    DirectoryHandle openChild(std::string_view name) const;
    DirectoryHandle openOrCreateChild(std::string_view name, mode_t mode = 0755) const;

    const std::filesystem::path& path() const { return m_path; }

    // Whether anything (a link included) is there under `name`.
    bool contains(std::string_view name) const;
    // Whether a regular file is there under `name` (a link to one is not).
    bool holdsRegularFile(std::string_view name) const;
    // The names of the entries, "." and ".." left out, in no particular order.
    std::vector<std::string> entryNames() const;

    // The bytes of the regular file `name`, at most `maximumBytes` ("File too large"
    // beyond). A symbolic link, a folder, a pipe or a device there throws at once.
    std::string readRegularFile(std::string_view name, size_t maximumBytes) const;
    // The same, for a file that belongs to the user this process runs as; another user's
    // file throws ("it belongs to another user").
    std::string readOwnRegularFile(std::string_view name, size_t maximumBytes) const;
    // As FileSystem::writeFileAtomically, for the file `name` inside this folder; with
    // `unflushed` nothing is flushed to disk (for files rewritten all the time, whose
    // readers check what they read).
    void writeFileAtomically(std::string_view name, std::string_view bytes, mode_t mode = 0644,
        fileio::Durability durability = fileio::Durability::flushed) const;
    // Removes the entry `name` (not a folder; a link is removed, not followed). True when
    // this call removed it, false when nothing was there or it could not be removed.
    bool removeFile(std::string_view name) const;

    // Removes the temporary files that interrupted atomic writes left behind (".<name>.tmp-…",
    // regular files) last changed more than `age` ago; younger ones may still be in use.
    // Failures are ignored.
    void removeStaleTemporaryFiles(std::chrono::seconds age) const;

private:
    DirectoryHandle(std::filesystem::path path, int fd) : m_path(std::move(path)), m_fd(fd) { }
    DirectoryHandle child(std::string_view name, std::optional<mode_t> createMode) const;
    std::string readRegularFile(std::string_view name, size_t maximumBytes, bool ownOnly) const;
    // The name as a C string; throws for anything but a single entry name.
    std::string checkedName(std::string_view name) const;

    std::filesystem::path m_path;
    FileDescriptor m_fd;
};

} // namespace tolvin
