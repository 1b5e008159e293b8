/*
 * Climbs from a starting path toward the root and returns the first folder that holds both
 * markers. File-system errors count as no match and do not throw.
 */
#include "Resources/CompileTimeRepositoryRootLocator.hpp"

#include "Platform/FileSystem.hpp"
#include "Platform/Unicode.hpp"

#include <filesystem>
#include <set>

namespace tolvin {

namespace fs = std::filesystem;

namespace {

bool holdsMarkers(const fs::path& folder, std::string_view markerProjectName, std::string_view markerDirectoryName)
{
    std::error_code error;
    return fs::exists(folder / markerProjectName, error) && fs::is_directory(folder / markerDirectoryName, error);
}

} // namespace

std::optional<std::string> CompileTimeRepositoryRootLocator::locate(std::string_view from, std::string_view markerProjectName, std::string_view markerDirectoryName, int maxDepth)
{
    const auto trimmed = unicode::trimmingWhitespace(from);
    if (trimmed.empty() || maxDepth <= 0)
        return std::nullopt;
    std::error_code error;
    const auto absolute = fs::absolute(fs::path(trimmed), error);
    if (error)
        return std::nullopt;
    const auto start = FileSystem::standardized(absolute);
    if (!fs::exists(start, error))
        return std::nullopt;
    std::set<fs::path> visited;
    // For a start of /a/b/c.cpp the first folder examined is /a/b.
    auto folder = start.parent_path();
    for (int examined = 1;; ++examined) {
        // Ends the walk if standardising a parent leads back to a folder already examined.
        if (!visited.insert(folder).second)
            return std::nullopt;
        if (holdsMarkers(folder, markerProjectName, markerDirectoryName))
            return folder.string();
        auto parent = FileSystem::standardized(folder.parent_path());
        // The root is its own parent, which ends the climb. With a maxDepth of 2, /a/b/c.cpp has
        // /a/b and /a examined, but not the root.
        if (parent == folder || examined >= maxDepth)
            return std::nullopt;
        folder = std::move(parent);
    }
}

} // namespace tolvin
