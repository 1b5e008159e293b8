/*
 * Checks file access that must stay inside a given folder and must not replace or follow what it
 * finds there. A fixture builds a new tree for each test, with links that stay inside the root,
 * links that leave it, and a pipe. The operations report refusals by throwing FileSystemError,
 * which a helper turns into an error code, so each rule can be compared with one expected value.
 * The tests cover reads below a root, size limits, moves and creations that refuse an occupied
 * name, and private temporary folders.
 */
#include "Platform/FileSystem.hpp"
#include "Platform/SafeFs.hpp"

#include "support/ScopedEnvironmentVariable.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace tolvin;
namespace fs = std::filesystem;

namespace {

// A board folder with a file, a sub-folder, links inside and out, and a pipe.
class SafeFsTree : public ::testing::Test {
protected:
    // Runs before each test of the fixture, so a test may change the tree without affecting the
    // others. The board and the outside folder are siblings, which lets a single ".." lead from
    // one to the other.
    void SetUp() override
    {
        m_root = m_folder.path() / "board";
        m_outside = m_folder.path() / "outside";
        FileSystem::createDirectories(m_root / "cards");
        FileSystem::createDirectories(m_outside);
        FileSystem::writeFileAtomically(m_root / "cards" / "note.md", "note");
        FileSystem::writeFileAtomically(m_outside / "secret.txt", "secret");
        fs::create_symlink(m_outside, m_root / "linkOut");
        fs::create_symlink(m_outside / "secret.txt", m_root / "fileLinkOut");
        fs::create_symlink(m_root / "cards", m_root / "linkIn");
        fs::create_symlink(m_root / "cards" / "note.md", m_root / "fileLinkIn");
        // A fatal check: without the pipe, the cases that expect it to be refused would fail for
        // the wrong reason.
        ASSERT_EQ(::mkfifo((m_root / "pipe").c_str(), 0600), 0);
    }

    TemporaryDirectory m_folder;
    fs::path m_root;
    fs::path m_outside;
};

// Runs the action and returns the code of the FileSystemError it throws, or a zero code when it
// throws nothing. Exceptions of other types are not caught here and fail the test.
std::errc errorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const FileSystemError& error) {
        return static_cast<std::errc>(error.code().value());
    }
    return std::errc {};
}

} // namespace

TEST_F(SafeFsTree, ReadsInsideTheRootRefuseEveryWayOut)
{
    constexpr size_t limit = 1024;
    struct Case {
        const char* path;
        std::errc expected; // {} when the read succeeds
    };
    // The code tells the reasons apart: permission_denied for a path that leads out of the root,
    // invalid_argument for one that is absolute, empty or ends in "..", and a link error when the
    // last component is itself a link. That last rule holds for fileLinkIn too, although its
    // target lies inside.
    const Case cases[] = {
        { "cards/note.md", {} },
        { "linkIn/note.md", {} },                               // a folder link that stays inside
        { "cards/../cards/note.md", {} },
        { "linkOut/secret.txt", std::errc::permission_denied }, // a folder link out of the root
        { "fileLinkOut", std::errc::too_many_symbolic_link_levels }, // the last component is never followed
        { "fileLinkIn", std::errc::too_many_symbolic_link_levels },
        { "../outside/secret.txt", std::errc::permission_denied },
        { "cards/../../outside/secret.txt", std::errc::permission_denied },
        { "linkOut/../outside/secret.txt", std::errc::permission_denied }, // ".." after a link is taken on disk
        { "/etc/hostname", std::errc::invalid_argument },
        { "", std::errc::invalid_argument },
        { "cards/..", std::errc::invalid_argument },
        { "pipe", std::errc::operation_not_supported },         // refused at once, never waited on
        { "cards", std::errc::is_a_directory },
        { "missing.md", std::errc::no_such_file_or_directory },
    };
    for (const auto& c : cases) {
        std::string bytes;
        EXPECT_EQ(errorOf([&] { bytes = SafeFs::readInside(m_root, c.path, limit); }), c.expected) << c.path;
        // The content is checked only for reads that should succeed. Those paths all lead to the
        // same note by different routes.
        if (c.expected == std::errc {}) {
            EXPECT_EQ(bytes, "note") << c.path;
        }
    }
}

TEST_F(SafeFsTree, CappedReadsTakeRegularFilesUpToTheLimit)
{
    // The note is 4 bytes long, so a limit of 4 still accepts it. With a limit of 3 the read fails
    // instead of returning a shortened text.
    EXPECT_EQ(SafeFs::readRegularFile(m_root / "cards" / "note.md", 4), "note");
    EXPECT_EQ(errorOf([&] { SafeFs::readRegularFile(m_root / "cards" / "note.md", 3); }), std::errc::file_too_large);
    EXPECT_EQ(errorOf([&] { SafeFs::readInside(m_root, "cards/note.md", 3); }), std::errc::file_too_large);
    // Opening a pipe for reading normally blocks until a writer appears, so a plain open would
    // hang this test.
    EXPECT_EQ(errorOf([&] { SafeFs::readRegularFile(m_root / "pipe", 100); }), std::errc::operation_not_supported);
    // This device never reaches an end of file, so it has to be refused by its kind and not by a
    // size.
    EXPECT_EQ(errorOf([&] { SafeFs::readRegularFile("/dev/zero", 100); }), std::errc::operation_not_supported);
}

TEST_F(SafeFsTree, MovesAndCreationsNeverReplaceWhatIsThere)
{
    const fs::path source = m_root / "draft.md";
    FileSystem::writeFileAtomically(source, "draft");
    // An existing file, and even a dangling link, block a move and an exclusive creation.
    fs::create_symlink(m_root / "nowhere", m_root / "dangling");
    EXPECT_EQ(errorOf([&] { SafeFs::moveWithoutReplacing(source, m_root / "cards" / "note.md"); }), std::errc::file_exists);
    // The dangling link has no target, and a check that follows links would report the name as
    // free. The name itself counts as taken.
    EXPECT_EQ(errorOf([&] { SafeFs::moveWithoutReplacing(source, m_root / "dangling"); }), std::errc::file_exists);
    // A refused move has to leave both ends as they were, so the target and the source are read
    // again.
    EXPECT_EQ(FileSystem::readFile(m_root / "cards" / "note.md"), "note");
    EXPECT_EQ(FileSystem::readFile(source), "draft");

    SafeFs::moveWithoutReplacing(source, m_root / "cards" / "draft.md");
    EXPECT_FALSE(fs::exists(source));
    EXPECT_EQ(FileSystem::readFile(m_root / "cards" / "draft.md"), "draft");

    EXPECT_EQ(errorOf([&] { SafeFs::createExclusive(m_root / "cards" / "note.md", "new"); }), std::errc::file_exists);
    EXPECT_EQ(errorOf([&] { SafeFs::createExclusive(m_root / "dangling", "new"); }), std::errc::file_exists);
    EXPECT_FALSE(fs::exists(m_root / "nowhere")) << "the link was not followed";
    SafeFs::createExclusive(m_root / "fresh.md", "fresh", 0600);
    EXPECT_EQ(FileSystem::readFile(m_root / "fresh.md"), "fresh");
}

TEST_F(SafeFsTree, PrivateTemporaryFoldersAreOwnedClosedAndNeverLinks)
{
    // Points the cache root at the test's own folder, so the folders created below do not land in
    // the user's cache.
    const tolvin::testing::ScopedEnvironmentVariable cache("XDG_CACHE_HOME", m_folder.path().string());
    const fs::path folder = SafeFs::privateTemporaryDirectory("captures");
    EXPECT_EQ(folder, m_folder.path() / "Tolvin" / "tmp" / "captures");
    struct stat info { };
    // lstat describes the entry itself, so a link standing in for the folder would not pass as its
    // target.
    ASSERT_EQ(::lstat(folder.c_str(), &info), 0);
    // The mask drops the file type bits and keeps the permissions together with the set-id and
    // sticky bits, so an extra special bit would fail the check too.
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    ASSERT_EQ(::lstat(folder.parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);

    // Wider permissions are narrowed; a link in its place is refused.
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    SafeFs::privateTemporaryDirectory("captures");
    ASSERT_EQ(::lstat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    // The link leads to a real directory, so only a check of the entry itself can tell it from a
    // proper folder.
    fs::create_symlink(m_outside, folder.parent_path() / "planted");
    EXPECT_EQ(errorOf([&] { SafeFs::privateTemporaryDirectory("planted"); }), std::errc::not_a_directory);
    // The name has to be a single ordinary path component. Anything that could name the parent,
    // the folder itself or a deeper path is refused.
    for (const char* bad : { "", ".", "..", "a/b" })
        EXPECT_EQ(errorOf([&] { SafeFs::privateTemporaryDirectory(bad); }), std::errc::invalid_argument) << bad;
}
