/*
 * Checks the handle that holds one folder and reaches its entries by name. The fixture gives every
 * test two separate temporary folders: the one to be held, and a second that links can lead out
 * to. A test sets its scene with calls that take whole paths, acts through the handle, then
 * compares the thrown error and what is on the disk.
 */
#include "Platform/DirectoryHandle.hpp"

#include "Platform/FileSystem.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>
#include <utime.h>

using namespace tolvin;
namespace stdfs = std::filesystem;

namespace {

// Takes the names by value and sorts that copy, so expectations need not rely on the order in
// which a folder lists its entries.
std::vector<std::string> sorted(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

class DirectoryHandleTest : public ::testing::Test {
protected:
    stdfs::path at(const stdfs::path& relative) const { return m_temporary.path() / relative; }

    TemporaryDirectory m_temporary;
    TemporaryDirectory m_elsewhere;
};

// A folder reached by name inside a held folder must be a real folder there: a link to
// another place, or a file, is refused whether it is to be created or only opened.
TEST_F(DirectoryHandleTest, ChildFoldersMustBeRealFolders)
{
    stdfs::create_directory_symlink(m_elsewhere.path(), at("link"));
    FileSystem::writeFileAtomically(at("file"), "x");
    // The target does not exist, so a call that followed the link would either fail with another
    // reason or create the target; the check after the loop looks for the second.
    stdfs::create_symlink(at("missing"), at("dangling"));
    const auto root = DirectoryHandle::open(m_temporary.path());

    struct Case {
        std::string name;
        std::string reason;
    };
    for (const Case& testCase : std::vector<Case> {
             { "link", "it is a symbolic link, not a folder" },
             { "dangling", "it is a symbolic link, not a folder" },
             { "file", "it is not a folder" },
         }) {
        for (const bool create : { false, true }) {
            try {
                create ? root.openOrCreateChild(testCase.name) : root.openChild(testCase.name);
                // Reached only when nothing was thrown. ADD_FAILURE records the failure and lets
                // the remaining cases run.
                ADD_FAILURE() << testCase.name << " accepted";
            } catch (const FileSystemError& error) {
                EXPECT_EQ(std::string(error.what()), "Could not open the folder at " + at(testCase.name).string() + ": " + testCase.reason);
            }
        }
    }
    EXPECT_FALSE(stdfs::exists(at("missing"))) << "nothing is created through a dangling link";
    EXPECT_THROW(root.openChild("absent"), FileSystemError);

    // Each call returns a handle for the child, so the second folder is made through the first
    // one's handle, and path() gives the joined path.
    const auto made = root.openOrCreateChild("made").openOrCreateChild("inner");
    EXPECT_EQ(made.path(), at("made/inner"));
    EXPECT_TRUE(stdfs::is_directory(at("made/inner")));
    EXPECT_NO_THROW(root.openChild("made"));
}

TEST_F(DirectoryHandleTest, FilesAreReadWrittenAndRemovedInsideTheFolderOnly)
{
    const auto root = DirectoryHandle::open(m_temporary.path());
    root.writeFileAtomically("a.json", "{}");
    EXPECT_EQ(root.readRegularFile("a.json", 16), "{}");
    EXPECT_EQ(sorted(root.entryNames()), std::vector<std::string> { "a.json" });

    FileSystem::writeFileAtomically(m_elsewhere.path() / "secret", "s");
    stdfs::create_symlink(m_elsewhere.path() / "secret", at("link.json"));
    ASSERT_EQ(::mkfifo(at("pipe.json").c_str(), 0600), 0);
    EXPECT_THROW(root.readRegularFile("link.json", 16), FileSystemError);
    // A plain blocking open of a pipe without a writer would wait forever, so the refusal has to
    // come without waiting.
    EXPECT_THROW(root.readRegularFile("pipe.json", 16), FileSystemError);
    // The content is 2 bytes long: a limit of 1 refuses it, while the limit of 16 above lets it
    // through.
    EXPECT_THROW(root.readRegularFile("a.json", 1), FileSystemError);
    // A name must be a single component. The folder itself, its parent and names with a slash are
    // refused alike by reading, writing and removing.
    for (const std::string name : { "", ".", "..", "../x", "a/b" }) {
        EXPECT_THROW(root.readRegularFile(name, 16), FileSystemError) << name;
        EXPECT_THROW(root.writeFileAtomically(name, "x"), FileSystemError) << name;
        EXPECT_THROW(root.removeFile(name), FileSystemError) << name;
    }

    EXPECT_TRUE(root.contains("link.json"));
    EXPECT_TRUE(root.removeFile("link.json"));
    EXPECT_FALSE(root.removeFile("link.json")) << "a second removal finds nothing";
    EXPECT_TRUE(stdfs::exists(m_elsewhere.path() / "secret")) << "the link is removed, not its target";
}

TEST_F(DirectoryHandleTest, StaleTemporaryFilesAreSweptAndFreshOnesKept)
{
    const auto root = DirectoryHandle::open(m_temporary.path());
    // Moves both file times into the past instead of waiting. A failed ASSERT_EQ returns from this
    // lambda only, so the test would go on.
    const auto age = [&](const std::string& name, time_t secondsAgo) {
        FileSystem::writeFileAtomically(at(name), "x");
        const time_t when = ::time(nullptr) - secondsAgo;
        const utimbuf times { when, when };
        ASSERT_EQ(::utime(at(name).c_str(), &times), 0);
    };
    // Against the limit of 60 seconds, 120 and 3600 are stale and 30 is fresh. Age alone is not
    // enough: c.json lacks the temporary form, and zz is not hexadecimal like the suffixes that
    // are swept.
    age(".a.json.tmp-1f2e", 120);
    age(".b.json.tmp-0", 30);
    age("c.json", 120);
    age(".d.json.tmp-zz", 120);
    age(".runtime.json.tmp-abcdef0123456789", 3600);
    FileSystem::createDirectories(at(".e.tmp-1"));

    root.removeStaleTemporaryFiles(std::chrono::seconds(60));

    EXPECT_EQ(sorted(root.entryNames()), (std::vector<std::string> { ".b.json.tmp-0", ".d.json.tmp-zz", ".e.tmp-1", "c.json" }));
}

} // namespace
