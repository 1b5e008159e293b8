/*
 * Turns a program name into a path by testing candidates in order with stat() and access() and
 * returning the first that passes.
 */
#include "Platform/ExecutableLookup.hpp"

#include <sys/stat.h>
#include <unistd.h>

namespace tolvin {

bool isExecutableFile(const std::filesystem::path& path)
{
    struct stat info { };
    // Folders often carry execute permission too, so the type is tested before access().
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    return ::access(path.c_str(), X_OK) == 0;
}

std::optional<std::filesystem::path> findExecutable(std::string_view name, std::string_view searchPath)
{
    if (name.empty())
        return std::nullopt;
    if (name.find('/') != std::string_view::npos) {
        std::filesystem::path path(name);
        if (!isExecutableFile(path))
            return std::nullopt;
        return path;
    }
    while (!searchPath.empty()) {
        const auto colon = searchPath.find(':');
        // Without a colon this takes all the remaining text, and the next line then ends the loop:
        // "/a::/b" gives "/a", "" and "/b".
        const auto folder = searchPath.substr(0, colon);
        searchPath = colon == std::string_view::npos ? std::string_view {} : searchPath.substr(colon + 1);
        if (folder.empty())
            continue;
        auto candidate = std::filesystem::path(folder) / name;
        if (isExecutableFile(candidate))
            return candidate;
    }
    return std::nullopt;
}

} // namespace tolvin
