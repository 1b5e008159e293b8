// What the `tolvin` program reads from its surroundings: its arguments, environment,
// working folder, support folder, clock and where result lines go. Tests pass their own.
#pragma once

#include "Platform/DateTime.hpp"
#include "Platform/Environment.hpp"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin {

struct TolvinCLIContext {
    // Receives each printed line without its newline.
    using LinePrinter = std::function<void(std::string_view line)>;

    // The process's whole argument vector, program name first (for the path hints).
    std::vector<std::string> arguments {};
    EnvironmentMap environment {};
    std::filesystem::path currentDirectory {};
    // The application's support folder, where the application-wide heartbeat lives;
    // absent when the user has no home folder.
    std::optional<std::filesystem::path> applicationSupportDirectory {};
    std::function<Date()> now = [] { return std::chrono::system_clock::now(); };
    // Standard output by default.
    LinePrinter print {};

    // The running process: its environment, working folder and support folder.
    static TolvinCLIContext fromProcess(std::vector<std::string> arguments);
};

} // namespace tolvin
