// The seam that finds the Claude agent and the command-line tool `tolvin` on this machine.
#pragma once

#include "AgentCLI/CoreTolvinCLIResolving.hpp"

#include <optional>
#include <string>

namespace tolvin {

class CoreClaudeCLIResolving : public CoreTolvinCLIResolving {
public:
    // The absolute path of an executable file, or absent. May block while it looks (file
    // tests, a login shell); never throws.
    virtual std::optional<std::string> resolveClaudeExecutable() const = 0;
};

} // namespace tolvin
