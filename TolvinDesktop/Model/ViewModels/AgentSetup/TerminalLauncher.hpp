// Which terminal "Open Terminal" starts: the first of $TERMINAL, x-terminal-emulator,
// gnome-terminal, konsole and xterm found on PATH. It is started as a program with an
// argument list of its own — never through a shell — and nothing is typed into it: the
// guide shows the command for the user to copy.
#pragma once

#include "Platform/Environment.hpp"

#include <filesystem>
#include <optional>
#include <string_view>

namespace tolvin::desktop {

struct TerminalLauncher {
    TerminalLauncher() = delete;

    static constexpr std::string_view fallbackTerminals[] = { "x-terminal-emulator", "gnome-terminal", "konsole", "xterm" };

    // The program to start, absolute; none when no terminal is installed. $TERMINAL names
    // one program (a path or a name looked up on PATH); its text is never split or parsed.
    static std::optional<std::filesystem::path> terminal(const EnvironmentMap& environment);
};

} // namespace tolvin::desktop
