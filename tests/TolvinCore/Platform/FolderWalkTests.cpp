#include "Platform/FolderWalk.hpp"

#include "Platform/FileSystem.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace tolvin;
namespace stdfs = std::filesystem;

namespace {

std::vector<std::string> walked(const stdfs::path& root)
{
    std::vector<std::string> folders;
    FolderWalk::forEachFolderBelow(root, [&](const stdfs::path& folder) { folders.push_back(stdfs::relative(folder, root).string()); });
    return folders;
}

TEST(FolderWalk, VisitsFoldersDepthFirstSkippingHiddenEntriesAndLinks)
{
    TemporaryDirectory root;
    TemporaryDirectory elsewhere;
    for (const char* folder : { "a/b/c", "a/.hidden/d", "e", ".cache/f" })
        FileSystem::createDirectories(root.path() / folder);
    FileSystem::writeFileAtomically(root.path() / "a/file", "x");
    stdfs::create_directory_symlink(elsewhere.path(), root.path() / "a/link");
    stdfs::create_directory_symlink(root.path(), root.path() / "e/loop");

    auto folders = walked(root.path());
    // Listing order is the file system's; depth first means every folder comes right
    // before the folders below it.
    ASSERT_EQ(folders.size(), 4u);
    const auto at = [&](const std::string& name) { return std::find(folders.begin(), folders.end(), name) - folders.begin(); };
    EXPECT_EQ(at("a/b"), at("a") + 1);
    EXPECT_EQ(at("a/b/c"), at("a") + 2);
    EXPECT_LT(at("e"), 4);
    EXPECT_TRUE(walked(root.path() / "missing").empty());
    EXPECT_TRUE(walked(root.path() / "a/file").empty());
}

// The kernel's own trees hold no user files and are skipped whole, also as the root.
TEST(FolderWalk, SkipsPseudoFileSystems)
{
    for (const char* root : { "/proc", "/sys", "/proc/self" })
        EXPECT_TRUE(walked(root).empty()) << root;
}

} // namespace
