// Where the system keeps its files for the current user, after the XDG base directories.
#pragma once

#include "Platform/Environment.hpp"

#include <filesystem>
#include <optional>
#include <string_view>

namespace tolvin {

// None of the getters creates anything; each reads the environment afresh.
struct Paths {
    Paths() = delete;

    // $HOME when set and not empty, else the user database's entry. Throws tolvin::Error
    // when neither gives one.
    static std::filesystem::path homeDirectory();
    // The home folder of the user called `user` in the user database; the current user's
    // (homeDirectory()) when `user` is empty. Absent when the user or the folder is unknown.
    static std::optional<std::filesystem::path> homeDirectoryOfUser(std::string_view user);
    // "~" and "~/…" start at the current user's home folder (`home` when given, else
    // homeDirectory()), "~name" and "~name/…" at that user's; any other path comes back
    // unchanged. Absent when the home folder is unknown.
    static std::optional<std::filesystem::path> expandingTilde(std::string_view path,
        const std::optional<std::filesystem::path>& home = std::nullopt);

    // $XDG_DATA_HOME, $XDG_CACHE_HOME or $XDG_CONFIG_HOME when set to an absolute path;
    // an empty or relative value is ignored, as the base-directory rules require, in
    // favour of ~/.local/share, ~/.cache or ~/.config.
    static std::filesystem::path dataHome();
    static std::filesystem::path cacheHome();
    static std::filesystem::path configHome();

    static std::filesystem::path applicationSupportDirectory(); // dataHome()/Tolvin
    static std::filesystem::path cachesDirectory();             // cacheHome()/Tolvin
    // The same, from the given settings in place of the process environment.
    static std::filesystem::path cachesDirectory(const EnvironmentMap& environment);
    static std::filesystem::path configDirectory();             // configHome()/Tolvin

    // $XDG_RUNTIME_DIR when it is an absolute path to a folder of this user that no one
    // else may enter; absent otherwise. Never a folder shared between users.
    static std::optional<std::filesystem::path> runtimeDirectory();

    // The file of the running program, links resolved; absent when the system does not say.
    static std::optional<std::filesystem::path> runningExecutable();

    // The folder shared by the application and its browser hosts: dataHome()/Tolvin/group.
    static std::filesystem::path groupContainerDirectory();
    // Creates groupContainerDirectory() when missing, readable by the user alone (0700),
    // and returns it. An existing folder must be a real folder (no symbolic link) owned by
    // this user; wider permissions are narrowed to 0700. Throws FileSystemError.
    static std::filesystem::path ensureGroupContainerDirectory();
};

} // namespace tolvin
