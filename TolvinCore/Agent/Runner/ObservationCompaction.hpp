// Keeps a planner prompt small: a tool output whose JSON text is too long is parked in
// the run's artifact store and replaced by a reference, a summary and a preview; reads
// of parked artifacts are capped in turn.
#pragma once

#include "Agent/AgentObservation.hpp"
#include "Agent/Tools/RunState/AgentObservationArtifactStore.hpp"

#include <cstdint>
#include <string>

namespace tolvin {

struct ObservationCompaction {
    ObservationCompaction() = delete;

    // The observation to keep for the planner. Outputs of "read_observation_artifact" go
    // to compactArtifactRead; others are parked when their JSON text is longer than
    // `maxObservationChars` (never when that is 0 or less). Only the output changes.
    static AgentObservation compactForPlanner(AgentObservation observation, AgentObservationArtifactStore& artifactStore,
        int64_t maxObservationChars);

    // An artifact read whose "content" is longer than max(`maxObservationChars`, 256)
    // characters, with the content cut to that many plus "…" and marked.
    static AgentObservation compactArtifactRead(AgentObservation observation, int64_t maxObservationChars);

    // Up to four "key=value" parts of well-known members, else the output's JSON text
    // (trimmed, cut to 180), else "ok".
    static std::string summary(const AnyCodableValue& output);

    // A one-line form of a value for summaries.
    static std::string compactScalarValue(const AnyCodableValue& value);
};

} // namespace tolvin
