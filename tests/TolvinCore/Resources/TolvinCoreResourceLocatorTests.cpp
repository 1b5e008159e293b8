/*
 * Plants small files in a temporary tree and checks which path the resource lookup and the
 * repository root search return. Resource lookups take their folders from a Locations value, so
 * most tests pass one in and one test reads the process's own through an environment variable.
 * Resource folders are tried first, then the fallback paths under the source roots. The root
 * search is separate: it climbs from a file until one folder holds both markers or the depth runs
 * out.
 */
#include "Platform/FileSystem.hpp"
#include "Resources/CompileTimeRepositoryRootLocator.hpp"
#include "Resources/TolvinCoreResourceLocator.hpp"
#include "support/ScopedEnvironmentVariable.hpp"

#include <gtest/gtest.h>

using namespace tolvin;
namespace fs = std::filesystem;
using Locator = TolvinCoreResourceLocator;

namespace {

class TolvinCoreResourceLocatorTest : public ::testing::Test {
protected:
    // Creates the missing parent folders first, as the file goes several levels below a root that
    // starts empty. It returns the path so a caller can plant and compare in one step.
    fs::path plant(const fs::path& path) const
    {
        fs::create_directories(path.parent_path());
        FileSystem::writeFileAtomically(path, "x");
        return path;
    }

    // Must stay the first member: the paths below are built from root.path(), and members are
    // initialised in the order they are declared.
    TemporaryDirectory root;
    const fs::path overrideFolder = root.path() / "override";
    const fs::path installed = root.path() / "share" / "tolvin";
    const fs::path sourceFolder = root.path() / "src" / "TolvinCore" / "Resources" / "Bundle";
    const fs::path sourceRoot = root.path() / "src" / "TolvinCore";
    const fs::path workingFolder = root.path() / "project";
};

TEST_F(TolvinCoreResourceLocatorTest, ResourceFoldersComeFirstInOrder)
{
    // The override and installed folders are named here but do not exist yet, so the lookup has to
    // pass over them until a file is planted there.
    const Locator::Locations locations { .overrideFolder = overrideFolder, .installedFolder = installed, .sourceFolder = sourceFolder, .sourceRoots = { sourceRoot } };
    plant(sourceFolder / "Pipelines/a.json");
    plant(sourceRoot / "dev/Pipelines/a.json");
    // The fallback file exists too, so this shows a resource folder beating a source root. Each
    // later plant adds a folder of higher rank, which must then win.
    EXPECT_EQ(Locator::resourceURL("Pipelines/a.json", { "dev/Pipelines/a.json" }, locations), sourceFolder / "Pipelines/a.json");
    plant(installed / "Pipelines/a.json");
    EXPECT_EQ(Locator::resourceURL("Pipelines/a.json", { "dev/Pipelines/a.json" }, locations), installed / "Pipelines/a.json");
    plant(overrideFolder / "Pipelines/a.json");
    EXPECT_EQ(Locator::resourceURL("Pipelines/a.json", {}, locations), overrideFolder / "Pipelines/a.json");
}

TEST_F(TolvinCoreResourceLocatorTest, SameFolderIsSearchedOnce)
{
    // The override is the installed folder spelled with a detour through x, and none of these
    // folders exists. The two must still be seen as one, and missing folders stay in the list.
    const Locator::Locations locations { .overrideFolder = installed / "x" / "..", .installedFolder = installed, .sourceFolder = sourceFolder };
    EXPECT_EQ(Locator::candidateResourceBundleURLs(locations), (std::vector<fs::path> { installed, sourceFolder }));
}

TEST_F(TolvinCoreResourceLocatorTest, SourceTreeFallbackFollowsTheRootsInOrder)
{
    const Locator::Locations locations { .sourceRoots = { sourceRoot, workingFolder } };
    EXPECT_EQ(Locator::resourceURL("skills", {}, locations), std::nullopt);
    EXPECT_EQ(Locator::resourceURL("skills", { "../skills" }, locations), std::nullopt);
    // Only the second root has the file at first, so the search must go on past the first.
    // Planting it there as well then moves the answer to the first root.
    plant(workingFolder / "extra/a.md");
    EXPECT_EQ(Locator::resourceURL("none", { "extra/a.md" }, locations), workingFolder / "extra/a.md");
    plant(sourceRoot / "extra/a.md");
    EXPECT_EQ(Locator::resourceURL("none", { "extra/a.md" }, locations), sourceRoot / "extra/a.md");
    // Folders count as well as files, and ".." is resolved.
    EXPECT_EQ(Locator::resourceURL("none", { "../TolvinCore/extra" }, locations), sourceRoot / "extra");
}

TEST_F(TolvinCoreResourceLocatorTest, ProcessLocationsNeverIncludeTheWorkingFolder)
{
    {
        const tolvin::testing::ScopedEnvironmentVariable variable(std::string(Locator::resourcesDirectoryEnvKey), overrideFolder.string());
        // The override folder has not been created, yet it is reported: existence matters at
        // lookup, not here.
        const auto locations = Locator::Locations::current();
        EXPECT_EQ(locations.overrideFolder, overrideFolder);
        EXPECT_EQ(locations.sourceRoots, std::vector<fs::path> { Locator::compileTimeSourceRoot() });
        EXPECT_EQ(locations.sourceFolder, Locator::compileTimeSourceRoot() / "Resources" / "Bundle");
    }
    // A relative value would depend on the working folder, so it counts as no override at all.
    const tolvin::testing::ScopedEnvironmentVariable relative(std::string(Locator::resourcesDirectoryEnvKey), "resources");
    EXPECT_EQ(Locator::Locations::current().overrideFolder, std::nullopt);
    // The development tree ships the built-in skills.
    const auto skills = Locator::resourceURL("BundledSkills/tolvin-research/SKILL.md", {});
    ASSERT_TRUE(skills);
    EXPECT_TRUE(fs::is_regular_file(*skills));
}

TEST(CompileTimeRepositoryRootLocator, WalksUpToTheFolderWithBothMarkers)
{
    TemporaryDirectory root;
    const auto repository = root.path() / "repo";
    fs::create_directories(repository / "Sources" / "deep" / "deeper");
    FileSystem::writeFileAtomically(repository / "Package.swift", "");
    FileSystem::writeFileAtomically(repository / "Sources" / "deep" / "file.txt", "");
    // These two are a decoy above the repository: the right names, but Sources is a file and so
    // does not count as the marker folder.
    FileSystem::writeFileAtomically(root.path() / "Package.swift", "");
    FileSystem::writeFileAtomically(root.path() / "Sources", "a file, not a folder");
    const auto locate = [](const fs::path& from, int depth) { return CompileTimeRepositoryRootLocator::locate(from.string(), "Package.swift", "Sources", depth); };

    EXPECT_EQ(locate(repository / "Package.swift", 1), repository.string());
    const auto nested = repository / "Sources" / "deep" / "file.txt";
    // The file's own folder is the first step, so deep is 1, Sources 2 and the repository 3. A
    // depth of 2 stops one folder short.
    EXPECT_EQ(locate(nested, 2), std::nullopt);
    EXPECT_EQ(locate(nested, 3), repository.string());
    // With ".." resolved the path is deep/file.txt, three steps from the repository. Counting
    // deeper and ".." as steps would exhaust the depth.
    EXPECT_EQ(locate(repository / "Sources" / "deep" / "deeper" / ".." / "file.txt", 3), repository.string());
    // Above the repository the marker folder is a plain file, so the walk ends at the root.
    EXPECT_EQ(locate(root.path() / "Package.swift", 100), std::nullopt);
    // The start must exist, even though the folder it names holds both markers.
    EXPECT_EQ(locate(repository / "missing.txt", 5), std::nullopt);
    EXPECT_EQ(locate(nested, 0), std::nullopt);
    EXPECT_EQ(CompileTimeRepositoryRootLocator::locate("  \n", "Package.swift", "Sources", 5), std::nullopt);
    EXPECT_EQ(CompileTimeRepositoryRootLocator::locate("/", "Package.swift", "Sources", 5), std::nullopt);
}

} // namespace
