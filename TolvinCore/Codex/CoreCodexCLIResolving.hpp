// The seam that finds the Codex agent and the command-line tool `tolvin` on this machine.
#pragma once

#include "AgentCLI/CoreTolvinCLIResolving.hpp"

#include <optional>
#include <string>

namespace tolvin {

class CoreCodexCLIResolving : public CoreTolvinCLIResolving {
public:
    // The absolute path of an executable file, or absent. May block for a while (file
    // tests, child shells); never throws.
    virtual std::optional<std::string> resolveCodexExecutable() const = 0;
};

} // namespace tolvin
