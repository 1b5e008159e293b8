// Finding a program the way a shell's `which` does.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace tolvin {

// Whether `path` names a regular file (after following links) that this process may
// execute.
bool isExecutableFile(const std::filesystem::path& path);

// A name that contains "/" is returned unchanged when it is an executable file. Any other
// name is looked for in each folder of `searchPath` ("PATH" text: folders separated by
// ":"), in order; the first executable regular file found is returned as folder/name.
// Empty segments are skipped rather than read as the working folder, and folders and
// files without execute permission are passed over. Absent when nothing qualifies or the
// name is empty.
std::optional<std::filesystem::path> findExecutable(std::string_view name, std::string_view searchPath);

} // namespace tolvin
