// One entry of the files tree: a file or folder below the project folder, keyed by its
// relative path (components joined by "/", no leading or trailing "/"; "" is the project
// folder itself).
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace tolvin::desktop {

struct FilesystemSidebarNode {
    // Absolute, as the listing gave it.
    std::filesystem::path url {};
    std::string relativePath {};
    // The last path component: the row's title.
    std::string name {};
    // False also when the listing could not tell. A symbolic link is never a folder.
    bool isDirectory = false;

    const std::string& id() const { return relativePath; }
    // Components of the relative path: 0 for "", 1 for a top-level entry.
    size_t depth() const;

    bool operator==(const FilesystemSidebarNode&) const = default;
};

// The symbol a file's row shows, by the last extension ignoring case ("doc" for none or
// an unknown one). Folders never use it.
std::string_view filesSidebarSymbolName(const std::filesystem::path& file);

} // namespace tolvin::desktop

template<>
struct std::hash<tolvin::desktop::FilesystemSidebarNode> {
    size_t operator()(const tolvin::desktop::FilesystemSidebarNode& node) const noexcept;
};
