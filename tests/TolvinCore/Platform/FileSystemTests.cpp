/*
 * Checks file operations against real entries in a temporary folder: atomic writes, reads with and
 * without a limit, folder creation, replacing an entry, and the tidying, resolving and comparing
 * of paths. Tests put the awkward cases on disk, such as pipes, sparse files and links that
 * dangle, loop or lead out. They then look at the result or error and, for operations that change
 * the disk, at what is left behind. The containment tests build on the common fixture and add a
 * tree of links that they share.
 */
#include "Platform/FileSystem.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace tolvin;
namespace stdfs = std::filesystem;

namespace {

// Includes names that start with a dot, so a leftover temporary file would show up in a
// comparison. Sorted because directory_iterator promises no order.
std::vector<std::string> entryNames(const stdfs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : stdfs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class FileSystemTest : public ::testing::Test {
protected:
    stdfs::path at(const stdfs::path& relative) const { return m_temporary.path() / relative; }

    TemporaryDirectory m_temporary;
};

TEST_F(FileSystemTest, AtomicWriteReplacesContentAndLeavesNoTemporaryFiles)
{
    // The length is given because the text holds a zero byte, where a plain C string would end: 3
    // letters, the zero, 5 letters and 0xff make 10.
    const std::string binary("new\0bytes\xff", 10);
    FileSystem::writeFileAtomically(at("file.bin"), "old contents that are longer");
    // Shorter than the old contents, so writing over them in place without truncating would leave
    // a tail.
    FileSystem::writeFileAtomically(at("file.bin"), binary, 0600);

    EXPECT_EQ(FileSystem::readFile(at("file.bin")), binary);
    EXPECT_EQ(entryNames(m_temporary.path()), std::vector<std::string> { "file.bin" });
    struct stat info { };
    ASSERT_EQ(::stat(at("file.bin").c_str(), &info), 0);
    // The mask drops the file type, which st_mode holds next to the permissions.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(FileSystemTest, AtomicWriteIntoMissingFolderThrowsAndCreatesNothing)
{
    try {
        FileSystem::writeFileAtomically(at("missing/file.txt"), "x");
        FAIL() << "expected FileSystemError";
    } catch (const FileSystemError& error) {
        EXPECT_EQ(error.code(), std::errc::no_such_file_or_directory);
        // The message must name the path the caller gave, not that of a temporary file.
        EXPECT_NE(std::string(error.what()).find(at("missing/file.txt").string()), std::string::npos) << error.what();
    }
    EXPECT_TRUE(entryNames(m_temporary.path()).empty());
}

TEST_F(FileSystemTest, AtomicWriteThatFailsAtTheRenameRemovesItsTemporaryFile)
{
    // A folder that is not empty cannot be replaced by renaming a file over it, while a temporary
    // file beside it can still be written. The failure therefore comes at the last step.
    FileSystem::createDirectories(at("target/child"));

    EXPECT_THROW(FileSystem::writeFileAtomically(at("target"), "x"), FileSystemError);
    EXPECT_EQ(entryNames(m_temporary.path()), std::vector<std::string> { "target" });
    EXPECT_EQ(entryNames(at("target")), std::vector<std::string> { "child" });
}

TEST_F(FileSystemTest, AtomicWriteIntoReadOnlyFolderKeepsTheOldFile)
{
    FileSystem::writeFileAtomically(at("file.txt"), "old");
    // Mode 0500 allows listing the folder but not adding entries, so no temporary file can be made
    // even though file.txt itself is writable.
    ASSERT_EQ(::chmod(m_temporary.path().c_str(), 0500), 0);
    // Root is not bound by mode bits and would see the write succeed. The mode is restored before
    // skipping so that the folder can be cleaned up.
    if (::access(m_temporary.path().c_str(), W_OK) == 0) {
        ::chmod(m_temporary.path().c_str(), 0700);
        GTEST_SKIP() << "permissions do not bind this user";
    }
    // EXPECT rather than ASSERT, so that a failure here still reaches the chmod that makes the
    // folder removable again.
    EXPECT_THROW(FileSystem::writeFileAtomically(at("file.txt"), "new"), FileSystemError);
    ::chmod(m_temporary.path().c_str(), 0700);

    EXPECT_EQ(FileSystem::readFile(at("file.txt")), "old");
    EXPECT_EQ(entryNames(m_temporary.path()), std::vector<std::string> { "file.txt" });
}

TEST_F(FileSystemTest, ReadingReportsMissingFilesAndThrowsForOtherFailures)
{
    FileSystem::writeFileAtomically(at("file.txt"), "text");

    EXPECT_EQ(FileSystem::readFileIfExists(at("file.txt")), "text");
    EXPECT_EQ(FileSystem::readFileIfExists(at("missing.txt")), std::nullopt);
    // Here the system reports that a parent is not a folder, rather than that the entry is
    // missing; both count as no file.
    EXPECT_EQ(FileSystem::readFileIfExists(at("file.txt/child")), std::nullopt);
    // A folder does exist, so it is an error and not a missing file.
    EXPECT_THROW(FileSystem::readFileIfExists(m_temporary.path()), FileSystemError);
    try {
        FileSystem::readFile(at("missing.txt"));
        FAIL() << "expected FileSystemError";
    } catch (const FileSystemError& error) {
        EXPECT_EQ(std::string(error.what()), "Could not read the file at " + at("missing.txt").string() + ": No such file or directory");
    }
}

// Outside input is read whole only up to a limit, and only from files that end: a pipe
// without a writer, a folder or a device never blocks the read or grows it without end.
TEST_F(FileSystemTest, OutsideInputIsCappedAndRefusesWhatCouldBlockOrNeverEnd)
{
    FileSystem::writeFileAtomically(at("small.json"), "12345678");
    ASSERT_EQ(::mkfifo(at("pipe").c_str(), 0600), 0);
    // A large file that takes no room on disk.
    FileSystem::writeFileAtomically(at("sparse"), "");
    // Sets the length to 1 GiB, far above the limit of 4096 used below.
    ASSERT_EQ(::truncate(at("sparse").c_str(), off_t(1) << 30), 0);
    stdfs::create_symlink("/dev/zero", at("zero"));

    struct Case {
        std::string name;
        stdfs::path path;
        // Expected error of both readRegularFile calls, where nullopt means the read succeeds. The
        // field after it is for readInput, which also takes pipes and devices but still stops at
        // the limit: /dev/zero is refused as too large, not for its type.
        std::optional<std::errc> regularFile;
        std::optional<std::errc> input;
    };
    const std::vector<Case> cases {
        { "small file", at("small.json"), std::nullopt, std::nullopt },
        { "file above the limit", at("sparse"), std::errc::file_too_large, std::errc::file_too_large },
        { "pipe without writer", at("pipe"), std::errc::operation_not_supported, std::nullopt },
        { "link to a device without end", at("zero"), std::errc::operation_not_supported, std::errc::file_too_large },
        { "folder", m_temporary.path(), std::errc::is_a_directory, std::errc::is_a_directory },
        { "missing", at("missing"), std::errc::no_such_file_or_directory, std::errc::no_such_file_or_directory },
    };
    // Turns the outcome of a read into a value to compare: the code of its FileSystemError, or
    // nullopt when it returns. Exceptions of other types pass through and fail the test.
    const auto failure = [](auto read) -> std::optional<std::errc> {
        try {
            read();
            return std::nullopt;
        } catch (const FileSystemError& error) {
            return std::errc(error.code().value());
        }
    };
    constexpr size_t limit = 4096;
    for (const auto& testCase : cases) {
        EXPECT_EQ(failure([&] { FileSystem::readRegularFile(testCase.path, limit); }), testCase.regularFile) << testCase.name;
        EXPECT_EQ(failure([&] { FileSystem::readRegularFileBytes(testCase.path, limit); }), testCase.regularFile) << testCase.name;
        EXPECT_EQ(failure([&] { FileSystem::readInput(testCase.path, limit); }), testCase.input) << testCase.name;
    }
    // The limit is inclusive: 8 bytes pass with a limit of 8 and are refused with 7.
    EXPECT_EQ(FileSystem::readRegularFile(at("small.json"), 8), "12345678");
    EXPECT_EQ(FileSystem::readRegularFileBytes(at("small.json"), 8).view(), "12345678");
    EXPECT_EQ(failure([&] { FileSystem::readRegularFile(at("small.json"), 7); }), std::errc::file_too_large);
    EXPECT_EQ(failure([&] { FileSystem::readRegularFileBytes(at("small.json"), 7); }), std::errc::file_too_large);
    // Large files have their pages made at once.
    std::string large;
    // Adds lines until the text reaches 3 MiB, which is 3145728 bytes. The line numbers make the
    // lines differ, so a lost or misplaced block would show in the comparison.
    for (int line = 0; large.size() < (size_t(3) << 20); ++line)
        large += std::to_string(line) + " a line of a large file\n";
    FileSystem::writeFileAtomically(at("large.txt"), large);
    EXPECT_EQ(FileSystem::readRegularFile(at("large.txt")), large);
    EXPECT_EQ(FileSystem::readRegularFileBytes(at("large.txt")).view(), large);
    EXPECT_EQ(FileSystem::readInput(at("pipe"), limit), "") << "a pipe without a writer reads as empty";
    try {
        FileSystem::readRegularFile(at("sparse"), limit);
    } catch (const FileSystemError& error) {
        EXPECT_EQ(std::string(error.what()), "Could not read the file at " + at("sparse").string() + ": File too large");
    }
}

TEST_F(FileSystemTest, InputFromAPipeIsReadToItsEnd)
{
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    // The 3 × 100000 bytes exceed what a Linux pipe holds by default, so the writer blocks until
    // the reader drains it and needs a thread of its own. Closing its end is what lets the read
    // finish.
    std::thread writer([&] {
        const std::string chunk(100'000, 'x');
        for (int round = 0; round < 3; ++round)
            EXPECT_EQ(::write(ends[1], chunk.data(), chunk.size()), ssize_t(chunk.size()));
        ::close(ends[1]);
    });
    // The path under /proc reaches a pipe that is already open. The limit of 1048576 bytes is well
    // above the 300000 sent.
    const std::string read = FileSystem::readInput("/proc/self/fd/" + std::to_string(ends[0]), 1 << 20);
    writer.join();
    ::close(ends[0]);
    EXPECT_EQ(read.size(), 300'000u);
}

TEST_F(FileSystemTest, CreateDirectoriesMakesParentsAndAcceptsExistingFolders)
{
    FileSystem::createDirectories(at("a/b/c"));
    FileSystem::createDirectories(at("a/b/c"));
    EXPECT_TRUE(stdfs::is_directory(at("a/b/c")));

    FileSystem::writeFileAtomically(at("file"), "");
    EXPECT_THROW(FileSystem::createDirectories(at("file/sub")), FileSystemError);
}

TEST_F(FileSystemTest, PrivateDirectoryIsCreatedNarrowedAndNeverALink)
{
    const auto folder = at("a/b/private");
    FileSystem::ensurePrivateDirectory(folder);
    struct stat info { };
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    // The mask of 07777 also covers the setuid, setgid and sticky bits, none of which may be set.
    EXPECT_EQ(info.st_mode & 07777, 0700u);

    // Opens the folder to others, so the next call has to narrow one that already exists.
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    FileSystem::ensurePrivateDirectory(folder);
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);

    FileSystem::createDirectories(at("elsewhere"));
    stdfs::create_directory_symlink(at("elsewhere"), at("link"));
    // The link leads to a real folder, so following it would succeed; the refusal is for the link
    // itself.
    EXPECT_THROW(FileSystem::ensurePrivateDirectory(at("link")), FileSystemError);
    FileSystem::writeFileAtomically(at("file"), "");
    EXPECT_THROW(FileSystem::ensurePrivateDirectory(at("file")), FileSystemError);
}

TEST_F(FileSystemTest, CreateNewFileClaimsANameOnlyWhenNothingStandsThere)
{
    EXPECT_TRUE(FileSystem::createNewFile(at("fresh.json")));
    EXPECT_EQ(FileSystem::readFile(at("fresh.json")), "");
    FileSystem::writeFileAtomically(at("taken.json"), "kept");
    // An existence check that follows links would find nothing here, although the name is taken.
    stdfs::create_symlink(at("nowhere"), at("dangling.json"));

    EXPECT_FALSE(FileSystem::createNewFile(at("fresh.json")));
    EXPECT_FALSE(FileSystem::createNewFile(at("taken.json")));
    EXPECT_FALSE(FileSystem::createNewFile(at("dangling.json"))) << "a link is never followed to create its target";
    EXPECT_EQ(FileSystem::readFile(at("taken.json")), "kept");
    EXPECT_FALSE(stdfs::exists(at("nowhere")));
    try {
        FileSystem::createNewFile(at("missing/file.json"));
        FAIL() << "expected FileSystemError";
    } catch (const FileSystemError& error) {
        EXPECT_EQ(std::string(error.what()), "Could not create the file at " + at("missing/file.json").string() + ": No such file or directory");
    }
}

TEST_F(FileSystemTest, ReplaceItemPutsTheNewEntryInPlaceAndRemovesTheOld)
{
    struct Case {
        const char* name;
        std::function<void(const stdfs::path&)> makeOld; // nothing when empty
    };
    const auto folderWithFile = [](const stdfs::path& path) {
        FileSystem::createDirectories(path);
        FileSystem::writeFileAtomically(path / "old.txt", "old");
    };
    // The replacement is a folder each time. A plain rename() could not put it over any of the
    // last three: a file, a folder with contents or a link.
    const std::vector<Case> cases {
        { "missing", {} },
        { "file", [](const stdfs::path& path) { FileSystem::writeFileAtomically(path, "old"); } },
        { "folder", folderWithFile },
        { "link", [this](const stdfs::path& path) { stdfs::create_symlink(at("elsewhere"), path); } },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const auto destination = at(test.name);
        if (test.makeOld)
            test.makeOld(destination);
        const auto fresh = at(std::string(".fresh-") + test.name);
        FileSystem::createDirectories(fresh);
        FileSystem::writeFileAtomically(fresh / "new.txt", "new");

        FileSystem::replaceItem(destination, fresh);
        EXPECT_FALSE(stdfs::is_symlink(destination));
        EXPECT_EQ(entryNames(destination), std::vector<std::string> { "new.txt" });
        // symlink_status does not follow links, so an old link left under this name would be
        // noticed even though its target does not exist.
        EXPECT_FALSE(stdfs::exists(stdfs::symlink_status(fresh))) << "the old entry is removed";
    }
    // By now file is the folder that the loop put there, and a missing replacement must leave it
    // as it is.
    EXPECT_THROW(FileSystem::replaceItem(at("file"), at("missing-replacement")), FileSystemError);
    EXPECT_EQ(entryNames(at("file")), std::vector<std::string> { "new.txt" });
}

TEST(FileSystemStandardized, TidiesPathsByTextAlone)
{
    // A .. cancels the component before it. In a/../../b the first cancels a and the second has
    // nothing left to cancel, so it stays and gives ../b. At the root it is dropped instead: /../a
    // becomes /a.
    const struct {
        const char* path;
        const char* expected;
    } cases[] = {
        { "", "" },
        { "/", "/" },
        { "//", "/" },
        { "/a//b/", "/a/b" },
        { "/a/./b/.", "/a/b" },
        { "/a/b/../c", "/a/c" },
        { "/a/..", "/" },
        { "/../a", "/a" },
        { ".", "." },
        { "./a/", "a" },
        { "a/..", "." },
        { "a/../..", ".." },
        { "a/../../b", "../b" },
        { "../../a", "../../a" },
    };
    // Compares the native text, because path equality goes by components and would let a doubled
    // slash pass.
    for (const auto& testCase : cases)
        EXPECT_EQ(FileSystem::standardized(testCase.path).native(), testCase.expected) << '"' << testCase.path << '"';
}

// root/parent holds links that stay inside or lead out; root/parent2 shares its prefix.
class FileSystemContainmentTest : public FileSystemTest {
protected:
    void SetUp() override
    {
        // The temporary folder may itself lie behind a link. Resolving it first lets expected
        // paths built from m_root equal resolved ones.
        m_root = FileSystem::resolvingSymlinks(m_temporary.path());
        FileSystem::createDirectories(m_root / "parent/sub");
        FileSystem::createDirectories(m_root / "parent2");
        FileSystem::createDirectories(m_root / "outside");
        FileSystem::writeFileAtomically(m_root / "parent/inside.txt", "");
        // A relative target is read from the link's own folder, so this one leads to outside under
        // the root.
        stdfs::create_directory_symlink("../outside", m_root / "parent/linkOut");
        stdfs::create_directory_symlink("sub", m_root / "parent/linkIn");
        // The target file does not exist, but the link still points out of parent and must be
        // judged by that.
        stdfs::create_symlink(m_root / "outside/new.txt", m_root / "parent/dangling");
        // Points to itself, so following it never arrives anywhere.
        stdfs::create_symlink("loop", m_root / "parent/loop");
        stdfs::create_directory_symlink("parent", m_root / "linkToParent");
    }

    stdfs::path m_root;
};

TEST_F(FileSystemContainmentTest, ResolvesLinksBeforeComparingWholeComponents)
{
    // The text parent2/file starts with parent without lying inside it, which is why whole
    // components count. Links are resolved on both sides, so linkToParent works as child and as
    // parent. A path through the loop cannot be resolved and gives false instead of an error.
    const struct {
        const char* child;
        const char* parent;
        bool isContained;
    } cases[] = {
        { "parent", "parent", true },
        { "parent/", "parent", true },
        { "parent/inside.txt", "parent", true },
        { "parent/missing/deeper", "parent", true },
        { "parent/sub/../inside.txt", "parent", true },
        { "parent/linkIn/new.txt", "parent", true },
        { "parent/inside.txt", "linkToParent", true },
        { "linkToParent/inside.txt", "parent", true },
        { "parent/..", "parent", false },
        { "parent/sub/../../outside", "parent", false },
        { "parent2/file", "parent", false },
        { "parent/linkOut", "parent", false },
        { "parent/linkOut/file", "parent", false },
        { "parent/linkIn/../linkOut", "parent", false },
        { "parent/dangling", "parent", false },
        { "parent/loop/file", "parent", false },
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(FileSystem::isContained(m_root / testCase.child, m_root / testCase.parent), testCase.isContained) << testCase.child << " in " << testCase.parent;
    // The root already ends in a slash, so a comparison that adds one of its own would miss this
    // case.
    EXPECT_TRUE(FileSystem::isContained(m_root / "parent", "/"));
}

TEST_F(FileSystemContainmentTest, ResolvingSymlinksFollowsExistingLinksAndTidiesTheRest)
{
    // A .. applies after the link before it is followed: parent/linkOut/.. is the folder above
    // outside, so m_root, where tidying the text alone would give parent. Components that do not
    // exist, such as a in the first case, are cancelled as text.
    const struct {
        const char* path;
        stdfs::path expected;
    } cases[] = {
        { "parent/linkOut/a/../b/", m_root / "outside/b" },
        { "parent/linkIn/..", m_root / "parent" },
        { "parent/linkOut/..", m_root },
        { "parent/dangling", m_root / "outside/new.txt" },
        { "linkToParent/missing/../inside.txt", m_root / "parent/inside.txt" },
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(FileSystem::resolvingSymlinks(m_root / testCase.path), testCase.expected) << testCase.path;
    // Throws here, whereas isContained answers false for a path through the same loop.
    EXPECT_THROW(FileSystem::resolvingSymlinks(m_root / "parent/loop"), FileSystemError);
    EXPECT_TRUE(FileSystem::resolvingSymlinks("relative/path").is_absolute());
}

TEST(TemporaryDirectory, RemovesItsContentsWhenDestroyedAndMovesOwnership)
{
    stdfs::path path;
    {
        TemporaryDirectory first;
        path = first.path();
        FileSystem::createDirectories(path / "a/b");
        FileSystem::writeFileAtomically(path / "a/b/file", "x");
        // The moved-from object is left with an empty path, so only second still owns the folder
        // and removes it at the end of the block.
        TemporaryDirectory second = std::move(first);
        EXPECT_TRUE(first.path().empty());
        EXPECT_EQ(second.path(), path);
        EXPECT_TRUE(stdfs::is_directory(path));
    }
    EXPECT_FALSE(stdfs::exists(path));
}

} // namespace
