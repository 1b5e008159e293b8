// Finds a file among the core library's resources (pipeline documents, card contracts,
// built-in agent skills), wherever the library was installed or built.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin {

// The resource folder is looked for, in this order: the folder named by
// TOLVIN_RESOURCES_DIR (an absolute path), the installed data folder "<prefix>/share/tolvin"
// of the prefix the loaded library sits in, and the resource folder of the source tree the
// library was built from. Then paths relative to the library's source folder are tried. The working
// folder is never searched: a file planted in a project folder must not pass for a
// resource. Nothing is thrown or logged; a missing resource is no result.
struct TolvinCoreResourceLocator {
    TolvinCoreResourceLocator() = delete;

    static constexpr std::string_view resourcesDirectoryEnvKey = "TOLVIN_RESOURCES_DIR";

    // Where to look, so tests can point the lookup at folders of their own.
    struct Locations {
        std::optional<std::filesystem::path> overrideFolder {};
        std::optional<std::filesystem::path> installedFolder {};
        std::optional<std::filesystem::path> sourceFolder {};
        // Folders that source-relative paths are joined to, in order.
        std::vector<std::filesystem::path> sourceRoots {};

        // The locations of this process: the environment's override, the data folder
        // beside the loaded library and the source tree fixed when the library was built.
        static Locations current();
    };

    // The core library's source folder ("TolvinCore" of the source tree), fixed at build time.
    static const std::filesystem::path& compileTimeSourceRoot();

    // The first existing file or folder: `bundleRelativePath` inside the candidate
    // resource folders, else each source-relative path under each source root.
    static std::optional<std::filesystem::path> resourceURL(std::string_view bundleRelativePath, const std::vector<std::string>& sourceRelativePaths);
    static std::optional<std::filesystem::path> resourceURL(std::string_view bundleRelativePath, const std::vector<std::string>& sourceRelativePaths, const Locations& locations);

    // The resource folders to search, absolute and normalised, each once.
    static std::vector<std::filesystem::path> candidateResourceBundleURLs(const Locations& locations);
    static std::optional<std::filesystem::path> bundledResourceURL(std::string_view relativePath, const std::vector<std::filesystem::path>& candidateBundleURLs);
};

} // namespace tolvin
