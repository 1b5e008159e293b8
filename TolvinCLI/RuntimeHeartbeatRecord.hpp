// The command-line tool's own, lenient reading of one heartbeat file ("runtime.json" in a
// project's control folder, or the application-wide "active-runtime.json"), and one
// accepted heartbeat while discovery ranks them.
#pragma once

#include "Platform/AnyCodableValue.hpp"
#include "Platform/DateTime.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tolvin {

// More lenient than the bridge's record: "capabilities" may be missing. "project_path" and
// "timestamp" (whole-second ISO 8601 with a zone) are required; a key of the wrong JSON
// type rejects the whole file; unknown keys are ignored.
struct RuntimeHeartbeatRecord {
    std::string projectPath {};
    std::vector<std::string> capabilities {};
    Date timestamp {};
    std::optional<std::string> bundleIdentifier {};
    std::optional<int64_t> processID {};
    bool isForeground = false;

    bool operator==(const RuntimeHeartbeatRecord&) const = default;

    // snake_case keys, absent optionals left out, the timestamp in UTC with "Z".
    AnyCodableValue toJSON() const;
    static RuntimeHeartbeatRecord fromJSON(const AnyCodableValue& json);
};

struct RuntimeDiscoveryCandidate {
    // The standardized path of the heartbeat's "project_path".
    std::filesystem::path url {};
    RuntimeHeartbeatRecord heartbeat {};
    bool runtimeConnected = false;
    // "runtime_registry" or "runtime_scan".
    std::string source {};

    // Whether this candidate takes the place of `best`: a foreground heartbeat beats a
    // background one; between equals only a strictly later timestamp wins, so an exact tie
    // keeps the one found first.
    bool outranks(const RuntimeDiscoveryCandidate& best) const;
};

} // namespace tolvin
