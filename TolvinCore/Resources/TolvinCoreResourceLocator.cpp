/*
 * Turns a relative resource name into the first existing path, trying the resource folders before
 * the source-relative paths. The folders come from a Locations value, which current() fills from
 * the environment, the loaded library and build-time constants; the search itself depends only on
 * that value and the file system. Candidates are normalised before they are compared or tested, so
 * two spellings of one place are tried once. An error while testing a path counts as not found,
 * and the search moves on.
 */
#include "Resources/TolvinCoreResourceLocator.hpp"

#include "Platform/Environment.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/LoadableModule.hpp"

#include <algorithm>

#ifndef TOLVIN_CORE_SOURCE_DIR
#    error "TOLVIN_CORE_SOURCE_DIR must name the core library's source folder"
#endif
#ifndef TOLVIN_RESOURCES_FROM_LIBRARY_DIR
#    error "TOLVIN_RESOURCES_FROM_LIBRARY_DIR must name the installed resource folder relative to the installed library's"
#endif

namespace tolvin {

namespace fs = std::filesystem;

namespace {

fs::path normalized(const fs::path& path)
{
    std::error_code error;
    const auto absolute = fs::absolute(path, error);
    // If no absolute path can be formed, the path is standardised as given, so this failure does
    // not stop the lookup.
    return FileSystem::standardized(error ? path : absolute);
}

// Appends the normalised location unless an equal one is already there.
void appendUnique(std::vector<fs::path>& list, const fs::path& location)
{
    auto entry = normalized(location);
    // The earlier of two equal entries stays, which keeps the list in order of preference.
    if (std::find(list.begin(), list.end(), entry) == list.end())
        list.push_back(std::move(entry));
}

bool existsAt(const fs::path& path)
{
    std::error_code error;
    return fs::exists(path, error);
}

// An unset, empty or relative value gives no folder, and the search goes on with the installed
// one.
std::optional<fs::path> environmentOverride()
{
    auto value = ProcessEnvironment::value(TolvinCoreResourceLocator::resourcesDirectoryEnvKey);
    if (!value || value->empty())
        return std::nullopt;
    // A relative value would be taken from whatever folder the process runs in.
    fs::path folder(std::move(*value));
    if (!folder.is_absolute())
        return std::nullopt;
    return folder;
}

// The resources are installed at a fixed place relative to the library ("share/tolvin"
// beside "lib"), so a tree installed under any prefix, or moved as a whole, finds its own.
std::optional<fs::path> installedResourceFolder()
{
    const auto library = LoadableModule::coreLibraryFolder();
    if (!library)
        return std::nullopt;
    // The joined path may still contain ".." parts; candidateResourceBundleURLs() normalises it.
    return *library / TOLVIN_RESOURCES_FROM_LIBRARY_DIR;
}

} // namespace

TolvinCoreResourceLocator::Locations TolvinCoreResourceLocator::Locations::current()
{
    return {
        .overrideFolder = environmentOverride(),
        .installedFolder = installedResourceFolder(),
        .sourceFolder = compileTimeSourceRoot() / "Resources" / "Bundle",
        .sourceRoots = { compileTimeSourceRoot() },
    };
}

const fs::path& TolvinCoreResourceLocator::compileTimeSourceRoot()
{
    // Kept from the first call on, so a later change of the working folder cannot alter the
    // result.
    static const fs::path root = normalized(fs::path(TOLVIN_CORE_SOURCE_DIR));
    return root;
}

std::optional<fs::path> TolvinCoreResourceLocator::resourceURL(std::string_view bundleRelativePath, const std::vector<std::string>& sourceRelativePaths)
{
    // The locations are gathered anew for each lookup; only the source root is remembered between
    // calls.
    return resourceURL(bundleRelativePath, sourceRelativePaths, Locations::current());
}

std::optional<fs::path> TolvinCoreResourceLocator::resourceURL(std::string_view bundleRelativePath, const std::vector<std::string>& sourceRelativePaths, const Locations& locations)
{
    if (auto bundled = bundledResourceURL(bundleRelativePath, candidateResourceBundleURLs(locations)))
        return bundled;
    std::vector<fs::path> sourceCandidates;
    // The path loop is the outer one, so an earlier path wins under whichever root has it. Paths a
    // and b with roots R and S are tried as R/a, S/a, R/b, S/b.
    for (const auto& relativePath : sourceRelativePaths) {
        for (const auto& root : locations.sourceRoots)
            appendUnique(sourceCandidates, root / relativePath);
    }
    const auto found = std::find_if(sourceCandidates.begin(), sourceCandidates.end(), existsAt);
    if (found == sourceCandidates.end())
        return std::nullopt;
    return *found;
}

std::vector<fs::path> TolvinCoreResourceLocator::candidateResourceBundleURLs(const Locations& locations)
{
    std::vector<fs::path> candidates;
    // The order here is the order of preference. The override comes first but does not shut out
    // the others: a file it lacks is still looked for in the installed and source folders.
    for (const auto& folder : { locations.overrideFolder, locations.installedFolder, locations.sourceFolder }) {
        if (folder)
            appendUnique(candidates, *folder);
    }
    return candidates;
}

std::optional<fs::path> TolvinCoreResourceLocator::bundledResourceURL(std::string_view relativePath, const std::vector<fs::path>& candidateBundleURLs)
{
    // Each folder is tested for this one file, so resources of one set may come from different
    // folders. The result is the normalised path, not the plain join.
    for (const auto& candidate : candidateBundleURLs) {
        auto path = normalized(candidate / relativePath);
        if (existsAt(path))
            return path;
    }
    return std::nullopt;
}

} // namespace tolvin
