// The recent projects: the folders the user worked in, newest first, at most ten after an
// addition, kept in the settings under "recentProjects" (UTF-8 JSON of
// [{"path", "bookmark" (Base64), "createdAt", "lastOpened" (ISO 8601)}], pretty with sorted
// keys). The operations change a list the caller owns and publishes.
#pragma once

#include "Model/Services/ProjectController/ProjectBookmarks.hpp"

#include "Platform/DateTime.hpp"
#include "Platform/UserDefaults.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tolvin::desktop {

struct RecentProjectItem {
    // Always the path.
    std::string id;
    // The folder's path as given (not standardised, no trailing "/").
    std::string path;
    // The folder's name without its extension.
    std::string displayName;
    std::optional<BookmarkData> bookmark {};
    Date createdAt {};
    Date lastOpened {};

    bool operator==(const RecentProjectItem&) const = default;
};

using RecentProjectList = std::vector<RecentProjectItem>;

struct RecentProjects {
    RecentProjects() = delete;

    static constexpr std::string_view defaultsKey = "recentProjects";
    static constexpr std::string_view manualOrderKey = "recentProjectsManualOrderEnabled";
    static constexpr size_t maxRecentProjects = 10;

    static std::string displayName(const std::filesystem::path& folder);

    // The stored list; empty when absent or when any record does not decode.
    static RecentProjectList load(UserDefaults& defaults);
    static void store(UserDefaults& defaults, const RecentProjectList& list);

    // An entry already listed (same path) keeps its place and dates and takes the new
    // name and bookmark; a new one goes to the front and the list is cut to ten.
    static void add(RecentProjectList& list, const std::filesystem::path& folder, Date now);
    // Drops entries whose path holds nothing; true when any was dropped.
    static bool pruneMissing(RecentProjectList& list);
    // The first entry with this exact path has its lastOpened set to `now`; true when found.
    static bool refresh(RecentProjectList& list, const std::filesystem::path& folder, Date now);
    static void remove(RecentProjectList& list, const RecentProjectItem& item);
    // The folder of an entry (its bookmark, else its path) when something exists there.
    static std::optional<std::filesystem::path> resolve(const RecentProjectItem& item);
};

} // namespace tolvin::desktop
