// Project discovery: the folder a command works on, from the command line, the
// environment, or the heartbeats a running desktop application writes. Quiet by design:
// any heartbeat that cannot be used is skipped.
#pragma once

#include "Agent/Tools/RuntimeControl/RuntimeControlBridge.hpp"
#include "TolvinCLI/DiscoveredProject.hpp"
#include "TolvinCLI/TolvinCLIContext.hpp"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tolvin {

// One accepted heartbeat while discovery ranks them.
struct RuntimeDiscoveryCandidate {
    // The standardized path of the heartbeat's "project_path".
    std::filesystem::path url {};
    RuntimeHeartbeat heartbeat {};
    bool runtimeConnected = false;
    // "runtime_registry" or "runtime_scan".
    std::string source {};

    // Whether this candidate takes the place of `best`: a foreground heartbeat beats a
    // background one; between equals only a strictly later timestamp wins, so an exact tie
    // keeps the one found first.
    bool outranks(const RuntimeDiscoveryCandidate& best) const;
};

class ProjectDiscovery {
public:
    // Reads the environment, folders and clock of `context`, which must outlive it.
    ProjectDiscovery(const TolvinCLIContext& context, std::shared_ptr<const RuntimeControlBridge> runtimeBridge);

    // "TOLVIN_PROJECT_PATH" when set and not blank, else the best fresh heartbeat.
    std::optional<DiscoveredProject> discoverCurrentProject(const std::optional<std::string>& forAppBundlePath) const;
    // The explicit path when not blank, else discovery; standardized and required to be an
    // existing folder. Throws runtimeUnavailable or invalidArguments.
    std::filesystem::path resolveAgentProjectURL(const std::optional<std::string>& explicitPath, const std::optional<std::string>& appBundlePath) const;
    std::optional<DiscoveredProject> discoverProjectFromRuntime(const std::optional<std::string>& forAppBundlePath) const;
    std::vector<std::filesystem::path> candidateRuntimeRegistryURLs() const;
    std::vector<std::filesystem::path> candidateProjectRoots() const;
    // The application id of a desktop entry ("<id>.desktop"), the Linux counterpart of a
    // bundle identifier; absent for anything else.
    static std::optional<std::string> resolveBundleIdentifier(const std::optional<std::string>& forAppBundlePath);

private:
    const TolvinCLIContext& m_context;
    std::shared_ptr<const RuntimeControlBridge> m_runtimeBridge;
};

} // namespace tolvin
