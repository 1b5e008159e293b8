// Where the project, the running application and the command-line tool are, as told to
// an outside agent (and through it to the tool it calls) in environment variables.
#pragma once

#include "Platform/Environment.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tolvin {

struct CoreClaudeRuntimeContext {
    static constexpr std::string_view tolvinProjectPathEnvKey = "TOLVIN_PROJECT_PATH";
    // A second name for the project folder, with the same value.
    static constexpr std::string_view activeProjectPathEnvKey = "TOLVIN_ACTIVE_PROJECT_PATH";
    static constexpr std::string_view activeAppExecutablePathEnvKey = "TOLVIN_ACTIVE_APP_EXECUTABLE_PATH";
    static constexpr std::string_view tolvinCLIPathOverrideEnvKey = "TOLVIN_TOLVIN_CLI_PATH";
    static constexpr std::string_view desktopAppPathEnvKey = "TOLVIN_DESKTOP_APP_PATH";

    // Each either absent or a normalised path.
    std::optional<std::string> projectPath {};
    std::optional<std::string> activeAppExecutablePath {};
    std::optional<std::string> tolvinExecutablePath {};

    CoreClaudeRuntimeContext() = default;
    // Normalises each path with normalizedPath().
    CoreClaudeRuntimeContext(const std::optional<std::string>& projectPath, const std::optional<std::string>& activeAppExecutablePath,
        const std::optional<std::string>& tolvinExecutablePath);

    // Trimmed; blank is absent; otherwise absolute (a relative text counts from the
    // working folder; "~" is not expanded) with "." and ".." steps resolved by text.
    static std::optional<std::string> normalizedPath(const std::optional<std::string>& path);

    // The project from the URL, else "TOLVIN_PROJECT_PATH", else
    // "TOLVIN_ACTIVE_PROJECT_PATH"; the tool from the given path, else
    // "TOLVIN_TOLVIN_CLI_PATH" when it names a program called "tolvin" (in any case); the
    // application from "TOLVIN_ACTIVE_APP_EXECUTABLE_PATH", else the tool, else this
    // program when it is called "tolvin". Nothing is looked up on disk.
    static CoreClaudeRuntimeContext detect(const EnvironmentMap& baseEnvironment, const std::optional<std::filesystem::path>& projectURL,
        const std::optional<std::string>& tolvinExecutablePath);

    // `environment` with the context written in. An absent project or application leaves
    // its variables as they are; an absent tool removes "TOLVIN_TOLVIN_CLI_PATH", so an
    // inherited value never outlives a context without a tool. Programs on Linux have no
    // bundle folder, so "TOLVIN_DESKTOP_APP_PATH" is left as it is.
    EnvironmentMap applying(EnvironmentMap environment) const;

    // Whether the last component of `path` is "tolvin", compared without regard to case.
    static bool namesTolvin(std::string_view path);

    bool operator==(const CoreClaudeRuntimeContext&) const = default;
};

} // namespace tolvin
