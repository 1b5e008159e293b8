/*
 * Picks names for exports by counting upwards from the bare base name. A file is completed under a
 * random hidden name and then moved onto the chosen one, so a half-written file never appears
 * under the final name; a folder is created at its name directly. The look for an existing entry
 * only saves useless attempts: the move or the folder creation decides, and losing the name there
 * leads to the next counter. firstFree only looks and reserves nothing, so its answer may be
 * outdated by the time it is used.
 */
#include "Model/Utilities/ExportFileClaim.hpp"

#include "Platform/FileSystem.hpp"
#include "Platform/SafeFs.hpp"
#include "Platform/Uuid.hpp"


namespace tolvin::desktop {

namespace fs = std::filesystem;

namespace {

bool existsAt(const fs::path& path)
{
    std::error_code error;
    // The status is that of a link itself, not of its target. When it cannot be read the name
    // counts as free, which also ends the counting loops.
    return fs::exists(fs::symlink_status(path, error));
}

bool isTaken(const FileSystemError& error)
{
    return error.code() == std::errc::file_exists;
}

// Writes `fill`'s file under a hidden name, then renames it onto the first free name.
template<typename Fill>
fs::path claimFile(const fs::path& directory, std::string_view baseName, std::string_view pathExtension,
    const ExportFileClaim::AttemptObserver& observer, Fill fill)
{
    // Staged in the target folder so that the final move stays within one directory; the random
    // part keeps simultaneous exports apart.
    const fs::path staged = directory / (".export-" + Uuid::random().lowercaseString() + ".tmp");
    try {
        fill(staged);
        for (uint64_t counter = 0;; ++counter) {
            const fs::path target = ExportFileClaim::candidate(directory, baseName, pathExtension, counter);
            if (existsAt(target))
                continue;
            if (observer)
                observer(target);
            try {
                SafeFs::moveWithoutReplacing(staged, target);
                return target;
            } catch (const FileSystemError& error) {
                // Only a taken name goes on to the next counter. The staged file is still in place
                // then, so it is moved again without being filled again.
                if (!isTaken(error))
                    throw;
            }
        }
    } catch (...) {
        // Reached from a failed fill, observer or move alike. The removal's own error is dropped
        // so that the first exception is the one the caller sees.
        std::error_code ignored;
        fs::remove(staged, ignored);
        throw;
    }
}

} // namespace

fs::path ExportFileClaim::candidate(const fs::path& directory, std::string_view baseName, std::string_view pathExtension, uint64_t counter)
{
    // Trims the ends only: ".tar.gz." becomes "tar.gz". With base "Notes" and counter 2 the name
    // is then "Notes-2.tar.gz".
    while (pathExtension.starts_with('.'))
        pathExtension.remove_prefix(1);
    while (pathExtension.ends_with('.'))
        pathExtension.remove_suffix(1);
    std::string name(baseName);
    if (counter > 0)
        name += "-" + std::to_string(counter);
    if (!pathExtension.empty())
        name += "." + std::string(pathExtension);
    return directory / name;
}

fs::path ExportFileClaim::firstFree(const fs::path& directory, std::string_view baseName, std::string_view pathExtension)
{
    for (uint64_t counter = 0;; ++counter) {
        fs::path path = candidate(directory, baseName, pathExtension, counter);
        if (!existsAt(path))
            return path;
    }
}

fs::path ExportFileClaim::createFile(const fs::path& directory, std::string_view baseName, std::string_view pathExtension, std::string_view bytes,
    const AttemptObserver& observer)
{
    return claimFile(directory, baseName, pathExtension, observer, [&](const fs::path& staged) { SafeFs::createExclusive(staged, bytes); });
}

fs::path ExportFileClaim::copyFile(const fs::path& source, const fs::path& directory, std::string_view baseName, std::string_view pathExtension,
    const AttemptObserver& observer)
{
    return claimFile(directory, baseName, pathExtension, observer, [&](const fs::path& staged) {
        std::error_code error;
        // Without an overwrite option an existing destination is an error. A plain false with no
        // error code is reported as an I/O error, so the exception always carries a code.
        if (!fs::copy_file(source, staged, fs::copy_options::none, error))
            throw FileSystemError("copy the file", source, error ? error : std::make_error_code(std::errc::io_error));
    });
}

fs::path ExportFileClaim::createDirectory(const fs::path& directory, std::string_view baseName, const AttemptObserver& observer)
{
    for (uint64_t counter = 0;; ++counter) {
        fs::path target = candidate(directory, baseName, {}, counter);
        if (existsAt(target))
            continue;
        if (observer)
            observer(target);
        // One mkdir: false (or "exists") when another program took the name meanwhile.
        std::error_code error;
        if (fs::create_directory(target, error))
            return target;
        // An existing folder gives false without an error, another kind of entry gives
        // file_exists; both go round again, and anything else ends the search.
        if (error && error != std::errc::file_exists)
            throw FileSystemError("create the folder", target, error);
    }
}

} // namespace tolvin::desktop
