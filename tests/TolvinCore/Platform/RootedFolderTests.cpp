/*
 * Checks that a folder bound to a root gives the same answers as the path-based FileSystem and
 * std::filesystem calls, while open() refuses paths that leave that root. The fixture builds a
 * small tree of files, links and a pipe, and the tests ask about it by full path, except for
 * identity(), which takes paths relative to the root. The first test compares both ways of
 * resolving; the others pin refusals, paths outside the root and the detection of rewrites.
 */
#include "Platform/RootedFolder.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tolvin;
namespace stdfs = std::filesystem;

namespace {

// A project with files, folders and links of every kind that matters to containment:
// links within the project (relative and absolute), links leading out, a link out that
// comes back in, a dangling link and a loop.
class RootedFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const stdfs::path& base = m_temporary.path();
        FileSystem::createDirectories(base / "project/notes/deep");
        FileSystem::createDirectories(base / "outside");
        FileSystem::writeFileAtomically(base / "project/notes/a.md", "inside");
        FileSystem::writeFileAtomically(base / "project/notes/deep/b.md", "deeper");
        FileSystem::writeFileAtomically(base / "outside/secret.md", "outside");
        // A relative target is resolved from the folder holding the link, so this one leads to
        // notes/a.md.
        stdfs::create_symlink("a.md", base / "project/notes/relative-link.md");
        stdfs::create_symlink(base / "project/notes/a.md", base / "project/notes/absolute-link.md");
        stdfs::create_symlink(base / "outside/secret.md", base / "project/notes/out.md");
        stdfs::create_symlink(base / "outside", base / "project/outside-folder");
        stdfs::create_symlink(base / "project/notes", base / "outside/back-in");
        // Ends in project/notes but passes through outside/back-in on the way. The final target is
        // therefore inside the root although the route is not, which tells a check of the
        // destination from a check of each step.
        stdfs::create_symlink(base / "outside/back-in", base / "project/round-trip");
        stdfs::create_symlink("missing.md", base / "project/notes/dangling.md");
        stdfs::create_symlink("loop-b", base / "project/loop-a");
        stdfs::create_symlink("loop-a", base / "project/loop-b");
        ::mkfifo((base / "project/notes/pipe").c_str(), 0600);
    }

    stdfs::path project() const { return m_temporary.path() / "project"; }

    // Each test gets its own fixture object and so its own tree; the rewrite of a.md in the last
    // test cannot disturb the others.
    TemporaryDirectory m_temporary;
};

// Covers plain files, folders, missing names at either level, and links followed both as the last
// component and midway. The pipe has no writer, so a plain blocking open for reading would hang
// the test instead of failing it.
const std::vector<std::string> relativePaths {
    "notes/a.md", "notes/deep/b.md", "notes/relative-link.md", "notes/absolute-link.md", "notes/out.md", "outside-folder/secret.md",
    "round-trip/a.md", "notes/dangling.md", "notes/missing.md", "missing/x.md", "loop-a", "loop-a/x", "notes/pipe", "notes", "notes/deep",
};

TEST_F(RootedFolderTest, AnswersAsThePathBasedFormsDoWhicheverWayItResolves)
{
    for (const auto resolution : { RootedFolder::Resolution::automatic, RootedFolder::Resolution::resolvedFolders }) {
        const RootedFolder folder(project(), resolution);
        for (const auto& relative : relativePaths) {
            SCOPED_TRACE(relative);
            const stdfs::path path = project() / relative;
            EXPECT_EQ(folder.contains(path), FileSystem::isContained(path, project()));
            // Selects the overloads that return false on failure; the looping links would
            // otherwise throw out of the test.
            std::error_code error;
            EXPECT_EQ(folder.exists(path), stdfs::exists(path, error));
            EXPECT_EQ(folder.isDirectory(path), stdfs::is_directory(path, error));

            // Holds either the contents or the error text, so one comparison covers both outcomes:
            // the two readers must fail on the same paths and with the same message.
            std::string expected;
            std::string actual;
            try {
                expected = FileSystem::readRegularFile(path);
            } catch (const FileSystemError& failure) {
                expected = std::string("error: ") + failure.what();
            }
            try {
                actual = folder.readRegularFile(path);
            } catch (const FileSystemError& failure) {
                actual = std::string("error: ") + failure.what();
            }
            EXPECT_EQ(actual, expected);

            // What opens was reached inside the root, is what its path names, and reads as
            // the path does.
            if (const auto opened = folder.open(path)) {
                EXPECT_TRUE(folder.contains(path));
                EXPECT_EQ(opened->isDirectory(), stdfs::is_directory(path, error));
                if (opened->isRegular()) {
                    // Reads through the handle already opened; the path is passed along as well,
                    // and the result must equal what reading by path gave.
                    EXPECT_EQ(RootedFolder::readRegularFile(*opened, path), expected);
                }
            }
            if (const auto opened = folder.open(path, RootedFolder::OpenOnly::directories)) {
                EXPECT_TRUE(opened->isDirectory());
            }
        }
    }
}

// (Where the kernel has no one-step resolution nothing opens; the path-based forms answer.)
TEST_F(RootedFolderTest, OpensNothingThatLeavesTheRootOnTheWay)
{
    const RootedFolder folder(project());
    // The round trip is refused although its target lies in the root, because the way there leaves
    // it. The dangling link and the loop lead to nothing that could be opened.
    for (const std::string relative : { "notes/out.md", "outside-folder/secret.md", "round-trip/a.md", "notes/dangling.md", "loop-a" })
        EXPECT_FALSE(folder.open(project() / relative)) << relative;
    // An existing regular file inside the root, refused only because directories were asked for.
    EXPECT_FALSE(folder.open(project() / "notes/a.md", RootedFolder::OpenOnly::directories));
    EXPECT_FALSE(folder.open(project())) << "the root itself is answered by its path";
}

TEST_F(RootedFolderTest, AnswersForPathsOutsideTheRootByTheirPaths)
{
    // The root is notes here, not the project, so the outside file shares only the temporary
    // folder with it.
    const RootedFolder folder(project() / "notes");
    const stdfs::path elsewhere = m_temporary.path() / "outside/secret.md";
    EXPECT_FALSE(folder.contains(elsewhere));
    // Reading is not limited to the root: contains() is false for this path, yet its contents are
    // returned. A caller that needs containment has to ask for it separately.
    EXPECT_EQ(folder.readRegularFile(elsewhere), "outside");
    // The ".." steps up to the project and comes straight back, so the path still counts as
    // contained.
    EXPECT_TRUE(folder.contains(project() / "notes/../notes/a.md"));
}

TEST_F(RootedFolderTest, IdentityChangesWithEveryRewriteAndTellsLinksFromTheirTargets)
{
    const RootedFolder folder(project());
    const FileIdentity before = folder.identity("notes/a.md");
    EXPECT_EQ(before.kind, FileIdentity::Kind::regular);
    EXPECT_EQ(before.size, 6u);
    // The link itself is described, not the regular file it leads to.
    EXPECT_EQ(folder.identity("notes/relative-link.md").kind, FileIdentity::Kind::symbolicLink);
    EXPECT_EQ(folder.identity("notes").kind, FileIdentity::Kind::directory);
    // A missing file gives the default identity and no error.
    EXPECT_EQ(folder.identity("notes/missing.md"), FileIdentity {});

    // Same size, and the modification time set back: the change time still moves on.
    FileSystem::writeFileAtomically(project() / "notes/a.md", "INSIDE");
    // UTIME_OMIT leaves the access time alone. The saved nanoseconds are split into whole seconds
    // and a remainder: 1'500'000'000 becomes 1 s and 500'000'000 ns.
    const struct timespec times[2] = { { 0, UTIME_OMIT }, { before.modifiedNanoseconds / 1'000'000'000, before.modifiedNanoseconds % 1'000'000'000 } };
    ASSERT_EQ(::utimensat(AT_FDCWD, (project() / "notes/a.md").c_str(), times, 0), 0);
    const FileIdentity after = folder.identity("notes/a.md");
    EXPECT_EQ(after.size, before.size);
    EXPECT_EQ(after.modifiedNanoseconds, before.modifiedNanoseconds);
    // Kind, size and modification time all match at this point, so comparing those alone would
    // miss the rewrite.
    EXPECT_NE(after, before);
}

} // namespace
