// Walking every folder below a root, for scans that look for a file in each folder.
#pragma once

#include <filesystem>
#include <functional>

namespace tolvin {

struct FolderWalk {
    FolderWalk() = delete;

    // Calls `visit` for every folder below `root` (not `root` itself), depth first in
    // listing order. Skipped with everything below them:
    // - hidden entries (names beginning with ".");
    // - symbolic links, so a link cannot lead the walk out of the root or round in a loop;
    // - the kernel's pseudo file systems (proc, sysfs, cgroups, debugfs and the like) and
    //   automount points, which hold no user files and, walked from "/", would take
    //   seconds or mount network shares;
    // - folders that cannot be listed.
    static void forEachFolderBelow(const std::filesystem::path& root, const std::function<void(const std::filesystem::path& folder)>& visit);
};

} // namespace tolvin
