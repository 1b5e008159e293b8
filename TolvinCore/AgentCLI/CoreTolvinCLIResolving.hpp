// The seam that finds the command-line tool `tolvin`, which the outside agents call to
// act on the board.
#pragma once

#include <optional>
#include <string>

namespace tolvin {

class CoreTolvinCLIResolving {
public:
    virtual ~CoreTolvinCLIResolving() = default;

    // The absolute path of an executable file, or absent. May block for a while (file
    // tests, child shells, a first development build); never throws.
    virtual std::optional<std::string> resolveTolvinExecutable() const = 0;
};

} // namespace tolvin
