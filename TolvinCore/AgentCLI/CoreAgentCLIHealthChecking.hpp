// The seam through which the application asks whether an outside agent is ready for a
// project; each agent names it for its own answer (CoreCodexCLIHealthChecking,
// CoreClaudeCLIHealthChecking).
#pragma once

#include <filesystem>
#include <optional>

namespace tolvin {

template<typename Availability>
class CoreAgentCLIHealthChecking {
public:
    virtual ~CoreAgentCLIHealthChecking() = default;

    // The readiness for the project folder (absent: the check runs without one); `force`
    // skips a cached answer. Blocks while probes run; never throws.
    virtual Availability check(const std::optional<std::filesystem::path>& projectURL, bool force) = 0;
};

} // namespace tolvin
