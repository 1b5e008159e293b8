#include "Platform/FolderWalk.hpp"

#include <algorithm>
#include <array>
#include <dirent.h>
#include <linux/magic.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <vector>

namespace tolvin {

namespace fs = std::filesystem;

namespace {

struct DirectoryStreamCloser {
    void operator()(DIR* stream) const { ::closedir(stream); }
};

// Kernel file systems that hold no user files. Device folders (devtmpfs) cannot be told
// from tmpfs, where boards may live, and are small enough to walk.
constexpr std::array<unsigned long, 17> pseudoFileSystems {
    PROC_SUPER_MAGIC, SYSFS_MAGIC, DEVPTS_SUPER_MAGIC, CGROUP_SUPER_MAGIC, CGROUP2_SUPER_MAGIC, DEBUGFS_MAGIC, TRACEFS_MAGIC,
    SECURITYFS_MAGIC, PSTOREFS_MAGIC, BPF_FS_MAGIC, 0x62656570 /* configfs */, 0x65735543 /* fusectl */, 0x19800202 /* mqueue */,
    HUGETLBFS_MAGIC, BINFMTFS_MAGIC, EFIVARFS_MAGIC, AUTOFS_SUPER_MAGIC,
};

bool isPseudoFileSystem(const fs::path& folder)
{
    struct statfs info { };
    if (::statfs(folder.c_str(), &info) != 0)
        return true;
    const auto type = static_cast<unsigned long>(info.f_type);
    return std::find(pseudoFileSystems.begin(), pseudoFileSystems.end(), type) != pseudoFileSystems.end();
}

// The names of the folder's entries that may be folders, in listing order; none when it
// cannot be listed. The listing's own type spares a look at every file.
std::vector<std::string> possibleFolders(const fs::path& folder)
{
    std::vector<std::string> names;
    std::unique_ptr<DIR, DirectoryStreamCloser> stream(::opendir(folder.c_str()));
    if (!stream)
        return names;
    while (const dirent* entry = ::readdir(stream.get())) {
        const std::string_view name = entry->d_name;
        if (!name.starts_with(".") && (entry->d_type == DT_DIR || entry->d_type == DT_UNKNOWN))
            names.emplace_back(name);
    }
    return names;
}

void walk(const fs::path& folder, dev_t device, const std::function<void(const fs::path&)>& visit)
{
    for (const auto& name : possibleFolders(folder)) {
        const fs::path child = folder / name;
        struct stat info { };
        if (::lstat(child.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
            continue;
        // Only where another file system is mounted does its type need a look.
        if (info.st_dev != device && isPseudoFileSystem(child))
            continue;
        visit(child);
        walk(child, info.st_dev, visit);
    }
}

} // namespace

void FolderWalk::forEachFolderBelow(const fs::path& root, const std::function<void(const fs::path&)>& visit)
{
    struct stat info { };
    if (::stat(root.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || isPseudoFileSystem(root))
        return;
    walk(root, info.st_dev, visit);
}

} // namespace tolvin
