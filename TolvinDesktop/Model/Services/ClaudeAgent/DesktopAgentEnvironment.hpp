// The environment the Claude side of the application starts its work from: the process
// environment with the running application written in, so that the agent, and the
// command-line tool it calls, can find their way back to it.
#pragma once

#include "Platform/Environment.hpp"

#include <filesystem>
#include <optional>

namespace tolvin::desktop {

struct DesktopAgentEnvironment {
    DesktopAgentEnvironment() = delete;

    // applying() over the process environment and the running program. Callable from any
    // thread.
    static EnvironmentMap current();
    // `environment` with the standardised `executable` as "TOLVIN_ACTIVE_APP_EXECUTABLE_PATH"
    // (and as "TOLVIN_TOLVIN_CLI_PATH" too when it is called "tolvin" in any case) and its
    // folder as "TOLVIN_DESKTOP_APP_PATH": a program on Linux has no bundle, and its folder
    // is where it is installed. These replace inherited values; without an executable the
    // environment is left as it is.
    static EnvironmentMap applying(EnvironmentMap environment, const std::optional<std::filesystem::path>& executable);
};

} // namespace tolvin::desktop
