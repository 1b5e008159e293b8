// The seam that finds the Claude agent and the command-line tool `tolvin` on this machine.
#pragma once

#include <optional>
#include <string>

namespace tolvin {

class CoreClaudeCLIResolving {
public:
    virtual ~CoreClaudeCLIResolving() = default;

    // Absolute paths of executable files, or absent. Both may block while they look
    // (file tests, a login shell); neither throws.
    virtual std::optional<std::string> resolveClaudeExecutable() const = 0;
    virtual std::optional<std::string> resolveTolvinExecutable() const = 0;
};

} // namespace tolvin
