// The start-up file of an outside agent's shells. An agent runs each command in a shell
// of its own, often a login shell ("bash -lc"), and a login profile sets "PATH" afresh
// (Debian's /etc/profile does), dropping the folder the runner put first. Bash reads the
// file named by BASH_ENV after the profile, in login and plain non-interactive shells
// alike, and this file puts the command-line tool's folder first again.
#pragma once

#include "Platform/Environment.hpp"

#include <filesystem>
#include <string>
#include <string_view>

namespace tolvin {

class CoreAgentShell {
public:
    // The folder the start-up file puts first on "PATH".
    static constexpr std::string_view toolFolderEnvKey = "TOLVIN_AGENT_TOOL_FOLDER";
    // A BASH_ENV the environment had already; the start-up file reads it first.
    static constexpr std::string_view previousBashEnvKey = "TOLVIN_AGENT_PREVIOUS_BASH_ENV";

    // `environment` for an agent whose shells must find `toolExecutable` by its name:
    // BASH_ENV names the start-up file (written once into the private temporary folder
    // "agent-shell"), the tool's folder and any earlier BASH_ENV recorded for it. When the
    // file cannot be written the environment is returned unchanged and the failure logged.
    static EnvironmentMap applying(EnvironmentMap environment, const std::string& toolExecutable);

    // The start-up file's text. It names no path itself: everything comes from the
    // variables above, so nothing in a path is ever read as shell code.
    static std::string_view startupScript();

    // Where the start-up file is, written when missing or different.
    static std::filesystem::path startupFile();
};

} // namespace tolvin
