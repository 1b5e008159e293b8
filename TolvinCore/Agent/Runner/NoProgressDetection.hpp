// Tells whether a step of an agent run got anywhere: its observations are fingerprinted
// with ids, times and state hashes masked, and a step that only repeats what the run has
// already seen (and changed nothing) made no progress.
#pragma once

#include "Agent/AgentObservation.hpp"

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin {

struct StepProgressSummary {
    bool noProgress = false;

    bool operator==(const StepProgressSummary&) const = default;
};

struct NoProgressDetection {
    NoProgressDetection() = delete;

    // Object keys (compared lower-cased) that fingerprints leave out: ids, times, hashes
    // and artifact references.
    static const std::set<std::string>& ignoredFingerprintKeys();

    // Adds the step's fingerprints to `seenFingerprints`. A step that advanced the board
    // made progress; otherwise one without observations, or whose fingerprints were all
    // seen before, did not.
    static StepProgressSummary stepNoProgressSummary(const std::vector<AgentObservation>& observations, bool mutationAdvanced,
        std::set<std::string>& seenFingerprints);

    // "tool|input|output|error" with bounded, normalised parts.
    static std::string observationFingerprint(const AgentObservation& observation);

    // Absent as null; strings normalised; arrays cut to 20 elements; ignored keys dropped.
    static AnyCodableValue normalizeValue(const AnyCodableValue* value);
    // Trimmed; a UUID reads "<uuid>", an ISO 8601 date-time "<timestamp>"; cut to 2048.
    static std::string normalizeText(std::string_view text);
    // ISO 8601 internet date-time with a zone, with fractional seconds or without.
    static std::optional<Date> parsePlannerISO8601Date(std::string_view text);
};

} // namespace tolvin
