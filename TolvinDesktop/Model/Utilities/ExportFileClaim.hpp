// New files and folders for exports, named "<base>.<ext>", then "<base>-1.<ext>",
// "<base>-2.<ext>" and so on. An export never replaces anything: a name is claimed in one
// step (a rename that refuses to replace, a folder creation), and a name that another
// program takes between the look and the claim moves the export on to the next counter.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace tolvin::desktop {

struct ExportFileClaim {
    ExportFileClaim() = delete;

    // Called with each name just before it is claimed (tests take a name there).
    using AttemptObserver = std::function<void(const std::filesystem::path& candidate)>;

    // The name for a counter (0: the base alone); "." is trimmed from both ends of the
    // extension and an empty extension adds none. A folder name has no extension.
    static std::filesystem::path candidate(const std::filesystem::path& directory, std::string_view baseName, std::string_view pathExtension,
        uint64_t counter);
    // The first name nothing exists at (a dangling link counts as something).
    static std::filesystem::path firstFree(const std::filesystem::path& directory, std::string_view baseName, std::string_view pathExtension);

    // The bytes, written completely under a hidden name beside it first, at the first free
    // name. Throws FileSystemError; nothing is left behind then.
    static std::filesystem::path createFile(const std::filesystem::path& directory, std::string_view baseName, std::string_view pathExtension,
        std::string_view bytes, const AttemptObserver& observer = {});
    // A copy of the regular file `source` the same way.
    static std::filesystem::path copyFile(const std::filesystem::path& source, const std::filesystem::path& directory, std::string_view baseName,
        std::string_view pathExtension, const AttemptObserver& observer = {});
    // A new empty folder at the first free name.
    static std::filesystem::path createDirectory(const std::filesystem::path& directory, std::string_view baseName,
        const AttemptObserver& observer = {});
};

} // namespace tolvin::desktop
