// The seam that tells whether a Claude turn can run in a project.
#pragma once

#include "Claude/CoreClaudeAgentAvailability.hpp"

#include <filesystem>
#include <optional>

namespace tolvin {

class CoreClaudeCLIHealthChecking {
public:
    virtual ~CoreClaudeCLIHealthChecking() = default;

    // No project: the check runs without one. `force` skips a cached answer. Never throws.
    virtual CoreClaudeAgentAvailability check(const std::optional<std::filesystem::path>& projectURL, bool force) = 0;
};

} // namespace tolvin
