// Walks up from a path to the first folder that holds a project marker and a marker
// folder, the way the command-line tool recognises a development checkout.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tolvin {

struct CompileTimeRepositoryRootLocator {
    CompileTimeRepositoryRootLocator() = delete;

    // Starts in the folder that holds `from` and examines at most `maxDepth` folders (the
    // first included); a folder matches when `markerProjectName` exists in it and
    // `markerDirectoryName` is a folder in it. Absent for a blank or missing start, a
    // depth below 1, or no match before the file-system root.
    static std::optional<std::string> locate(std::string_view from, std::string_view markerProjectName, std::string_view markerDirectoryName, int maxDepth);
};

} // namespace tolvin
