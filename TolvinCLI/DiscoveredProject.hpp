// The project folder that discovery settled on, and where it came from.
#pragma once

#include "Platform/AnyCodableValue.hpp"
#include "Platform/DateTime.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace tolvin {

// JSON keys are the camelCase field names; absent optionals are left out, dates are
// ISO 8601 with whole seconds. Decoding requires projectPath, source, runtimeConnected and
// isForeground.
struct DiscoveredProject {
    // The environment value exactly as set, or the standardized path of the chosen
    // heartbeat's project.
    std::string projectPath {};
    // "env", "runtime_registry" or "runtime_scan".
    std::string source {};
    // Whether the folder's own heartbeat was fresh at discovery time.
    bool runtimeConnected = false;
    // The remaining fields come from the chosen heartbeat; absent (false) for "env".
    std::optional<Date> heartbeatAt {};
    bool isForeground = false;
    std::optional<std::string> bundleIdentifier {};
    std::optional<int64_t> processID {};

    bool operator==(const DiscoveredProject&) const = default;

    AnyCodableValue toJSON() const;
    static DiscoveredProject fromJSON(const AnyCodableValue& json);
};

} // namespace tolvin
