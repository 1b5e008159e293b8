// The seam through which the application asks whether Codex is ready for a project.
#pragma once

#include "Codex/CoreCodexAgentAvailability.hpp"

#include <filesystem>
#include <optional>

namespace tolvin {

class CoreCodexCLIHealthChecking {
public:
    virtual ~CoreCodexCLIHealthChecking() = default;

    // The readiness for the project folder (absent: no project); `force` bypasses a cached
    // answer. Blocks while probes run; never throws.
    virtual CoreCodexAgentAvailability check(const std::optional<std::filesystem::path>& projectURL, bool force) = 0;
};

} // namespace tolvin
