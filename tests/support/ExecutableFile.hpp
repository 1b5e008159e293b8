// Executable files (fake programs, mostly shell scripts) written by tests.
#pragma once

#include "Platform/FileSystem.hpp"

#include <filesystem>
#include <string>
#include <string_view>

namespace tolvin::testing {

// Writes `text` to `path`, making its folders, as a file anyone may run (mode 0755,
// whatever the umask); returns the path.
inline std::filesystem::path writeExecutable(const std::filesystem::path& path, std::string_view text)
{
    namespace fs = std::filesystem;
    FileSystem::createDirectories(path.parent_path());
    FileSystem::writeFileAtomically(path, text, 0755);
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    return path;
}

// A shell script: a "#!/bin/sh" line, then `body` and a line feed.
inline std::filesystem::path writeScript(const std::filesystem::path& path, std::string_view body)
{
    return writeExecutable(path, "#!/bin/sh\n" + std::string(body) + "\n");
}

} // namespace tolvin::testing
