/*
 * Checks how Paths turns environment variables and the user database into folders, and which
 * folders it accepts. Tests override the variables for the length of a scope and work below a
 * temporary directory, so the user's real folders are left alone. Plain getters only compute a
 * path; ensureGroupContainerDirectory() is the one that touches the disk, creating the folder or
 * tightening its mode.
 */
#include "Platform/FileSystem.hpp"
#include "Platform/Paths.hpp"

#include "support/ScopedEnvironmentVariable.hpp"

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tolvin;
using tolvin::testing::ScopedEnvironmentVariable;
namespace stdfs = std::filesystem;

namespace {

TEST(Paths, BaseDirectoriesTakeAbsoluteXDGValuesAndOtherwiseFallBelowHome)
{
    // Pins the home folder so that the fallback column can hold fixed text.
    const ScopedEnvironmentVariable home("HOME", "/home/someone");
    const struct {
        const char* variable;
        stdfs::path (*getter)();
        const char* fallback;
    } directories[] = {
        { "XDG_DATA_HOME", &Paths::dataHome, "/home/someone/.local/share" },
        { "XDG_CACHE_HOME", &Paths::cacheHome, "/home/someone/.cache" },
        { "XDG_CONFIG_HOME", &Paths::configHome, "/home/someone/.config" },
    };
    const struct {
        std::optional<std::string> value;
        bool isUsed;
    } values[] = {
        { "/custom/base", true },
        { std::nullopt, false },
        { "", false },
        { "relative/base", false },
    };
    for (const auto& directory : directories) {
        for (const auto& value : values) {
            const ScopedEnvironmentVariable variable(directory.variable, value.value);
            // An unset, empty or relative value leads to the fallback. The optional is read only
            // in the row marked as used, which has a value.
            EXPECT_EQ(directory.getter(), value.isUsed ? stdfs::path(*value.value) : stdfs::path(directory.fallback))
                << directory.variable << "=" << value.value.value_or("(unset)");
        }
    }
}

TEST(Paths, HomeComesFromTheUserDatabaseWithoutHOME)
{
    const ScopedEnvironmentVariable home("HOME", std::nullopt);
    // With HOME unset, the expected folder is the one in the password entry of the real user id.
    const passwd* entry = ::getpwuid(::getuid());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(Paths::homeDirectory(), stdfs::path(entry->pw_dir));
}

TEST(Paths, TildeExpandsToTheCurrentOrTheNamedUsersHome)
{
    const ScopedEnvironmentVariable home("HOME", "/home/someone");
    const passwd* root = ::getpwnam("root");
    ASSERT_NE(root, nullptr);
    // Copied at once, because getpwnam() returns storage that a later lookup, such as one for
    // another user below, may overwrite.
    const std::string rootHome = root->pw_dir;
    // Only a tilde at the very start is expanded. An unknown user gives nullopt rather than the
    // path unchanged, so a caller can tell the failure from an ordinary path.
    const struct {
        const char* path;
        std::optional<stdfs::path> expected;
    } cases[] = {
        { "~", stdfs::path("/home/someone") },
        { "~/notes/a.md", stdfs::path("/home/someone/notes/a.md") },
        { "~root", stdfs::path(rootHome) },
        { "~root/a", stdfs::path(rootHome + "/a") },
        { "~no-such-user-here/a", std::nullopt },
        { "/abs/~/x", stdfs::path("/abs/~/x") },
        { "relative/~", stdfs::path("relative/~") },
    };
    for (const auto& item : cases)
        EXPECT_EQ(Paths::expandingTilde(item.path), item.expected) << item.path;
    // The second argument stands in for the current user's home only; "~root" still goes to root's
    // own folder.
    EXPECT_EQ(Paths::expandingTilde("~/x", stdfs::path("/other")), stdfs::path("/other/x"));
    EXPECT_EQ(Paths::expandingTilde("~root/x", stdfs::path("/other")), stdfs::path(rootHome + "/x"));
}

TEST(Paths, ApplicationFoldersSitBelowTheBaseDirectoriesAndAreNotCreated)
{
    const TemporaryDirectory temporary;
    const ScopedEnvironmentVariable data("XDG_DATA_HOME", (temporary.path() / "data").string());
    const ScopedEnvironmentVariable cache("XDG_CACHE_HOME", (temporary.path() / "cache").string());
    const ScopedEnvironmentVariable config("XDG_CONFIG_HOME", (temporary.path() / "config").string());

    EXPECT_EQ(Paths::applicationSupportDirectory(), temporary.path() / "data/Tolvin");
    EXPECT_EQ(Paths::cachesDirectory(), temporary.path() / "cache/Tolvin");
    EXPECT_EQ(Paths::configDirectory(), temporary.path() / "config/Tolvin");
    EXPECT_EQ(Paths::groupContainerDirectory(), temporary.path() / "data/Tolvin/group");
    // Even the base folders must be missing, which shows that the getters above only computed
    // paths.
    EXPECT_TRUE(stdfs::is_empty(temporary.path()));
}

TEST(Paths, GroupContainerIsCreatedPrivateOnDemand)
{
    const TemporaryDirectory temporary;
    const ScopedEnvironmentVariable data("XDG_DATA_HOME", (temporary.path() / "data").string());

    const stdfs::path folder = Paths::ensureGroupContainerDirectory();
    // A second call finds the folder in place and has to return the same path without failing.
    EXPECT_EQ(Paths::ensureGroupContainerDirectory(), folder);

    EXPECT_EQ(folder, temporary.path() / "data/Tolvin/group");
    // The keyword is needed here, since the function stat() hides the type of the same name.
    struct stat info { };
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // The mask keeps just the permission bits; the file type in st_mode was checked on its own.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(Paths, GroupContainerMustBeThisUsersOwnPrivateFolder)
{
    const TemporaryDirectory temporary;
    const ScopedEnvironmentVariable data("XDG_DATA_HOME", (temporary.path() / "data").string());
    const stdfs::path folder = temporary.path() / "data/Tolvin/group";
    stdfs::create_directories(folder);
    // An explicit chmod fixes the mode whatever the umask left after create_directories().
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);

    // A folder of this user that is too open is repaired to 0700, not refused.
    EXPECT_EQ(Paths::ensureGroupContainerDirectory(), folder);
    struct stat info { };
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // A link elsewhere is not the container, even to a private folder of this user.
    stdfs::remove(folder);
    stdfs::create_directory(temporary.path() / "elsewhere");
    stdfs::create_directory_symlink(temporary.path() / "elsewhere", folder);
    EXPECT_THROW(Paths::ensureGroupContainerDirectory(), FileSystemError);
    // remove() deletes the link itself and not its target, which frees the name for the plain file
    // that must be refused next.
    stdfs::remove(folder);
    FileSystem::writeFileAtomically(folder, "not a folder");
    EXPECT_THROW(Paths::ensureGroupContainerDirectory(), FileSystemError);
}

TEST(Paths, RuntimeDirectoryIsOnlyAnAbsoluteFolderPrivateToThisUser)
{
    const TemporaryDirectory temporary;
    const stdfs::path runtime = temporary.path() / "runtime";
    stdfs::create_directory(runtime);
    ASSERT_EQ(::chmod(runtime.c_str(), 0700), 0);
    const stdfs::path shared = temporary.path() / "shared";
    stdfs::create_directory(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 0755), 0);

    // There is no fallback for the runtime directory: a folder open to others, a missing one or a
    // relative path all give nullopt. Contrast the group container, whose mode is tightened
    // instead.
    const struct {
        std::optional<std::string> value;
        std::optional<stdfs::path> expected;
    } cases[] = {
        { runtime.string(), runtime },
        { shared.string(), std::nullopt },
        { (temporary.path() / "missing").string(), std::nullopt },
        { "relative/runtime", std::nullopt },
        { "", std::nullopt },
        { std::nullopt, std::nullopt },
    };
    for (const auto& item : cases) {
        const ScopedEnvironmentVariable variable("XDG_RUNTIME_DIR", item.value);
        EXPECT_EQ(Paths::runtimeDirectory(), item.expected) << item.value.value_or("(unset)");
    }
}

TEST(Paths, RunningExecutableIsThisTestProgram)
{
    const auto executable = Paths::runningExecutable();
    ASSERT_TRUE(executable);
    EXPECT_TRUE(executable->is_absolute());
    // Tied to the name of the test binary, so renaming that target means changing this line.
    EXPECT_EQ(executable->filename(), "PlatformTests");
}

} // namespace
