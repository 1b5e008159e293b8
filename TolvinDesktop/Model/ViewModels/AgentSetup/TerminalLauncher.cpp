/*
 * Picks the terminal program to start. A $TERMINAL that is unset, empty or not found does not end
 * the search: the fallback names are then tried in order.
 */
#include "Model/ViewModels/AgentSetup/TerminalLauncher.hpp"

#include "Platform/ExecutableLookup.hpp"

namespace tolvin::desktop {

std::optional<std::filesystem::path> TerminalLauncher::terminal(const EnvironmentMap& environment)
{
    const std::string path = environmentValue(environment, "PATH").value_or("");
    if (const auto chosen = environmentValue(environment, "TERMINAL"); chosen && !chosen->empty()) {
        // A relative result is resolved against the current directory at the time of the call.
        if (auto found = findExecutable(*chosen, path))
            return std::filesystem::absolute(*found);
    }
    for (std::string_view name : fallbackTerminals) {
        if (auto found = findExecutable(name, path))
            return std::filesystem::absolute(*found);
    }
    return std::nullopt;
}

} // namespace tolvin::desktop
