// The installer seam the chat's availability checker and runner get: it finds the agent
// an earlier install left and never installs one, so that no check or turn installs a
// program behind the user's back. Installing is the set-up gate's, on the user's word.
#pragma once

#include "Claude/CoreClaudeCLIInstalling.hpp"

#include <memory>

namespace tolvin::desktop {

class InstalledClaudeCLILookup final : public CoreClaudeCLIInstalling {
public:
    explicit InstalledClaudeCLILookup(std::shared_ptr<const CoreClaudeCLIInstalling> installer) : m_installer(std::move(installer)) { }

    // What an earlier install left; nothing is installed.
    std::optional<std::string> ensureInstalled() override { return m_installer->installedExecutablePath(); }
    std::optional<std::string> installedExecutablePath() const override { return m_installer->installedExecutablePath(); }
    bool installsWhenMissing() const override { return false; }

private:
    std::shared_ptr<const CoreClaudeCLIInstalling> m_installer;
};

} // namespace tolvin::desktop
