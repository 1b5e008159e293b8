#include "Platform/Paths.hpp"

#include "Platform/Error.hpp"
#include "Platform/FileSystem.hpp"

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

std::optional<fs::path> homeFromUserDatabase()
{
    const long suggestedSize = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggestedSize > 0 ? static_cast<size_t>(suggestedSize) : 16384);
    passwd entry { };
    passwd* found = nullptr;
    while (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE)
        buffer.resize(buffer.size() * 2);
    if (!found || !found->pw_dir || *found->pw_dir == '\0')
        return std::nullopt;
    return fs::path(found->pw_dir);
}

fs::path baseDirectory(const char* variable, const fs::path& fallbackBelowHome)
{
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

fs::path Paths::dataHome()
{
    return baseDirectory("XDG_DATA_HOME", ".local/share");
}

fs::path Paths::cacheHome()
{
    return baseDirectory("XDG_CACHE_HOME", ".cache");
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
    const fs::path folder = groupContainerDirectory();
    FileSystem::createDirectories(folder.parent_path());
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        throw FileSystemError("create the folder", folder, std::error_code { errno, std::generic_category() });
    // Captures pass through this folder, so it must be this user's own: not a symbolic
    // link to elsewhere, not someone else's, open to no one else.
    struct stat info { };
    if (::lstat(folder.c_str(), &info) != 0)
        throw FileSystemError("inspect the folder", folder, std::error_code { errno, std::generic_category() });
    if (!S_ISDIR(info.st_mode))
        throw FileSystemError("use the folder", folder, std::make_error_code(std::errc::not_a_directory));
    if (info.st_uid != ::geteuid())
        throw FileSystemError("use the folder", folder, std::make_error_code(std::errc::permission_denied));
    if ((info.st_mode & 07777) != 0700 && ::chmod(folder.c_str(), 0700) != 0)
        throw FileSystemError("set the permissions of the folder", folder, std::error_code { errno, std::generic_category() });
    return folder;
}

} // namespace tolvin
