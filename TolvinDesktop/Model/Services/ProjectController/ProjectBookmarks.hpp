// Where project folders are found again: the last open project and the folders the user
// granted. On Linux a folder needs no security scope, so a "bookmark" is the folder's
// absolute path as UTF-8 bytes: it never goes stale, and starting access on a folder is
// always granted. The stored keys and their shapes are the application's own
// ("lastProjectPath", "lastProjectBookmark", "projectFolderBookmarks").
#pragma once

#include "Platform/UserDefaults.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tolvin::desktop {

using BookmarkData = std::vector<uint8_t>;

struct ProjectBookmarks {
    ProjectBookmarks() = delete;

    static constexpr std::string_view lastProjectPathKey = "lastProjectPath";
    static constexpr std::string_view lastProjectBookmarkKey = "lastProjectBookmark";
    static constexpr std::string_view projectFolderBookmarksKey = "projectFolderBookmarks";

    static BookmarkData bookmarkData(const std::filesystem::path& folder);
    // The folder a bookmark names; absent when the bytes are no absolute path.
    static std::optional<std::filesystem::path> resolveBookmark(const BookmarkData& data);

    // The path with "." and ".." taken away and its symbolic links resolved: two folders
    // are the same project when these are equal.
    static std::filesystem::path normalizedFilesystemPath(const std::filesystem::path& path);

    // "lastProjectPath" becomes the folder's path; "lastProjectBookmark" its bookmark, or
    // is removed when `storeBookmark` is false.
    static void storeLastProjectURL(UserDefaults& defaults, const std::filesystem::path& folder, bool storeBookmark);
    // The bookmarked folder when something exists there (a bookmark that resolves to
    // nothing is no last project, the path is not tried), else the stored path when
    // something exists there.
    static std::optional<std::filesystem::path> resolveLastProjectURL(UserDefaults& defaults);

    // The granted folders in stored order; a stored value of another shape reads as none.
    using FolderBookmarks = std::vector<std::pair<std::string, BookmarkData>>;
    static FolderBookmarks loadFolderBookmarks(UserDefaults& defaults);
    static void storeFolderBookmark(UserDefaults& defaults, const std::string& path, const BookmarkData& bookmark);
    // The nearest granted folder that is `folder` or contains it (whole components
    // compared after resolving links), resolved; absent when none covers it.
    static std::optional<std::filesystem::path> resolveFolderBookmark(UserDefaults& defaults, const std::filesystem::path& folder);
};

} // namespace tolvin::desktop
