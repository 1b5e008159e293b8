// Where the managed Python runtime keeps its files: one base folder with the unpacked
// runtimes, one package folder per project, the download area and two JSON records.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tolvin {

struct PythonRuntimePaths {
    using Path = std::filesystem::path;

    // $XDG_DATA_HOME/Tolvin/python unless a base folder is given. Creates nothing.
    explicit PythonRuntimePaths(std::optional<Path> baseURL = std::nullopt);

    Path baseURL;
    // One folder per runtime version and architecture.
    Path runtimesURL;
    // One folder per project, holding its "site-packages".
    Path envsURL;
    // Where archives are put while a preparation runs.
    Path downloadsURL;
    // "runtime-status.json".
    Path statusURL;
    // "active-runtime.json".
    Path activeRuntimeURL;

    // runtimes/<version>-<arch>, both made safe as folder names.
    Path runtimeDirectory(std::string_view runtimeVersion, std::string_view arch) const;
    // envs/ and the first 16 hex digits of the SHA-256 of the project's standardised
    // absolute path (symbolic links are not resolved).
    Path projectEnvironmentDirectory(const Path& project) const;
    Path projectSitePackagesDirectory(const Path& project) const;

    // `relative` below `base`, also when it starts with "/" (a manifest's paths are always
    // inside the folder they are joined to, never absolute).
    static Path appending(const Path& base, std::string_view relative);

    // Letters, marks and digits of any script and "-", "." and "_" are kept; every other
    // code point becomes "-"; dashes are then trimmed from both ends.
    static std::string safePathToken(std::string_view text);

    bool operator==(const PythonRuntimePaths&) const = default;
};

} // namespace tolvin
