// The seam that finds the Codex agent and the command-line tool `tolvin` on this machine.
#pragma once

#include <optional>
#include <string>

namespace tolvin {

class CoreCodexCLIResolving {
public:
    virtual ~CoreCodexCLIResolving() = default;

    // Absolute paths of executable files, or absent. Both may block for a while (file
    // tests, child shells); neither throws.
    virtual std::optional<std::string> resolveCodexExecutable() const = 0;
    virtual std::optional<std::string> resolveTolvinExecutable() const = 0;
};

} // namespace tolvin
