// The seam that installs a managed Claude agent when none is found.
#pragma once

#include <optional>
#include <string>

namespace tolvin {

class CoreClaudeCLIInstalling {
public:
    virtual ~CoreClaudeCLIInstalling() = default;

    // The installed agent, installing it first when there is none; absent when that
    // fails. Blocks for as long as an install takes; never throws.
    virtual std::optional<std::string> ensureInstalled() = 0;
    // The agent an earlier install left, without installing anything.
    virtual std::optional<std::string> installedExecutablePath() const = 0;
    // Whether ensureInstalled() installs an agent when there is none. A seam that only
    // reports an earlier install answers false: a check then finds the agent missing
    // rather than failed to install.
    virtual bool installsWhenMissing() const { return true; }
};

} // namespace tolvin
