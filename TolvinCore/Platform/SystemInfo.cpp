/*
 * Reads the hardware name from the kernel and the distribution version from os-release text.
 * operatingSystemVersion picks the file, osReleaseVersionID walks its lines, and unquoted strips
 * the quoting from the value found. A failed uname call or file read ends in an empty or absent
 * result.
 */
#include "Platform/SystemInfo.hpp"

#include "Platform/FileSystem.hpp"

#include <sys/utsname.h>

namespace tolvin {

namespace {

// A value as os-release(5) writes it: bare, or in single or double quotes, where double
// quotes allow backslash escapes.
std::string unquoted(std::string_view value)
{
    // The size check keeps a lone quote from counting as both the opening and the closing one.
    if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'')
        return std::string(value.substr(1, value.size() - 2));
    if (value.size() < 2 || value.front() != '"' || value.back() != '"')
        return std::string(value);
    std::string text;
    value = value.substr(1, value.size() - 2);
    for (size_t index = 0; index < value.size(); ++index) {
        // The byte after a backslash is taken literally; a backslash that ends the value stays.
        if (value[index] == '\\' && index + 1 < value.size())
            ++index;
        text += value[index];
    }
    return text;
}

} // namespace

std::string SystemInfo::machineHardwareName()
{
    utsname name {};
    if (::uname(&name) != 0)
        return {};
    return name.machine;
}

std::optional<std::string> SystemInfo::operatingSystemVersion()
{
    for (const char* path : { "/etc/os-release", "/usr/lib/os-release" }) {
        std::optional<std::string> text;
        try {
            text = FileSystem::readFileIfExists(path);
        } catch (const FileSystemError&) {
            continue;
        }
        // The first file that can be read settles the answer, even when it has no VERSION_ID line.
        if (text)
            return osReleaseVersionID(*text);
    }
    return std::nullopt;
}

std::optional<std::string> SystemInfo::osReleaseVersionID(std::string_view osRelease)
{
    constexpr std::string_view prefix = "VERSION_ID=";
    std::optional<std::string> found;
    while (!osRelease.empty()) {
        const size_t end = osRelease.find('\n');
        std::string_view line = osRelease.substr(0, end);
        // The last line may lack a line feed: npos + 1 would wrap to 0 and read the same text
        // forever.
        osRelease = end == std::string_view::npos ? std::string_view() : osRelease.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // No early exit, so the last of several VERSION_ID lines wins.
        if (line.starts_with(prefix))
            found = unquoted(line.substr(prefix.size()));
    }
    return found;
}

} // namespace tolvin
