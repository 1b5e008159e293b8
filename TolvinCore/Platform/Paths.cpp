/*
 * Works out the user's folders from environment variables, falling back to the user database for
 * the home folder. The base directories share one rule in baseDirectory, and the application's own
 * folders are built by appending to them. Failure takes two forms: homeDirectory throws, and so do
 * the getters that need it as a fallback, while the functions that return an optional report an
 * unknown folder as absent. Only ensureGroupContainerDirectory changes anything on disk.
 */
#include "Platform/Paths.hpp"

#include "Platform/Error.hpp"
#include "Platform/FileSystem.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <pwd.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tolvin {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view applicationFolderName = "Tolvin";

std::string_view environmentValue(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string_view(value) : std::string_view();
}

std::vector<char> userDatabaseBuffer()
{
    // sysconf gives -1 when the system names no size, so a fixed starting size stands in; the
    // lookups grow it when needed.
    const long suggestedSize = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    return std::vector<char>(suggestedSize > 0 ? static_cast<size_t>(suggestedSize) : 16384);
}

std::optional<fs::path> homeOf(const passwd* found)
{
    // A lookup that finds no such user leaves the pointer null, and an entry with an empty folder
    // counts as unknown too.
    if (!found || !found->pw_dir || *found->pw_dir == '\0')
        return std::nullopt;
    return fs::path(found->pw_dir);
}

std::optional<fs::path> homeFromUserDatabase()
{
    auto buffer = userDatabaseBuffer();
    passwd entry { };
    passwd* found = nullptr;
    // ERANGE means the entry's strings did not fit, so the lookup repeats with twice the room.
    // Those strings lie in the buffer, so homeOf must copy the folder into a path before the
    // buffer goes away.
    while (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE)
        buffer.resize(buffer.size() * 2);
    return homeOf(found);
}

std::optional<fs::path> homeFromUserDatabase(const std::string& user)
{
    auto buffer = userDatabaseBuffer();
    passwd entry { };
    passwd* found = nullptr;
    while (::getpwnam_r(user.c_str(), &entry, buffer.data(), buffer.size(), &found) == ERANGE)
        buffer.resize(buffer.size() * 2);
    return homeOf(found);
}

fs::path baseDirectory(const char* variable, const fs::path& fallbackBelowHome)
{
    // An unset variable reads as empty, and an empty path is not absolute, so unset, empty and
    // relative values all take the fallback. The home folder is looked up only then, so an
    // absolute value works even where no home is known.
    const fs::path value(environmentValue(variable));
    if (value.is_absolute())
        return value;
    return Paths::homeDirectory() / fallbackBelowHome;
}

} // namespace

fs::path Paths::homeDirectory()
{
    if (const std::string_view home = environmentValue("HOME"); !home.empty())
        return fs::path(home);
    if (auto home = homeFromUserDatabase())
        return *home;
    throw Error("Could not determine the home directory.");
}

std::optional<fs::path> Paths::homeDirectoryOfUser(std::string_view user)
{
    if (!user.empty())
        return homeFromUserDatabase(std::string(user));
    // Turns the exception of homeDirectory into an absent result, which is what callers of this
    // function check for.
    try {
        return homeDirectory();
    } catch (const Error&) {
        return std::nullopt;
    }
}

std::optional<fs::path> Paths::expandingTilde(std::string_view path, const std::optional<fs::path>& home)
{
    if (!path.starts_with('~'))
        return fs::path(path);
    // In "~ann/x" the slash is at 4, giving the user "ann" and the rest "/x". A bare "~" has no
    // slash, so the length caps the position at 1 and both parts are empty.
    const size_t slash = std::min(path.find('/'), path.size());
    const std::string_view user = path.substr(1, slash - 1);
    // The given home stands only for the current user's; a named user is still looked up in the
    // database.
    const auto base = user.empty() && home ? home : homeDirectoryOfUser(user);
    if (!base)
        return std::nullopt;
    const std::string_view rest = path.substr(slash);
    if (rest.empty())
        return *base;
    // Joined as text because the rest begins with a slash: the path operator / would take it as
    // absolute and drop the home folder.
    return fs::path(base->string() + std::string(rest));
}

fs::path Paths::dataHome()
{
    return baseDirectory("XDG_DATA_HOME", ".local/share");
}

fs::path Paths::cacheHome()
{
    return baseDirectory("XDG_CACHE_HOME", ".cache");
}

fs::path Paths::cachesDirectory(const EnvironmentMap& environment)
{
    const fs::path value(environmentValue(environment, "XDG_CACHE_HOME").value_or(std::string()));
    if (value.is_absolute())
        return value / applicationFolderName;
    const auto home = environmentValue(environment, "HOME");
    // When the given settings lack a usable HOME, the process's own home folder is used.
    const fs::path base = home && !home->empty() ? fs::path(*home) : homeDirectory();
    return base / ".cache" / applicationFolderName;
}

fs::path Paths::configHome()
{
    return baseDirectory("XDG_CONFIG_HOME", ".config");
}

fs::path Paths::applicationSupportDirectory()
{
    return dataHome() / applicationFolderName;
}

fs::path Paths::cachesDirectory()
{
    return cacheHome() / applicationFolderName;
}

fs::path Paths::configDirectory()
{
    return configHome() / applicationFolderName;
}

fs::path Paths::groupContainerDirectory()
{
    return applicationSupportDirectory() / "group";
}

fs::path Paths::ensureGroupContainerDirectory()
{
    // Captures pass through this folder, so it must be this user's own: not a symbolic
    // link to elsewhere, not someone else's, open to no one else.
    const fs::path folder = groupContainerDirectory();
    FileSystem::ensurePrivateDirectory(folder);
    return folder;
}

std::optional<fs::path> Paths::runtimeDirectory()
{
    const fs::path folder(environmentValue("XDG_RUNTIME_DIR"));
    if (!folder.is_absolute())
        return std::nullopt;
    struct stat info { };
    // The mask covers all group and other permission bits: mode 0700 passes, while 0750 leaves
    // 0050 and is refused.
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() || (info.st_mode & 0077) != 0)
        return std::nullopt;
    return folder;
}

std::optional<fs::path> Paths::runningExecutable()
{
    std::error_code error;
    // The error_code overload reports a failed read through the variable rather than by throwing,
    // so it can become an absent result.
    auto executable = fs::read_symlink("/proc/self/exe", error);
    if (error || executable.empty())
        return std::nullopt;
    return executable;
}

} // namespace tolvin
